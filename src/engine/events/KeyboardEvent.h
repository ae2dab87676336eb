// A key press or release, sent by the engine root to its stage. It never
// bubbles; the data is the key code.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/events/Event.h"

namespace engine::events {

class KeyboardEvent : public Event {
 public:
  static constexpr const char* KEY_UP = "keyUp";
  static constexpr const char* KEY_DOWN = "keyDown";

  explicit KeyboardEvent(std::string_view type, uint32_t charCode = 0, uint32_t keyCode = 0,
                         uint32_t keyLocation = 0, bool ctrlKey = false, bool altKey = false,
                         bool shiftKey = false);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Asks the receiver of the native event not to run its default action.
  void preventDefault() { mIsDefaultPrevented = true; }
  bool isDefaultPrevented() const { return mIsDefaultPrevented; }

  uint32_t charCode() const { return mCharCode; }
  uint32_t keyCode() const { return mKeyCode; }
  uint32_t keyLocation() const { return mKeyLocation; }
  bool altKey() const { return mAltKey; }
  bool ctrlKey() const { return mCtrlKey; }
  bool shiftKey() const { return mShiftKey; }

 private:
  uint32_t mCharCode;
  uint32_t mKeyCode;
  uint32_t mKeyLocation;
  bool mAltKey;
  bool mCtrlKey;
  bool mShiftKey;
  bool mIsDefaultPrevented = false;
};

}  // namespace engine::events
