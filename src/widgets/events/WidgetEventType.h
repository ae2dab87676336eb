// The event types that controls dispatch and listen for.
#pragma once

namespace widgets::events {

// Holds event type strings as constants, used through the class name since the deleted constructor
// rules out instances. The values are what dispatchers and listeners must agree on, so changing
// one affects code that spells the string out.
class WidgetEventType {
 public:
  WidgetEventType() = delete;

  // Each constant is a pointer to a literal: comparing two of them with == compares addresses, not
  // text. Compare the content, for example through std::string or std::string_view.
  static constexpr const char* INITIALIZE = "initialize";
  static constexpr const char* CREATION_COMPLETE = "creationComplete";
  static constexpr const char* RESIZE = "resize";
  static constexpr const char* ENTER = "enter";
  static constexpr const char* CLEAR = "clear";
  static constexpr const char* SCROLL_START = "scrollStart";
  static constexpr const char* SCROLL_COMPLETE = "scrollComplete";
  static constexpr const char* BEGIN_INTERACTION = "beginInteraction";
  static constexpr const char* END_INTERACTION = "endInteraction";
  static constexpr const char* TRANSITION_START = "transitionStart";
  static constexpr const char* TRANSITION_COMPLETE = "transitionComplete";
  static constexpr const char* FOCUS_IN = "focusIn";
  static constexpr const char* FOCUS_OUT = "focusOut";
  static constexpr const char* RENDERER_ADD = "rendererAdd";
  static constexpr const char* RENDERER_REMOVE = "rendererRemove";
  static constexpr const char* ERROR = "error";
  static constexpr const char* LAYOUT_DATA_CHANGE = "layoutDataChange";
  static constexpr const char* LONG_PRESS = "longPress";
  static constexpr const char* SOFT_KEYBOARD_ACTIVATE = "softKeyboardActivate";
  static constexpr const char* SOFT_KEYBOARD_DEACTIVATE = "softKeyboardDeactivate";
};

}  // namespace widgets::events
