/*
 * Keeps the frame time in the base event's data rather than in a field, so Event::reset can refill
 * the object each frame and passedTime reads the new value.
 */
#include "engine/events/EnterFrameEvent.h"

namespace engine::events {

EnterFrameEvent::EnterFrameEvent(std::string_view type, double passedTime, bool bubbles)
    : Event(type, bubbles, host::Value(passedTime)) {}

const host::ClassInfo& EnterFrameEvent::staticClassInfo() {
  static const host::ClassInfo info("engine.events::EnterFrameEvent", &Event::staticClassInfo());
  return info;
}

const host::ClassInfo& EnterFrameEvent::classInfo() const { return staticClassInfo(); }

double EnterFrameEvent::passedTime() const { return data().toNumber(); }

}  // namespace engine::events
