/*
 * Gives the library's events their own class on top of the host's Event, with a clone() that keeps
 * that class.
 */
#include "com/tweenkit/events/TweenEvent.h"

#include "host/core/ClassInfo.h"

namespace com::tweenkit::events {

const host::ClassInfo& TweenEvent::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.events::TweenEvent",
                                    &host::events::Event::staticClassInfo());
  return info;
}
const host::ClassInfo& TweenEvent::classInfo() const { return staticClassInfo(); }

TweenEvent::TweenEvent(std::string type, bool bubbles, bool cancelable)
    : host::events::Event(std::move(type), bubbles, cancelable) {}

host::Ref<host::events::Event> TweenEvent::clone() const {
  // Carries over just the three constructor arguments; without this override a copy would not be a
  // TweenEvent.
  return host::make<TweenEvent>(type(), bubbles(), cancelable());
}

}  // namespace com::tweenkit::events
