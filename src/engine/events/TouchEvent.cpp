/*
 * Carries one pass's touches to the display objects they concern and lets those objects filter the
 * list. The queries rely on each touch's recorded chain and current phase, so their answers change
 * if a touch is updated later. Delivery walks one chain at a time and keeps a visited list across
 * calls, which is why a single event can serve several touches with shared ancestors.
 */
#include "engine/events/TouchEvent.h"

#include <algorithm>

#include "engine/display/DisplayObject.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchPhase.h"
#include "host/core/Array.h"
#include "host/core/RuntimeErrors.h"

namespace engine::events {

namespace {

// Wraps the touches in a new host array for the event's data; the array shares the Touch objects
// but is separate from mTouches.
host::Value touchArray(const std::vector<host::Ref<Touch>>& touches) {
  host::Ref<host::Array> array = host::make<host::Array>();
  array->items().reserve(touches.size());
  for (const host::Ref<Touch>& touch : touches) array->items().emplace_back(touch);
  return host::Value(array);
}

}  // namespace

TouchEvent::TouchEvent(std::string_view type, const std::vector<host::Ref<Touch>>& touches,
                       bool shiftKey, bool ctrlKey, bool bubbles)
    : Event(type, bubbles, touchArray(touches)),
      mShiftKey(shiftKey),
      mCtrlKey(ctrlKey),
      mTouches(touches) {
  // NaN never compares greater, so touches without a timestamp leave -1.
  for (const host::Ref<Touch>& touch : mTouches) {
    if (touch->timestamp() > mTimestamp) mTimestamp = touch->timestamp();
  }
}

const host::ClassInfo& TouchEvent::staticClassInfo() {
  static const host::ClassInfo info("engine.events::TouchEvent", &Event::staticClassInfo());
  return info;
}

const host::ClassInfo& TouchEvent::classInfo() const { return staticClassInfo(); }

std::vector<host::Ref<Touch>> TouchEvent::getTouches(const display::DisplayObject* target,
                                                     std::string_view phase,
                                                     std::vector<host::Ref<Touch>>* result) const {
  std::vector<host::Ref<Touch>> found;
  // Matches go straight into the caller's vector when there is one, otherwise into the local one;
  // the return value is a copy either way.
  std::vector<host::Ref<Touch>>& list = result ? *result : found;
  for (const host::Ref<Touch>& touch : mTouches) {
    if (touch->isTouching(target) && (phase.empty() || touch->phase() == phase))
      list.push_back(touch);
  }
  return list;
}

host::Ref<Touch> TouchEvent::getTouch(const display::DisplayObject* target, std::string_view phase,
                                      int id) const {
  for (const host::Ref<Touch>& touch : mTouches) {
    if (!touch->isTouching(target) || (!phase.empty() && touch->phase() != phase)) continue;
    // A negative id accepts the first touch that passed the filters above.
    if (id < 0 || touch->id() == id) return touch;
  }
  return nullptr;
}

bool TouchEvent::interactsWith(const display::DisplayObject* target) const {
  for (auto it = mTouches.rbegin(); it != mTouches.rend(); ++it) {
    // An ended touch is still in the list during its last pass, so the phase has to be checked as
    // well as the chain.
    if ((*it)->isTouching(target) && (*it)->phase() != TouchPhase::ENDED) return true;
  }
  return false;
}

void TouchEvent::dispatch(const std::vector<host::Ref<EventDispatcher>>& chain) {
  if (chain.empty()) return;
  // The chain starts with the target, so a count of 1 reaches the target alone.
  size_t count = bubbles() ? chain.size() : 1;
  // Held by Ref during the walk, since the event itself names its target only weakly and a
  // listener could release it.
  host::Ref<EventDispatcher> previousTarget(target());
  setTarget(chain[0].get());
  // A stop on an earlier chain must not hold back this one.
  clearPropagationStops();
  for (size_t i = 0; i < count; ++i) {
    EventDispatcher* element = host::notNull(chain[i].get());
    // With the chains [A, P, S] and then [B, P, S], the second walk runs only B, because P and S
    // are already in the visited list.
    if (std::find(mVisitedObjects.begin(), mVisitedObjects.end(), chain[i]) !=
        mVisitedObjects.end())
      continue;
    bool stopped = element->invokeEvent(this);
    // Recorded before the stop is acted on, so the object that stopped the event is not run again
    // by a later chain.
    mVisitedObjects.push_back(chain[i]);
    if (stopped) break;
  }
  setTarget(previousTarget.get());
}

}  // namespace engine::events
