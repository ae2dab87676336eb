// Native mouse input: "mouseDown", "mouseMove", "mouseUp" and "mouseWheel",
// sent by the window (or an input script) to the native stage. Positions are
// native stage pixels; the local position is the same while the stage itself
// is the target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/events/Event.h"

namespace host::events {

class MouseEvent : public Event {
 public:
  static constexpr std::string_view CLICK = "click";
  static constexpr std::string_view MOUSE_DOWN = "mouseDown";
  static constexpr std::string_view MOUSE_MOVE = "mouseMove";
  static constexpr std::string_view MOUSE_UP = "mouseUp";
  static constexpr std::string_view MOUSE_WHEEL = "mouseWheel";

  explicit MouseEvent(std::string type, bool bubbles = true, bool cancelable = false,
                      double localX = 0, double localY = 0, bool ctrlKey = false,
                      bool altKey = false, bool shiftKey = false, bool buttonDown = false,
                      int32_t delta = 0);

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  Ref<Event> clone() const override;

  double localX() const { return mLocalX; }
  double localY() const { return mLocalY; }
  double stageX() const { return mStageX; }
  double stageY() const { return mStageY; }
  bool ctrlKey() const { return mCtrlKey; }
  bool altKey() const { return mAltKey; }
  bool shiftKey() const { return mShiftKey; }
  // Whether the primary button is held.
  bool buttonDown() const { return mButtonDown; }
  // Wheel lines, positive away from the user.
  int32_t delta() const { return mDelta; }

  // internal:
  // The position on the stage; the constructor takes the local one for it.
  void setStagePosition(double x, double y) {
    mStageX = x;
    mStageY = y;
  }

 protected:
  std::string extraFields() const override;

 private:
  double mLocalX, mLocalY, mStageX, mStageY;
  bool mCtrlKey, mAltKey, mShiftKey, mButtonDown;
  int32_t mDelta;
};

}  // namespace host::events
