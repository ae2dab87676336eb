/*
 * Turns the command line into an AppOptions, or into a message about the first mistake. The
 * argc/argv overload passes its words to the span overload, which checks one option at a time and
 * then the combination. withoutDisplay adjusts options for a run that has no display, and
 * usageText is the help that describes both.
 */
#include "host/runtime/AppOptions.h"

#include <charconv>
#include <vector>

#include "host/runtime/Quote.h"

namespace host::runtime {

namespace {

// Longest run --frames takes: about three years at 30 frames per second.
constexpr uint64_t kMaxFrames = 3'000'000'000;

// A decimal number of plain digits within [min, max]; no sign, no spaces, no fraction.
std::optional<uint64_t> parseWhole(std::string_view text, uint64_t min, uint64_t max) {
  // Refuses an empty text and a leading sign or space before the conversion.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The error code reports a number too large for 64 bits, and the end pointer shows characters
  // left over, as in "12x". Leading zeros are accepted: "007" is 7.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace

// Reads the words from left to right and keeps going after a mistake, because a later --help still
// has to be found. Values are stored even when an error is recorded, so a caller has to look at
// the error before using the options.
ParsedOptions parseAppOptions(std::span<const std::string_view> args) {
  ParsedOptions result;
  AppOptions& o = result.options;
  std::vector<std::string_view> seen;
  auto fail = [&](std::string message) {
    // Keeps the first message only; later ones are often consequences of it, such as the stray
    // value after an unknown option.
    if (result.error.empty()) result.error = std::move(message);
  };

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view word = args[i];
    if (word == "--help") {
      // Not entered in `seen`, so giving it twice is no error.
      o.help = true;
      continue;
    }
    // An option that takes a value has to be named here as well as in the chain below; otherwise
    // it is reported as unknown.
    const bool takesValue = word == "--frames" || word == "--screenshot" || word == "--input" ||
                            word == "--data-dir" || word == "--seed" || word == "--services" ||
                            word == "--settings" || word == "--level" || word == "--now";
    if (!takesValue && word != "--headless") {
      fail(word.starts_with("-") ? "unknown option " + quote(word)
                                 : "unexpected argument " + quote(word));
      continue;
    }
    for (std::string_view earlier : seen) {
      // Only records the error. Parsing goes on, so the value of the repeated option is still
      // consumed and not mistaken for an argument.
      if (earlier == word) fail("option " + std::string(word) + " is given twice");
    }
    seen.push_back(word);
    if (word == "--headless") {
      o.headless = true;
      continue;
    }
    // A following option is not taken for a value: "--screenshot --headless" is a
    // forgotten file name, not a file called "--headless".
    if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
      // The index stays where it is, so the following option is parsed in its own right. A file
      // whose name starts with two dashes can be given as "./--name". A single dash passes this
      // test, so "--seed -5" is refused later, as a number.
      fail("option " + std::string(word) + " needs a value");
      continue;
    }
    const std::string_view value = args[++i];
    if (word == "--frames") {
      // The lower bound is 1, so a run of zero frames is refused here and not read as a run
      // without a limit.
      if (auto n = parseWhole(value, 1, kMaxFrames))
        o.frames = *n;
      else
        fail("--frames needs a whole number from 1 to " + std::to_string(kMaxFrames) + ", not " +
             quote(value));
    } else if (word == "--seed") {
      if (auto n = parseWhole(value, 0, UINT64_MAX))
        o.seed = *n;
      else
        fail("--seed needs a whole number from 0 to " + std::to_string(UINT64_MAX) + ", not " +
             quote(value));
    } else if (word == "--level") {
      // The upper bound makes the narrowing cast below lossless.
      if (auto n = parseWhole(value, 1, INT32_MAX))
        o.level = static_cast<int32_t>(*n);
      else
        fail("--level needs a whole number from 1 to " + std::to_string(INT32_MAX) + ", not " +
             quote(value));
    } else if (word == "--now") {
      if (auto n = parseWhole(value, 0, kMaxNowSeconds))
        o.now = *n;
      else
        fail("--now needs whole seconds since 1970 from 0 to " + std::to_string(kMaxNowSeconds) +
             ", not " + quote(value));
    } else if (value.empty()) {
      // Reached by the text options only: the numeric ones above refuse an empty value with their
      // own message.
      fail("option " + std::string(word) + " needs a value");
    } else if (word == "--screenshot") {
      o.screenshot = value;
    } else if (word == "--input") {
      o.input = value;
    } else if (word == "--services") {
      if (value == "default" || value == "fake")
        o.services = value;
      else
        fail("--services needs default or fake, not " + quote(value));
    } else if (word == "--settings") {
      o.settings = value;
    } else {
      // What remains is --data-dir. A new option with a value needs its own branch above this one,
      // or its value would end up as the data folder.
      o.dataDir = value;
    }
  }

  // Help wins over mistakes wherever it stands: "--bogus --help" returns no error. It also skips
  // the combination check below.
  if (o.help) {
    result.error.clear();
    return result;
  }
  // An off-screen run has no window to close, so it needs an end: a frame count or a script with a
  // last frame. The test runs only when there is no earlier error, whose message would be kept
  // anyway.
  if (result.ok() && o.headless && !o.frames && o.input.empty())
    fail("--headless needs --frames or --input");
  return result;
}

ParsedOptions parseAppOptions(int argc, const char* const* argv) {
  std::vector<std::string_view> args;
  // Starts at 1 because argv[0] is the program's name by convention.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseAppOptions(args);
}

// Works on its own copy. With neither frames nor input it sets 60 frames, which meets the rule
// parseAppOptions applies to --headless, and names a screenshot unless one was given. With
// "--frames 10" alone, both stay as they are and no screenshot is added.
AppOptions withoutDisplay(AppOptions options) {
  options.headless = true;
  if (!options.frames && options.input.empty()) {
    options.frames = 60;
    if (options.screenshot.empty()) options.screenshot = "screenshot.png";
  }
  return options;
}

// The text repeats facts held elsewhere: the options parsed above, the 60 frames and
// screenshot.png of withoutDisplay, and the default data folder. Nothing ties them together, so a
// change there has to be made here too.
std::string usageText() {
  return "Usage: app [--headless] [--frames N] [--screenshot FILE] [--input FILE]\n"
         "           [--data-dir DIR] [--seed N] [--services default|fake]\n"
         "           [--settings FILE] [--level N] [--now SECONDS] [--help]\n"
         "\n"
         "Runs the game in a window, or off-screen with --headless.\n"
         "\n"
         "  --headless         draw off-screen on a 640 x 1136 stage with a virtual clock;\n"
         "                     needs --frames or --input\n"
         "  --frames N         stop after N frames\n"
         "  --screenshot FILE  save the last frame as a PNG file\n"
         "  --input FILE       play the input script FILE, one event a line:\n"
         "                       <frame> down|move|up <x> <y> [touchId]\n"
         "                       <frame> key <keyCode> [down|up]\n"
         "                     x and y are points of the 640 x 1136 design, whatever the\n"
         "                     window's size; frame 0 is the first frame after the game's\n"
         "                     first picture; '#' starts a comment; headless runs stop at\n"
         "                     the script's last frame\n"
         "  --data-dir DIR     keep the save data in DIR (made if missing); by default\n"
         "                     $XDG_DATA_HOME/puzzlebattle, else\n"
         "                     ~/.local/share/puzzlebattle\n"
         "  --seed N           start the random numbers from N\n"
         "  --services MODE    the advertising, sharing and analytics services: 'default'\n"
         "                     (none of them exists here: ads and shares answer 'not\n"
         "                     available', analytics is a log in the data folder) or\n"
         "                     'fake' (every flow simulated on screen); by default the\n"
         "                     settings file's \"services\", else 'default'\n"
         "  --settings FILE    read the services' settings (credentials, links, the\n"
         "                     largest video reward) from FILE; by default\n"
         "                     $XDG_CONFIG_HOME/puzzlebattle/settings.json, else\n"
         "                     ~/.config/puzzlebattle/settings.json, when it exists\n"
         "  --level N          open level N's battle right after login (for development)\n"
         "  --now SECONDS      start the game's clock at SECONDS since 1970 (UTC); it moves\n"
         "                     on with the run (frame by frame when headless), so day\n"
         "                     changes and stamina can be scripted\n"
         "  --help             print this text\n"
         "\n"
         "Without a display the app runs headless; without --frames and --input it then\n"
         "runs 60 frames and saves screenshot.png (or the --screenshot file).\n"
         "\n"
         "Exit status: 0 success, 1 fatal error, 2 bad arguments.\n";
}

}  // namespace host::runtime
