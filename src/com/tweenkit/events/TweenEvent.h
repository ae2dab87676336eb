// The events an ExtendedTween dispatches to its listeners; "change" is sent
// after every render that wrote values.
#pragma once

#include <string>
#include <string_view>

#include "host/events/Event.h"

namespace com::tweenkit::events {

class TweenEvent : public host::events::Event {
 public:
  static constexpr double VERSION = 1.1;
  static constexpr std::string_view START = "start";
  static constexpr std::string_view UPDATE = "change";
  static constexpr std::string_view COMPLETE = "complete";
  static constexpr std::string_view REVERSE_COMPLETE = "reverseComplete";
  static constexpr std::string_view REPEAT = "repeat";
  static constexpr std::string_view INIT = "init";

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  explicit TweenEvent(std::string type, bool bubbles = false, bool cancelable = false);

  host::Ref<host::events::Event> clone() const override;
};

}  // namespace com::tweenkit::events
