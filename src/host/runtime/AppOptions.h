// The app's command line:
//
//   app [--headless] [--frames N] [--screenshot FILE] [--input FILE]
//       [--data-dir DIR] [--seed N] [--services default|fake] [--settings FILE]
//       [--level N] [--now SECONDS] [--help]
//
// Parsing only looks at the words; whether a display exists, and what a
// headless run does without --frames and --input, is decided afterwards
// (withoutDisplay).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace host::runtime {

struct AppOptions {
  bool headless = false;
  // Frames to run before stopping; none: until the window closes (or, headless, until the
  // input script ends).
  std::optional<uint64_t> frames;
  // PNG file that receives the last frame; empty: none.
  std::string screenshot;
  // Input script (see InputScript); empty: none.
  std::string input;
  // Folder of the save data; empty: the default one (net::SharedObject::defaultDataFolder). runApp
  // makes it and puts the folder in use here before the content starts.
  std::string dataDir;
  std::optional<uint64_t> seed;
  // The services' set ("default" or "fake"); empty: the settings file's choice.
  std::string services;
  // The services' settings file; empty: the default one (host::ext::defaultSettingsPath).
  std::string settings;
  // A level whose battle opens right after login (for development and tests).
  std::optional<int32_t> level;
  // Seconds since 1970 (UTC) at which the game's wall clock starts; the run's clock (the
  // virtual one when headless) moves it on. None: the system's clock.
  std::optional<uint64_t> now;
  bool help = false;
};

// Exit statuses of the app.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFatal = 1;
inline constexpr int kExitBadArguments = 2;

// The latest --now: the last second of the year 9999.
inline constexpr uint64_t kMaxNowSeconds = 253'402'300'799;

struct ParsedOptions {
  AppOptions options;
  // Why the command line was refused; empty when it was accepted.
  std::string error;
  bool ok() const { return error.empty(); }
};

// Parses the words after the program name. --help wins over everything else.
ParsedOptions parseAppOptions(std::span<const std::string_view> args);
ParsedOptions parseAppOptions(int argc, const char* const* argv);

// The options of a run that found no display: headless, and without --frames and --input
// 60 frames with a screenshot (to "screenshot.png" unless one was named).
AppOptions withoutDisplay(AppOptions options);

// The text --help prints.
std::string usageText();

}  // namespace host::runtime
