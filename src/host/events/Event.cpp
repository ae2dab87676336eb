/*
 * Builds the base event and supplies the behaviour its subclasses extend: classInfo names the real
 * class, clone makes an undispatched copy, and toString prints the shared fields followed by
 * whatever extraFields adds.
 */
#include "host/events/Event.h"

#include "host/core/ClassInfo.h"

namespace host::events {

Event::Event(std::string type, bool bubbles, bool cancelable)
    : mType(std::move(type)), mBubbles(bubbles), mCancelable(cancelable) {}

const ClassInfo& Event::staticClassInfo() {
  static const ClassInfo info("host.events::Event", &Object::staticClassInfo());
  return info;
}

const ClassInfo& Event::classInfo() const { return staticClassInfo(); }

void Event::preventDefault() {
  if (mCancelable) mDefaultPrevented = true;
}

// Target, phase and the stop and prevented flags start afresh; dispatchEvent relies on this to
// send an event a second time.
Ref<Event> Event::clone() const { return make<Event>(mType, mBubbles, mCancelable); }

std::string Event::toString() const {
  return "[" + std::string(classInfo().name()) + " type=\"" + mType +
         "\" bubbles=" + (mBubbles ? "true" : "false") +
         " cancelable=" + (mCancelable ? "true" : "false") +
         " eventPhase=" + std::to_string(mEventPhase) + extraFields() + "]";
}

}  // namespace host::events
