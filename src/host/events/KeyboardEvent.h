// Native keyboard input: "keyDown" and "keyUp", sent to the native stage (or
// the object in focus). Key codes are the runtime's own (letters 65-90,
// digits 48-57, Shift 16, Ctrl 17, Command 15, Enter 13, ...); the window maps
// the keyboard's keys to them. The host sends them cancelable, so a listener's
// preventDefault is seen by whoever sent the event.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/events/Event.h"

namespace host::events {

// Where a key sits on the keyboard.
struct KeyLocation {
  static constexpr uint32_t STANDARD = 0;
  static constexpr uint32_t LEFT = 1;
  static constexpr uint32_t RIGHT = 2;
  static constexpr uint32_t NUM_PAD = 3;
};

class KeyboardEvent : public Event {
 public:
  static constexpr std::string_view KEY_DOWN = "keyDown";
  static constexpr std::string_view KEY_UP = "keyUp";

  explicit KeyboardEvent(std::string type, bool bubbles = true, bool cancelable = false,
                         uint32_t charCode = 0, uint32_t keyCode = 0, uint32_t keyLocation = 0,
                         bool ctrlKey = false, bool altKey = false, bool shiftKey = false);

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  Ref<Event> clone() const override;

  // The character the key typed (0 for none).
  uint32_t charCode() const { return mCharCode; }
  uint32_t keyCode() const { return mKeyCode; }
  uint32_t keyLocation() const { return mKeyLocation; }
  bool ctrlKey() const { return mCtrlKey; }
  bool altKey() const { return mAltKey; }
  bool shiftKey() const { return mShiftKey; }

 protected:
  std::string extraFields() const override;

 private:
  uint32_t mCharCode, mKeyCode, mKeyLocation;
  bool mCtrlKey, mAltKey, mShiftKey;
};

}  // namespace host::events
