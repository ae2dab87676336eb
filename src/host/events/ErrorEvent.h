// Failures reported as events: a text and an error number. IOErrorEvent
// ("ioError") and SecurityErrorEvent ("securityError") are its kinds.
#pragma once

#include <string>

#include "host/events/Event.h"

namespace host::events {

// The number is fixed at construction while the text can still be replaced through setText, so a
// clone carries the text as it stands at that moment.
class ErrorEvent : public Event {
 public:
  static constexpr std::string_view ERROR = "error";

  explicit ErrorEvent(std::string type, bool bubbles = false, bool cancelable = false,
                      std::string text = {}, int32_t id = 0);

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  Ref<Event> clone() const override;

  const std::string& text() const { return mText; }
  void setText(std::string text) { mText = std::move(text); }
  int32_t errorID() const { return mErrorID; }

 protected:
  std::string extraFields() const override;

 private:
  std::string mText;
  int32_t mErrorID;
};

// Adds no state of its own: it inherits the constructors, so the type must still be passed
// (IO_ERROR is not a default), and it overrides clone so that a copy keeps this class.
class IOErrorEvent : public ErrorEvent {
 public:
  static constexpr std::string_view IO_ERROR = "ioError";

  using ErrorEvent::ErrorEvent;

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  Ref<Event> clone() const override;
};

// A sibling of IOErrorEvent, so neither is an instance of the other; code handling both goes
// through ErrorEvent.
class SecurityErrorEvent : public ErrorEvent {
 public:
  static constexpr std::string_view SECURITY_ERROR = "securityError";

  using ErrorEvent::ErrorEvent;

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  Ref<Event> clone() const override;
};

}  // namespace host::events
