// Scripted input for headless runs and tests: a text file, one event a line.
//
//   <frame> down|move|up <x> <y> [touchId]   a finger (or the mouse) at a point of the design
//   <frame> key <keyCode> [down|up]          a key; without down/up a press and a release
//   <frame> text "<text>"                    typed text (UTF-8) for the focused text field;
//                                            \" and \\ stand for a quote and a backslash
//   <frame> screenshot <file>                saves the frame as drawn, as PNG
//   <frame> expect scene <name>              a checkpoint: the run fails unless the game
//                                            shows that scene once the frame is drawn
//   # a comment, from '#' outside a quoted text to the end of the line
//
// Frames count from 0 (StageDriver::setScript says which frame that is); an input event
// belongs to step 1 of its frame, a screenshot or a checkpoint to the end of its frame.
// Events of one frame keep the order of their lines. A leading byte-order mark is skipped.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host::runtime {

struct ScriptEvent {
  enum class Kind : uint8_t { Down, Move, Up, Key, Text, Screenshot, ExpectScene };
  enum class KeyAction : uint8_t { Press, Down, Up };

  uint64_t frame = 0;
  Kind kind = Kind::Down;
  double x = 0, y = 0;
  int32_t touchId = 0;
  uint32_t keyCode = 0;
  KeyAction keyAction = KeyAction::Press;
  // The typed text, the screenshot's file or the scene expected.
  std::string text;
  int line = 0;  // in the script, from 1

  // Whether the event is input, delivered in step 1, rather than an action after the frame.
  bool isInput() const { return kind <= Kind::Text; }
};

// A script line that cannot be read; what() reads "<name>:<line>: <problem>", or
// "<name>: cannot read the input script: <reason>" when the file cannot be read. The user's
// words are quoted printable (Quote.h).
class InputScriptError : public std::runtime_error {
 public:
  InputScriptError(const std::string& message, int line)
      : std::runtime_error(message), line_(line) {}
  // 0 when the file itself could not be read.
  int line() const { return line_; }

 private:
  int line_;
};

class InputScript {
 public:
  InputScript() = default;

  // `name` only labels error messages. Throws InputScriptError at the first bad line.
  static InputScript parse(std::string_view text, std::string_view name = "input");
  static InputScript load(const std::string& path);

  // Every event, by frame, then by line.
  const std::vector<ScriptEvent>& events() const { return events_; }
  bool empty() const { return events_.empty(); }
  // The frame of the last event; 0 for an empty script.
  uint64_t lastFrame() const;
  // The events of one frame, in line order.
  std::span<const ScriptEvent> eventsAt(uint64_t frame) const;

 private:
  std::vector<ScriptEvent> events_;
};

}  // namespace host::runtime
