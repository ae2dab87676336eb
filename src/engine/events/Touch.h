// One finger on the screen, or the mouse pointer: its ID, its position now and at the previous
// update (stage coordinates), its phase and tap count, the display object it was hit on and
// that object's chain of ancestors.
//
// Touches are made and updated only by the touch processor, which reuses one Touch for every
// phase of a contact and drops it after its "ended" pass; a handler that keeps touch data
// keeps a clone. The touch holds its target and the chain by Ref, so a target that leaves the
// tree during a drag still receives the rest of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "host/core/ClassInfo.h"
#include "host/core/Object.h"
#include "host/geom/Point.h"

namespace engine::display {
class DisplayObject;
}

namespace engine::events {

class TouchEvent;

class Touch : public host::Object {
 public:
  explicit Touch(int id);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The current position in the space of `space` (null throws the null-reference error).
  host::geom::Point getLocation(const display::DisplayObject* space,
                                host::geom::Point* resultPoint = nullptr) const;
  host::geom::Point getPreviousLocation(const display::DisplayObject* space,
                                        host::geom::Point* resultPoint = nullptr) const;
  // The movement since the previous update, in the space of `space`.
  host::geom::Point getMovement(const display::DisplayObject* space,
                                host::geom::Point* resultPoint = nullptr) const;
  // True when `target` is the touch's target or one of the target's ancestors at the time the
  // target was set.
  bool isTouching(const display::DisplayObject* target) const;
  // "Touch 2: globalX=10, globalY=20, phase=moved".
  std::string toString() const override;
  // The same values and target; the clone's chain is built afresh.
  host::Ref<Touch> clone() const;

  int id() const { return mID; }
  double previousGlobalX() const { return mPreviousGlobalX; }
  double previousGlobalY() const { return mPreviousGlobalY; }
  double globalX() const { return mGlobalX; }
  // Moves the old value to the previous position (the new one when there was none yet).
  void setGlobalX(double value);
  double globalY() const { return mGlobalY; }
  void setGlobalY(double value);
  int tapCount() const { return mTapCount; }
  void setTapCount(int value) { mTapCount = value; }
  const std::string& phase() const { return mPhase; }
  void setPhase(std::string_view value) { mPhase = value; }
  display::DisplayObject* target() const { return mTarget.get(); }
  // A different object rebuilds the bubble chain; the same object changes nothing.
  void setTarget(display::DisplayObject* value);
  double timestamp() const { return mTimestamp; }
  void setTimestamp(double value) { mTimestamp = value; }
  double pressure() const { return mPressure; }
  void setPressure(double value) { mPressure = value; }
  double width() const { return mWidth; }
  void setWidth(double value) { mWidth = value; }
  double height() const { return mHeight; }
  void setHeight(double value) { mHeight = value; }

  // internal:
  // Delivers the event along the bubble chain; nothing without a target.
  void dispatchEvent(TouchEvent& event) const;
  // A copy of the chain: the target, its parent, and so on up to the topmost ancestor.
  std::vector<host::Ref<EventDispatcher>> bubbleChain() const { return mBubbleChain; }

 private:
  void updateBubbleChain();

  int mID;
  double mGlobalX;
  double mGlobalY;
  double mPreviousGlobalX;
  double mPreviousGlobalY;
  int mTapCount = 0;
  std::string mPhase;
  host::Ref<display::DisplayObject> mTarget;
  double mTimestamp;
  double mPressure = 1.0;
  double mWidth = 1.0;
  double mHeight = 1.0;
  std::vector<host::Ref<EventDispatcher>> mBubbleChain;
};

}  // namespace engine::events
