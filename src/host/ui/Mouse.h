// The mouse pointer: whether there is one and which cursor it shows.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace host::ui {

// The cursor names Mouse::setCursor takes.
struct MouseCursor {
  static constexpr std::string_view AUTO = "auto";
  static constexpr std::string_view ARROW = "arrow";
  static constexpr std::string_view BUTTON = "button";
  static constexpr std::string_view HAND = "hand";
  static constexpr std::string_view IBEAM = "ibeam";
};

class Mouse {
 public:
  Mouse() = delete;

  // A desktop has a pointer and can show the system's cursors.
  static bool supportsCursor() { return true; }
  static bool supportsNativeCursor() { return true; }
  // "auto" at start.
  static std::string cursor();
  // Throws ArgumentError for a name that is not one of MouseCursor's.
  static void setCursor(std::string_view name);

  // internal:
  // Told of every change (the window shows the cursor).
  static void setCursorListener(std::function<void(std::string_view)> listener);
  static void resetForTests();
};

}  // namespace host::ui
