/*
 * Fills in a status event, lists its class with `info` as a named property, and copies it for
 * clone().
 */
#include "host/events/NetStatusEvent.h"

#include "host/core/ClassInfo.h"

namespace host::events {

// A null `info` becomes a new empty map, which keeps info() from returning null.
NetStatusEvent::NetStatusEvent(std::string type, bool bubbles, bool cancelable,
                               Ref<PlainObject> info)
    : Event(std::move(type), bubbles, cancelable),
      mInfo(info ? std::move(info) : make<PlainObject>()) {}

const ClassInfo& NetStatusEvent::staticClassInfo() {
  static const ClassInfo info("host.events::NetStatusEvent", &Event::staticClassInfo(),
                              ClassKind::Sealed,
                              [](PropertyTable& t) { t.add("info", &NetStatusEvent::info); });
  return info;
}
const ClassInfo& NetStatusEvent::classInfo() const { return staticClassInfo(); }

// The copy shares the info map, so a change through either event shows in both.
Ref<Event> NetStatusEvent::clone() const {
  return make<NetStatusEvent>(type(), bubbles(), cancelable(), mInfo);
}

}  // namespace host::events
