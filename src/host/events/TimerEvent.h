// Sent by host::utils::Timer: "timer" at every tick, "timerComplete" after the
// last one.
#pragma once

#include "host/events/Event.h"

namespace host::events {

class TimerEvent : public Event {
 public:
  static constexpr std::string_view TIMER = "timer";
  static constexpr std::string_view TIMER_COMPLETE = "timerComplete";

  using Event::Event;

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  Ref<Event> clone() const override;
  // The host draws at frame boundaries anyway: nothing to do.
  void updateAfterEvent() {}
};

}  // namespace host::events
