/*
 * Builds a key event that carries the key code twice, in its own field and as the event's data, so
 * a listener that takes both arguments gets it directly.
 */
#include "engine/events/KeyboardEvent.h"

namespace engine::events {

// Ctrl comes before alt in the parameters, while the fields are declared and set alt first.
KeyboardEvent::KeyboardEvent(std::string_view type, uint32_t charCode, uint32_t keyCode,
                             uint32_t keyLocation, bool ctrlKey, bool altKey, bool shiftKey)
    : Event(type, false, host::Value(keyCode)),
      mCharCode(charCode),
      mKeyCode(keyCode),
      mKeyLocation(keyLocation),
      mAltKey(altKey),
      mCtrlKey(ctrlKey),
      mShiftKey(shiftKey) {}

const host::ClassInfo& KeyboardEvent::staticClassInfo() {
  static const host::ClassInfo info("engine.events::KeyboardEvent", &Event::staticClassInfo());
  return info;
}

const host::ClassInfo& KeyboardEvent::classInfo() const { return staticClassInfo(); }

}  // namespace engine::events
