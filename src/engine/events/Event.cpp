/*
 * Holds an event's state and recycles plain events through one static pool. fromPool takes an
 * event out and resets it, a dispatcher sets its targets and reads the stop flags, and toPool
 * strips its references and stores it again.
 */
#include "engine/events/Event.h"

#include "engine/events/EventDispatcher.h"
#include "engine/utils/formatString.h"
#include "host/core/RuntimeErrors.h"

namespace engine::events {

Event::Event(std::string_view type, bool bubbles, const host::Value& data)
    : mType(type), mBubbles(bubbles), mData(data) {}

const host::ClassInfo& Event::staticClassInfo() {
  static const host::ClassInfo info("engine.events::Event", &host::Object::staticClassInfo());
  return info;
}

const host::ClassInfo& Event::classInfo() const { return staticClassInfo(); }

void Event::stopPropagation() { mStopsPropagation = true; }

void Event::stopImmediatePropagation() {
  // Both flags are set, so code that asks only stopsPropagation() also sees the stop.
  mStopsPropagation = true;
  mStopsImmediatePropagation = true;
}

std::string Event::toString() const {
  return utils::formatString(
      "[{0} type=\"{1}\" bubbles={2}]",
      {host::Value(classInfo().name()), host::Value(mType), host::Value(mBubbles)});
}

void Event::setTarget(EventDispatcher* value) { mTarget = host::Weak<EventDispatcher>(value); }

void Event::setCurrentTarget(EventDispatcher* value) {
  // Most dispatches keep the current target of the previous step.
  if (mCurrentTarget.get() != value) mCurrentTarget = host::Weak<EventDispatcher>(value);
}

Event* Event::reset(std::string_view type, bool bubbles, const host::Value& data) {
  mType = type;
  mBubbles = bubbles;
  mData = data;
  mTarget.reset();
  mCurrentTarget.reset();
  // Without clearing these, a reused event would still count as stopped in its next dispatch.
  mStopsPropagation = false;
  mStopsImmediatePropagation = false;
  return this;
}

std::vector<host::Ref<Event>>& Event::pool() {
  static std::vector<host::Ref<Event>> sEventPool;
  return sEventPool;
}

host::Ref<Event> Event::fromPool(std::string_view type, bool bubbles, const host::Value& data) {
  auto& sEventPool = pool();
  while (!sEventPool.empty()) {
    // Taken out before the count is read, so the pool's own handle is not counted. With A, B, C
    // pooled and C still held by a listener, C is dropped, B is returned and A stays pooled.
    host::Ref<Event> event = std::move(sEventPool.back());
    sEventPool.pop_back();
    // A handle kept elsewhere (a listener that held on to the event) keeps it
    // out of the pool: it is left to that holder.
    if (event->refCount() == 1) {
      event->reset(type, bubbles, data);
      return event;
    }
  }
  return host::make<Event>(type, bubbles, data);
}

void Event::toPool(const host::Ref<Event>& event) {
  if (!event) throw host::runtime_errors::nullReference();
  // Dropping the payload keeps a pooled event from holding on to its data; type and stop flags
  // stay until the next reset.
  event->mData = host::Value::null();
  event->mTarget.reset();
  event->mCurrentTarget.reset();
  pool().push_back(event);
}

void Event::resetForTests() { pool().clear(); }

size_t Event::poolSize() { return pool().size(); }

}  // namespace engine::events
