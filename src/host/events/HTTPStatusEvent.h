// The status a URL load's server answered with, sent before the load's data. A stream of a file
// of the application folder has no server: it reports status 0.
#pragma once

#include <cstdint>

#include "host/events/Event.h"

namespace host::events {

class HTTPStatusEvent : public Event {
 public:
  static constexpr std::string_view HTTP_STATUS = "httpStatus";

  explicit HTTPStatusEvent(std::string type, bool bubbles = false, bool cancelable = false,
                           int32_t status = 0);

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  Ref<Event> clone() const override;

  int32_t status() const { return mStatus; }

 protected:
  std::string extraFields() const override;

 private:
  int32_t mStatus;
};

}  // namespace host::events
