/*
 * Turns the text of an input script into events sorted by frame and looks them up by frame. load
 * reads the file's bytes whole and hands them to parse, which cuts them into lines, drops
 * comments, splits the rest into words and checks those by the kind of event. The first bad line
 * throws, so a caller gets a complete script or none. The sort that ends parse is what lastFrame
 * and eventsAt rely on.
 */
#include "host/runtime/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <optional>

#include "host/runtime/Quote.h"

namespace host::runtime {

namespace {

// The largest frame, touch id and key code a line may name.
constexpr uint64_t kMaxFrame = 3'000'000'000;
constexpr uint64_t kMaxTouchId = 1000;
constexpr uint64_t kMaxKeyCode = 255;
// The largest script read, far beyond any hand-written or recorded one.
constexpr size_t kMaxScriptBytes = size_t{64} << 20;

// The words are views into `line`, not copies, so they last only as long as its text. A carriage
// return counts as a blank, so files with "\r\n" line ends need no other care.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // Blanks at the end of the line leave i at its end with no word begun; the test keeps an empty
    // word out.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The line up to its comment: a '#' outside a quoted text.
std::string_view withoutComment(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // Skips the character after a backslash, so in `5 text "a\"#b"` the escaped quote does not end
    // the text and the '#' stays part of it.
    if (quoted && line[i] == '\\') {
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    } else if (line[i] == '#' && !quoted) {
      return line.substr(0, i);
    }
  }
  return line;
}

// The text of `rest`, one double-quoted text with nothing after it but spaces; an error
// message in `problem` when it is not.
std::string quotedText(std::string_view rest, std::string& problem) {
  size_t i = 0;
  while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
  if (i == rest.size() || rest[i] != '"') {
    problem = "'text' needs its text in double quotes";
    return {};
  }
  std::string text;
  for (++i; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '"') {
      // Blanks after the closing quote pass, a carriage return included; the first real word is
      // refused.
      const std::vector<std::string_view> after = splitWords(rest.substr(i + 1));
      if (!after.empty()) problem = "too many words: " + quote(after.front());
      return text;
    }
    if (c == '\\') {
      // A backslash that ends the line yields '\0' here and is refused like a wrong character.
      const char next = i + 1 < rest.size() ? rest[i + 1] : '\0';
      if (next != '"' && next != '\\') {
        problem =
            "in a text a backslash goes before '\"' or '\\', not " + quote(rest.substr(i + 1, 1));
        return {};
      }
      text.push_back(next);
      ++i;
    } else {
      text.push_back(c);
    }
  }
  problem = "the text has no closing quote";
  return {};
}

// The whole word must be digits: "12a" stops the conversion early and is refused, and a number
// beyond 64 bits comes back as an error instead of wrapping. `max` itself is allowed.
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
  // from_chars also reads "inf" and "nan", which are no points on the stage. Negative numbers and
  // exponents pass: "1e2" is 100.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace

InputScript InputScript::parse(std::string_view text, std::string_view name) {
  InputScript script;
  // Editors that save "UTF-8 with BOM" put an invisible mark first.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int lineNumber = 0;
  size_t pos = 0;
  // Taking the last line moves pos one past the text's size, which ends the loop. A text that ends
  // in a newline gives one more line, an empty one, which is skipped.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so that messages name the line an editor
    // shows.
    ++lineNumber;
    line = withoutComment(line);
    const std::vector<std::string_view> words = splitWords(line);
    if (words.empty()) continue;

    // Does not return: the code after a failed check may count on the words being there and the
    // values being set.
    auto fail = [&](const std::string& problem) {
      throw InputScriptError(printable(name) + ":" + std::to_string(lineNumber) + ": " + problem,
                             lineNumber);
    };
    ScriptEvent event;
    event.line = lineNumber;
    const auto frame = parseWhole(words[0], kMaxFrame);
    if (!frame)
      fail("the frame must be a whole number from 0 to " + std::to_string(kMaxFrame) + ", not " +
           quote(words[0]));
    event.frame = *frame;
    if (words.size() < 2) fail("an event is missing after the frame");
    const std::string_view kind = words[1];

    if (kind == "key") {
      event.kind = ScriptEvent::Kind::Key;
      if (words.size() < 3) fail("'key' needs a key code");
      if (words.size() > 4) fail("too many words: " + quote(words[4]));
      const auto code = parseWhole(words[2], kMaxKeyCode);
      // parseWhole lets 0 through, so it is refused here.
      if (!code || *code == 0)
        fail("the key code must be a whole number from 1 to " + std::to_string(kMaxKeyCode) +
             ", not " + quote(words[2]));
      event.keyCode = static_cast<uint32_t>(*code);
      // Without a fourth word keyAction keeps its default, Press.
      if (words.size() == 4) {
        if (words[3] == "down")
          event.keyAction = ScriptEvent::KeyAction::Down;
        else if (words[3] == "up")
          event.keyAction = ScriptEvent::KeyAction::Up;
        else
          fail("a key goes 'down' or 'up', not " + quote(words[3]));
      }
    } else if (kind == "down" || kind == "move" || kind == "up") {
      event.kind = kind == "down"   ? ScriptEvent::Kind::Down
                   : kind == "move" ? ScriptEvent::Kind::Move
                                    : ScriptEvent::Kind::Up;
      if (words.size() < 4) fail(quote(kind) + " needs x and y");
      if (words.size() > 5) fail("too many words: " + quote(words[5]));
      const auto x = parseCoordinate(words[2]);
      if (!x) fail("x must be a number, not " + quote(words[2]));
      const auto y = parseCoordinate(words[3]);
      if (!y) fail("y must be a number, not " + quote(words[3]));
      event.x = *x;
      event.y = *y;
      // Without an id the event keeps touch id 0.
      if (words.size() == 5) {
        const auto id = parseWhole(words[4], kMaxTouchId);
        if (!id)
          fail("the touch id must be a whole number from 0 to " + std::to_string(kMaxTouchId) +
               ", not " + quote(words[4]));
        event.touchId = static_cast<int32_t>(*id);
      }
    } else if (kind == "text") {
      event.kind = ScriptEvent::Kind::Text;
      std::string problem;
      // `kind` points into `line`, so the distance between them is the offset just past the word:
      // 6 for `5 text "a  b"`. The text is read from the line and not from the words, which would
      // lose the two spaces.
      const size_t after = static_cast<size_t>(kind.data() + kind.size() - line.data());
      event.text = quotedText(line.substr(after), problem);
      if (!problem.empty()) fail(problem);
    } else if (kind == "screenshot") {
      event.kind = ScriptEvent::Kind::Screenshot;
      if (words.size() < 3) fail("'screenshot' needs a file");
      if (words.size() > 3) fail("too many words: " + quote(words[3]));
      // The file is a single word, so its name cannot hold blanks.
      event.text = words[2];
    } else if (kind == "expect") {
      event.kind = ScriptEvent::Kind::ExpectScene;
      if (words.size() < 3 || words[2] != "scene")
        fail("'expect' checks the scene: <frame> expect scene <name>");
      if (words.size() < 4) fail("'expect scene' needs the scene's name");
      if (words.size() > 4) fail("too many words: " + quote(words[4]));
      event.text = words[3];
    } else {
      fail("unknown event " + quote(kind) +
           " (expected down, move, up, key, text, screenshot or expect)");
    }
    script.events_.push_back(event);
  }
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return script;
}

InputScript InputScript::load(const std::string& path) {
  const std::string name = printable(path);
  auto fail = [&](const std::string& problem) -> InputScript {
    throw InputScriptError(name + ": cannot read the input script: " + problem, 0);
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(systemReason(errno));
  // Closes the descriptor on every way out, the exceptions of fail and parse included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return fail(systemReason(errno));
  // A folder can be opened for reading and would fail only at the read, so it is told apart here.
  if (S_ISDIR(info.st_mode)) return fail("it is a folder");
  // Pipes and character devices are accepted. Their size is not known beforehand, so the limit is
  // checked while reading.
  if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode))
    return fail("it is not a file");
  std::string text;
  char buffer[1 << 14];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal interrupted the read before any data came; it is tried again.
      if (errno == EINTR) continue;
      return fail(systemReason(errno));
    }
    if (n == 0) break;
    // Checked before the append, so the text never grows past the limit; exactly 64 MiB still
    // passes.
    if (text.size() + static_cast<size_t>(n) > kMaxScriptBytes)
      return fail("it is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB");
    text.append(buffer, static_cast<size_t>(n));
  }
  return parse(text, path);
}

uint64_t InputScript::lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

// The span points into events_, so it is valid only while this script lives unchanged. With frames
// 3, 5, 5, 8, frame 5 gives the two middle events and frame 6 an empty span.
std::span<const ScriptEvent> InputScript::eventsAt(uint64_t frame) const {
  const auto first = std::lower_bound(events_.begin(), events_.end(), frame,
                                      [](const ScriptEvent& e, uint64_t f) { return e.frame < f; });
  auto last = first;
  while (last != events_.end() && last->frame == frame) ++last;
  return {first, last};
}

}  // namespace host::runtime
