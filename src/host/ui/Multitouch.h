// How touch input reaches the application. In "touchPoint" mode fingers (and
// the mouse, as the first finger) arrive as native touch events; in "none"
// mode only as mouse events, the first finger standing in for the mouse.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host::ui {

// The modes Multitouch::setInputMode takes.
struct MultitouchInputMode {
  static constexpr std::string_view NONE = "none";
  static constexpr std::string_view TOUCH_POINT = "touchPoint";
};

class Multitouch {
 public:
  Multitouch() = delete;

  // "none" at start.
  static std::string inputMode();
  // Throws ArgumentError for a name that is not one of MultitouchInputMode's.
  static void setInputMode(std::string_view mode);
  // The host sends touch events: from a touch screen where there is one, and from the
  // mouse and input scripts everywhere.
  static bool supportsTouchEvents() { return true; }
  // Fingers told apart at once.
  static int32_t maxTouchPoints() { return kMaxTouchPoints; }
  static bool isTouchPointMode();

  // internal:
  static constexpr int32_t kMaxTouchPoints = 10;
  static void resetForTests();
};

}  // namespace host::ui
