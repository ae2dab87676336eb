// A file or folder of the application folder. A File is made from a location as URLRequest
// takes it; one that leads out of the folder is refused with ArgumentError, so a File always
// names a place inside it (which may not exist).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/core/Array.h"
#include "host/net/FileReference.h"

namespace host::filesystem {

class File : public net::FileReference {
 public:
  // The application folder itself when `location` is empty.
  explicit File(std::string_view location = {});

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // The application folder.
  static Ref<File> applicationDirectory();

  std::string name() const override;
  bool exists() const;
  bool isDirectory() const;
  // Names starting with "." are hidden.
  bool isHidden() const;
  // The "app:/" URL (characters outside the URL set percent-escaped).
  std::string url() const;
  std::string nativePath() const { return mPath.string(); }
  // The folder's entries, sorted by name, as Files; entries whose links lead out of the
  // application folder are left out. A plain file or a missing folder throws the I/O error
  // ("Error #3007: The directory does not exist.").
  Ref<Array> getDirectoryListing() const;
  // The File at `path` relative to this one (ArgumentError when it leads out of the folder).
  Ref<File> resolvePath(std::string_view path) const;

 private:
  std::filesystem::path mPath;
};

}  // namespace host::filesystem
