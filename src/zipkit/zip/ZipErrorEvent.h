// "parseError": an archive could not be read to its end; `text` says why
// ("EOF" when the bytes ended first).
#pragma once

#include "host/events/Event.h"

namespace zipkit::zip {

class ZipErrorEvent : public host::events::Event {
 public:
  static constexpr std::string_view PARSE_ERROR = "parseError";

  explicit ZipErrorEvent(std::string type, std::string text = {}, bool bubbles = false,
                         bool cancelable = false);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  const std::string& text() const { return mText; }
  host::Ref<host::events::Event> clone() const override;

 private:
  std::string mText;
};

}  // namespace zipkit::zip
