// The application folder: every file and URL the host loads lies inside it. It is the folder of
// the running executable unless set otherwise (tests point it at their fixtures).
//
// A location is resolved to a file path only when it stays inside the folder: a relative path
// or "app:/" URL is taken from the folder, a "file://" URL or an absolute path only when it
// names a file inside it. ".." segments and symbolic links are followed before the check, so
// neither can lead out. Anything else (another scheme, a path outside) is refused.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host::filesystem {

class ApplicationFolder {
 public:
  ApplicationFolder() = delete;

  // The folder, absolute and without symbolic links.
  static const std::filesystem::path& path();
  // Sets the folder; an empty path goes back to the executable's folder.
  static void setPath(const std::filesystem::path& folder);

  // The file a location names, or nothing when it leads outside the folder or is no location
  // of this host. Percent escapes of URLs are decoded; the file need not exist.
  static std::optional<std::filesystem::path> resolve(std::string_view location);
  // The same path before links are followed (absolute, ".." folded): the name the location
  // gives the file. Nothing when resolve() refuses the location.
  static std::optional<std::filesystem::path> locate(std::string_view location);
  // The "app:/" URL of a file inside the folder (characters outside the URL set escaped).
  static std::string urlOf(const std::filesystem::path& file);
};

}  // namespace host::filesystem
