#include "host/runtime/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace host::runtime {

namespace {

// The largest frame, touch id and key code a line may name.
constexpr uint64_t kMaxFrame = 3'000'000'000;
constexpr uint64_t kMaxTouchId = 1000;
constexpr uint64_t kMaxKeyCode = 255;

std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<uint64_t> parseWhole(std::string_view text, uint64_t max) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
  return value;
}

std::optional<double> parseCoordinate(std::string_view text) {
  if (text.starts_with('+')) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

}  // namespace

InputScript InputScript::parse(std::string_view text, std::string_view name) {
  InputScript script;
  int lineNumber = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (const size_t hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    const std::vector<std::string_view> words = splitWords(line);
    if (words.empty()) continue;

    auto fail = [&](const std::string& problem) {
      throw InputScriptError(std::string(name) + ":" + std::to_string(lineNumber) + ": " + problem,
                             lineNumber);
    };
    ScriptEvent event;
    event.line = lineNumber;
    const auto frame = parseWhole(words[0], kMaxFrame);
    if (!frame)
      fail("the frame must be a whole number from 0 to " + std::to_string(kMaxFrame) + ", not " +
           quoted(words[0]));
    event.frame = *frame;
    if (words.size() < 2) fail("an event is missing after the frame");
    const std::string_view kind = words[1];

    if (kind == "key") {
      event.kind = ScriptEvent::Kind::Key;
      if (words.size() < 3) fail("'key' needs a key code");
      if (words.size() > 4) fail("too many words: " + quoted(words[4]));
      const auto code = parseWhole(words[2], kMaxKeyCode);
      if (!code || *code == 0)
        fail("the key code must be a whole number from 1 to " + std::to_string(kMaxKeyCode) +
             ", not " + quoted(words[2]));
      event.keyCode = static_cast<uint32_t>(*code);
      if (words.size() == 4) {
        if (words[3] == "down")
          event.keyAction = ScriptEvent::KeyAction::Down;
        else if (words[3] == "up")
          event.keyAction = ScriptEvent::KeyAction::Up;
        else
          fail("a key goes 'down' or 'up', not " + quoted(words[3]));
      }
    } else if (kind == "down" || kind == "move" || kind == "up") {
      event.kind = kind == "down"   ? ScriptEvent::Kind::Down
                   : kind == "move" ? ScriptEvent::Kind::Move
                                    : ScriptEvent::Kind::Up;
      if (words.size() < 4) fail(quoted(kind) + " needs x and y");
      if (words.size() > 5) fail("too many words: " + quoted(words[5]));
      const auto x = parseCoordinate(words[2]);
      if (!x) fail("x must be a number, not " + quoted(words[2]));
      const auto y = parseCoordinate(words[3]);
      if (!y) fail("y must be a number, not " + quoted(words[3]));
      event.x = *x;
      event.y = *y;
      if (words.size() == 5) {
        const auto id = parseWhole(words[4], kMaxTouchId);
        if (!id)
          fail("the touch id must be a whole number from 0 to " + std::to_string(kMaxTouchId) +
               ", not " + quoted(words[4]));
        event.touchId = static_cast<int32_t>(*id);
      }
    } else {
      fail("unknown event " + quoted(kind) + " (expected down, move, up or key)");
    }
    script.events_.push_back(event);
  }
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return script;
}

InputScript InputScript::load(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    throw InputScriptError(path + ": is a folder, not an input script", 0);
  std::ifstream file(path, std::ios::binary);
  if (!file) throw InputScriptError(path + ": cannot read the input script", 0);
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) throw InputScriptError(path + ": cannot read the input script", 0);
  return parse(text.str(), path);
}

uint64_t InputScript::lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

std::span<const ScriptEvent> InputScript::eventsAt(uint64_t frame) const {
  const auto first = std::lower_bound(events_.begin(), events_.end(), frame,
                                      [](const ScriptEvent& e, uint64_t f) { return e.frame < f; });
  auto last = first;
  while (last != events_.end() && last->frame == frame) ++last;
  return {first, last};
}

}  // namespace host::runtime
