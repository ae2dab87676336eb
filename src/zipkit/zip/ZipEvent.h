// "fileLoaded": an archive entry is complete and in the reader's list.
#pragma once

#include "host/events/Event.h"
#include "zipkit/zip/ZipEntry.h"

namespace zipkit::zip {

class ZipEvent : public host::events::Event {
 public:
  static constexpr std::string_view FILE_LOADED = "fileLoaded";

  explicit ZipEvent(std::string type, host::Ref<ZipEntry> file = nullptr, bool bubbles = false,
                    bool cancelable = false);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  const host::Ref<ZipEntry>& file() const { return mFile; }
  host::Ref<host::events::Event> clone() const override;
  // [ZipEvent type="fileLoaded" filename="a.xml" bubbles=false cancelable=false eventPhase=2]
  std::string toString() const override;

 private:
  host::Ref<ZipEntry> mFile;
};

}  // namespace zipkit::zip
