// A file of the application folder, known by name. The file class (host::filesystem::File)
// extends it with the folder operations.
#pragma once

#include <string>

#include "host/events/EventDispatcher.h"

namespace host::net {

class FileReference : public events::EventDispatcher {
 public:
  FileReference() = default;

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // The file's name with its extension, without folders ("" when there is no file).
  virtual std::string name() const { return {}; }
};

}  // namespace host::net
