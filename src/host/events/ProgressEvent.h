// Loading progress: bytes loaded so far and the total when known.
#pragma once

#include "host/events/Event.h"

namespace host::events {

// Carries two byte counts that listeners read and the sender can change through the setters, so
// one event object can be updated as loading goes on. Both counts start at 0 unless given, so code
// that divides by bytesTotal() must handle zero first.
class ProgressEvent : public Event {
 public:
  static constexpr std::string_view PROGRESS = "progress";

  explicit ProgressEvent(std::string type, bool bubbles = false, bool cancelable = false,
                         double bytesLoaded = 0, double bytesTotal = 0);

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  Ref<Event> clone() const override;

  double bytesLoaded() const { return mBytesLoaded; }
  void setBytesLoaded(double value) { mBytesLoaded = value; }
  double bytesTotal() const { return mBytesTotal; }
  void setBytesTotal(double value) { mBytesTotal = value; }

 protected:
  std::string extraFields() const override;

 private:
  double mBytesLoaded;
  double mBytesTotal;
};

}  // namespace host::events
