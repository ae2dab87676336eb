// Native touch input: "touchBegin", "touchMove", "touchEnd", sent to the
// native stage while the multitouch input mode is "touchPoint". One touch
// point keeps its id from begin to end; the first finger down while no other
// is down is the primary one (a device also reports it as the mouse).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/events/Event.h"

namespace host::events {

class TouchEvent : public Event {
 public:
  static constexpr std::string_view TOUCH_BEGIN = "touchBegin";
  static constexpr std::string_view TOUCH_MOVE = "touchMove";
  static constexpr std::string_view TOUCH_END = "touchEnd";

  explicit TouchEvent(std::string type, bool bubbles = true, bool cancelable = false,
                      int32_t touchPointID = 0, bool isPrimaryTouchPoint = false, double localX = 0,
                      double localY = 0, double sizeX = 1, double sizeY = 1, double pressure = 1,
                      bool ctrlKey = false, bool altKey = false, bool shiftKey = false);

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  Ref<Event> clone() const override;

  int32_t touchPointID() const { return mTouchPointID; }
  bool isPrimaryTouchPoint() const { return mIsPrimaryTouchPoint; }
  double localX() const { return mLocalX; }
  double localY() const { return mLocalY; }
  double stageX() const { return mStageX; }
  double stageY() const { return mStageY; }
  // Contact size in pixels and pressure from 0 to 1; 1 where the device does not say.
  double sizeX() const { return mSizeX; }
  double sizeY() const { return mSizeY; }
  double pressure() const { return mPressure; }
  bool ctrlKey() const { return mCtrlKey; }
  bool altKey() const { return mAltKey; }
  bool shiftKey() const { return mShiftKey; }

  // internal:
  // The position on the stage; the constructor takes the local one for it.
  void setStagePosition(double x, double y) {
    mStageX = x;
    mStageY = y;
  }

 protected:
  std::string extraFields() const override;

 private:
  int32_t mTouchPointID;
  bool mIsPrimaryTouchPoint;
  double mLocalX, mLocalY, mStageX, mStageY, mSizeX, mSizeY, mPressure;
  bool mCtrlKey, mAltKey, mShiftKey;
};

}  // namespace host::events
