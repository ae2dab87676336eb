// The small native event classes: TimerEvent, ErrorEvent and its kinds,
// ProgressEvent, HTTPStatusEvent.
#include "host/core/ClassInfo.h"
#include "host/events/ErrorEvent.h"
#include "host/events/HTTPStatusEvent.h"
#include "host/events/ProgressEvent.h"
#include "host/events/TimerEvent.h"

namespace host::events {

// The function-local static is built once, on the first call, and calls the parent's
// staticClassInfo for its argument, so the parent's info exists first whatever the order of static
// initialisation across source files.
const ClassInfo& TimerEvent::staticClassInfo() {
  static const ClassInfo info("host.events::TimerEvent", &Event::staticClassInfo());
  return info;
}
const ClassInfo& TimerEvent::classInfo() const { return staticClassInfo(); }
// Each subclass needs its own clone: dispatchEvent clones an event that already has a target, and
// the inherited version would hand listeners a plain Event instead of a TimerEvent.
Ref<Event> TimerEvent::clone() const { return make<TimerEvent>(type(), bubbles(), cancelable()); }

ErrorEvent::ErrorEvent(std::string type, bool bubbles, bool cancelable, std::string text,
                       int32_t id)
    : Event(std::move(type), bubbles, cancelable), mText(std::move(text)), mErrorID(id) {}

const ClassInfo& ErrorEvent::staticClassInfo() {
  static const ClassInfo info("host.events::ErrorEvent", &Event::staticClassInfo());
  return info;
}
const ClassInfo& ErrorEvent::classInfo() const { return staticClassInfo(); }
// Passes the current mText, so text replaced through setText after construction survives the copy.
Ref<Event> ErrorEvent::clone() const {
  return make<ErrorEvent>(type(), bubbles(), cancelable(), mText, mErrorID);
}
// For the text disk full this adds text="disk full" with a leading space, because Event::toString
// joins it straight after the phase number.
std::string ErrorEvent::extraFields() const { return " text=\"" + mText + "\""; }

// The parent here is ErrorEvent's info, not Event's, and has to match the C++ base class.
const ClassInfo& IOErrorEvent::staticClassInfo() {
  static const ClassInfo info("host.events::IOErrorEvent", &ErrorEvent::staticClassInfo());
  return info;
}
const ClassInfo& IOErrorEvent::classInfo() const { return staticClassInfo(); }
// Goes through the accessors because mText and mErrorID are private to ErrorEvent.
Ref<Event> IOErrorEvent::clone() const {
  return make<IOErrorEvent>(type(), bubbles(), cancelable(), text(), errorID());
}

const ClassInfo& SecurityErrorEvent::staticClassInfo() {
  static const ClassInfo info("host.events::SecurityErrorEvent", &ErrorEvent::staticClassInfo());
  return info;
}
const ClassInfo& SecurityErrorEvent::classInfo() const { return staticClassInfo(); }
Ref<Event> SecurityErrorEvent::clone() const {
  return make<SecurityErrorEvent>(type(), bubbles(), cancelable(), text(), errorID());
}

// Byte counts are doubles, which hold whole numbers exactly up to 2^53, well past the 2147483647
// where an int32_t ends.
ProgressEvent::ProgressEvent(std::string type, bool bubbles, bool cancelable, double bytesLoaded,
                             double bytesTotal)
    : Event(std::move(type), bubbles, cancelable),
      mBytesLoaded(bytesLoaded),
      mBytesTotal(bytesTotal) {}

const ClassInfo& ProgressEvent::staticClassInfo() {
  static const ClassInfo info("host.events::ProgressEvent", &Event::staticClassInfo());
  return info;
}
const ClassInfo& ProgressEvent::classInfo() const { return staticClassInfo(); }
Ref<Event> ProgressEvent::clone() const {
  return make<ProgressEvent>(type(), bubbles(), cancelable(), mBytesLoaded, mBytesTotal);
}
std::string ProgressEvent::extraFields() const {
  return " bytesLoaded=" + numberToString(mBytesLoaded) +
         " bytesTotal=" + numberToString(mBytesTotal);
}

HTTPStatusEvent::HTTPStatusEvent(std::string type, bool bubbles, bool cancelable, int32_t status)
    : Event(std::move(type), bubbles, cancelable), mStatus(status) {}

const ClassInfo& HTTPStatusEvent::staticClassInfo() {
  static const ClassInfo info("host.events::HTTPStatusEvent", &Event::staticClassInfo());
  return info;
}
const ClassInfo& HTTPStatusEvent::classInfo() const { return staticClassInfo(); }
Ref<Event> HTTPStatusEvent::clone() const {
  return make<HTTPStatusEvent>(type(), bubbles(), cancelable(), mStatus);
}
// With status 404, an event not yet dispatched prints as "... eventPhase=0 status=404]".
std::string HTTPStatusEvent::extraFields() const { return " status=" + std::to_string(mStatus); }

}  // namespace host::events
