// Sent every frame to the objects that listen for "enterFrame"; the data is
// the time passed since the last frame, in seconds.
#pragma once

#include <string_view>

#include "engine/events/Event.h"

namespace engine::events {

class EnterFrameEvent : public Event {
 public:
  static constexpr const char* ENTER_FRAME = "enterFrame";

  EnterFrameEvent(std::string_view type, double passedTime, bool bubbles = false);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The data read as a number.
  double passedTime() const;
};

}  // namespace engine::events
