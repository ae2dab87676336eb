// The outcome of a network or storage operation that finished later: `info` is a plain map
// with "code" (such as "SharedObject.Flush.Success") and "level" ("status" or "error").
#pragma once

#include "host/core/PlainObject.h"
#include "host/events/Event.h"

namespace host::events {

class NetStatusEvent : public Event {
 public:
  static constexpr std::string_view NET_STATUS = "netStatus";

  NetStatusEvent(std::string type, bool bubbles = false, bool cancelable = false,
                 Ref<PlainObject> info = nullptr);

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  Ref<Event> clone() const override;

  // Never null.
  const Ref<PlainObject>& info() const { return mInfo; }

 private:
  Ref<PlainObject> mInfo;
};

}  // namespace host::events
