/*
 * Keeps the state of one contact and answers questions about it in the coordinate space of a given
 * display object. Positions are stored in stage coordinates and converted only when asked for.
 * Setting a target also records its ancestors, and that recorded chain, not the live tree, decides
 * both what the touch is touching and where its events go.
 */
#include "engine/events/Touch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/display/DisplayObject.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/utils/formatString.h"
#include "host/core/Math.h"
#include "host/core/RuntimeErrors.h"
#include "host/core/Value.h"

namespace engine::events {

using host::geom::Point;

namespace {
using host::kNaN;

// Scratch point shared by all touches: it is filled right before each conversion and holds nothing
// worth keeping between calls.
Point sHelperPoint;
}  // namespace

Touch::Touch(int id)
    : mID(id),
      mGlobalX(kNaN),
      mGlobalY(kNaN),
      mPreviousGlobalX(kNaN),
      mPreviousGlobalY(kNaN),
      mPhase(TouchPhase::HOVER),
      mTimestamp(kNaN) {}

const host::ClassInfo& Touch::staticClassInfo() {
  static const host::ClassInfo info("engine.events::Touch", &host::Object::staticClassInfo());
  return info;
}

const host::ClassInfo& Touch::classInfo() const { return staticClassInfo(); }

Point Touch::getLocation(const display::DisplayObject* space, Point* resultPoint) const {
  host::notNull(space);
  sHelperPoint.setTo(mGlobalX, mGlobalY);
  return space->globalToLocal(sHelperPoint, resultPoint);
}

Point Touch::getPreviousLocation(const display::DisplayObject* space, Point* resultPoint) const {
  host::notNull(space);
  sHelperPoint.setTo(mPreviousGlobalX, mPreviousGlobalY);
  return space->globalToLocal(sHelperPoint, resultPoint);
}

// Both ends are converted before subtracting, so the result follows the scale and rotation of the
// space: in an object drawn at scale 2, a move of 10 on the stage is a movement of 5.
Point Touch::getMovement(const display::DisplayObject* space, Point* resultPoint) const {
  Point current = getLocation(space);
  Point previous = getPreviousLocation(space);
  Point movement(current.x - previous.x, current.y - previous.y);
  if (resultPoint) *resultPoint = movement;
  return movement;
}

bool Touch::isTouching(const display::DisplayObject* target) const {
  if (!target) return false;
  // Converted to the base type first, because the chain stores its elements as EventDispatcher.
  const EventDispatcher* wanted = target;
  return std::any_of(mBubbleChain.begin(), mBubbleChain.end(),
                     [wanted](const host::Ref<EventDispatcher>& e) { return e.get() == wanted; });
}

std::string Touch::toString() const {
  return utils::formatString(
      "Touch {0}: globalX={1}, globalY={2}, phase={3}",
      {host::Value(mID), host::Value(mGlobalX), host::Value(mGlobalY), host::Value(mPhase)});
}

host::Ref<Touch> Touch::clone() const {
  host::Ref<Touch> clone = host::make<Touch>(mID);
  clone->mGlobalX = mGlobalX;
  clone->mGlobalY = mGlobalY;
  clone->mPreviousGlobalX = mPreviousGlobalX;
  clone->mPreviousGlobalY = mPreviousGlobalY;
  clone->mPhase = mPhase;
  clone->mTapCount = mTapCount;
  clone->mTimestamp = mTimestamp;
  clone->mPressure = mPressure;
  clone->mWidth = mWidth;
  clone->mHeight = mHeight;
  // Goes through the setter to fill the chain too. It is built from the parents of this moment, so
  // it can differ from the original's if the tree changed since.
  clone->setTarget(mTarget.get());
  return clone;
}

void Touch::setGlobalX(double value) {
  // NaN marks a touch with no position yet. Setting 100 and then 110 gives previous 100 both
  // times, so the first update shows no movement. Each call shifts the value, so call it once per
  // update.
  mPreviousGlobalX = std::isnan(mGlobalX) ? value : mGlobalX;
  mGlobalX = value;
}

void Touch::setGlobalY(double value) {
  mPreviousGlobalY = std::isnan(mGlobalY) ? value : mGlobalY;
  mGlobalY = value;
}

void Touch::setTarget(display::DisplayObject* value) {
  // Setting the same object again keeps the old chain, even if that object has been moved to
  // another parent.
  if (mTarget.get() == value) return;
  mTarget = host::Ref<display::DisplayObject>(value);
  updateBubbleChain();
}

void Touch::updateBubbleChain() {
  mBubbleChain.clear();
  for (display::DisplayObject* element = mTarget.get(); element; element = element->parent())
    mBubbleChain.emplace_back(element);
}

void Touch::dispatchEvent(TouchEvent& event) const {
  if (!mTarget) return;
  // A listener may set this touch's target and so rebuild the chain: walk a copy.
  std::vector<host::Ref<EventDispatcher>> chain = mBubbleChain;
  event.dispatch(chain);
}

}  // namespace engine::events
