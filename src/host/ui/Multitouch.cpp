/*
 * Keeps the touch mode as one process-wide flag and translates it to and from the mode names.
 */
#include "host/ui/Multitouch.h"

#include "host/core/Error.h"

namespace host::ui {

namespace {

bool& touchPointMode() {
  static bool on = false;
  return on;
}

}  // namespace

std::string Multitouch::inputMode() {
  return std::string(touchPointMode() ? MultitouchInputMode::TOUCH_POINT
                                      : MultitouchInputMode::NONE);
}

void Multitouch::setInputMode(std::string_view mode) {
  if (mode != MultitouchInputMode::NONE && mode != MultitouchInputMode::TOUCH_POINT)
    throw ArgumentError("Invalid multitouch input mode: \"" + std::string(mode) + "\".");
  // Reached only with one of the two known names, so a rejected one leaves the mode unchanged.
  touchPointMode() = mode == MultitouchInputMode::TOUCH_POINT;
}

bool Multitouch::isTouchPointMode() { return touchPointMode(); }

void Multitouch::resetForTests() { touchPointMode() = false; }

}  // namespace host::ui
