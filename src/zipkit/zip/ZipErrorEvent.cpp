/*
 * Gives the event its constructor, its class record with Event as parent, and a copy operation
 * that carries the error text along.
 */
#include "zipkit/zip/ZipErrorEvent.h"

#include "host/core/ClassInfo.h"

namespace zipkit::zip {

ZipErrorEvent::ZipErrorEvent(std::string type, std::string text, bool bubbles, bool cancelable)
    : Event(std::move(type), bubbles, cancelable), mText(std::move(text)) {}

const host::ClassInfo& ZipErrorEvent::staticClassInfo() {
  static const host::ClassInfo info("zipkit.zip::ZipErrorEvent",
                                    &host::events::Event::staticClassInfo());
  return info;
}
const host::ClassInfo& ZipErrorEvent::classInfo() const { return staticClassInfo(); }

// A plain Event copy would lose the text, so a full ZipErrorEvent is built anew.
host::Ref<host::events::Event> ZipErrorEvent::clone() const {
  return host::make<ZipErrorEvent>(type(), mText, bubbles(), cancelable());
}

}  // namespace zipkit::zip
