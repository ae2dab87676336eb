/*
 * Carries one archive entry to listeners and can copy itself or describe itself as text; its class
 * record names Event as parent.
 */
#include "zipkit/zip/ZipEvent.h"

#include "host/core/ClassInfo.h"

namespace zipkit::zip {

ZipEvent::ZipEvent(std::string type, host::Ref<ZipEntry> file, bool bubbles, bool cancelable)
    : Event(std::move(type), bubbles, cancelable), mFile(std::move(file)) {}

const host::ClassInfo& ZipEvent::staticClassInfo() {
  static const host::ClassInfo info("zipkit.zip::ZipEvent",
                                    &host::events::Event::staticClassInfo());
  return info;
}
const host::ClassInfo& ZipEvent::classInfo() const { return staticClassInfo(); }

// The copy refers to the same entry, which is not duplicated.
host::Ref<host::events::Event> ZipEvent::clone() const {
  return host::make<ZipEvent>(type(), mFile, bubbles(), cancelable());
}

std::string ZipEvent::toString() const {
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  // Without an entry the filename is printed as empty. The name is inserted as it stands, with
  // nothing escaped.
  return "[ZipEvent type=\"" + type() + "\" filename=\"" + (mFile ? mFile->filename() : "") +
         "\" bubbles=" + flag(bubbles()) + " cancelable=" + flag(cancelable()) +
         " eventPhase=" + std::to_string(eventPhase()) + "]";
}

}  // namespace zipkit::zip
