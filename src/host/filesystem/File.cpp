/*
 * Wraps one absolute path that is checked against the application folder when the File is
 * constructed. The queries then ask the file system afresh on each call, so their answers follow
 * changes on disk. Listing a folder and resolving a relative path both build new Files through the
 * same constructor, which puts each result through the same check.
 */
#include "host/filesystem/File.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/filesystem/ApplicationFolder.h"

namespace host::filesystem {

namespace fs = std::filesystem;

namespace {

// Uses locate rather than resolve, so a File made from a link keeps the link's own name instead of
// its target's.
fs::path resolveOrRefuse(std::string_view location) {
  std::optional<fs::path> path = ApplicationFolder::locate(location);
  if (!path)
    throw ArgumentError("The location is outside the application folder: " + std::string(location));
  return *path;
}

}  // namespace

File::File(std::string_view location)
    : mPath(location.empty() ? ApplicationFolder::path() : resolveOrRefuse(location)) {}

const ClassInfo& File::staticClassInfo() {
  // Built once, on the first call; the base class's info is made first because its address is an
  // argument. These properties are registered with a getter alone.
  static const ClassInfo info("host.filesystem::File", &net::FileReference::staticClassInfo(),
                              ClassKind::Sealed, [](PropertyTable& t) {
                                t.add("exists", &File::exists);
                                t.add("isDirectory", &File::isDirectory);
                                t.add("isHidden", &File::isHidden);
                                t.add("url", &File::url);
                                t.add("nativePath", &File::nativePath);
                              });
  return info;
}
const ClassInfo& File::classInfo() const { return staticClassInfo(); }

Ref<File> File::applicationDirectory() { return make<File>(); }

std::string File::name() const { return mPath.filename().string(); }

bool File::exists() const {
  // The error_code overload makes a failed lookup read as false instead of throwing; isDirectory
  // does the same.
  std::error_code error;
  return fs::exists(mPath, error);
}

bool File::isDirectory() const {
  std::error_code error;
  return fs::is_directory(mPath, error);
}

bool File::isHidden() const {
  // Looks at the last component only: a plain name inside a "." folder does not count as hidden.
  std::string n = name();
  return !n.empty() && n.front() == '.';
}

std::string File::url() const { return ApplicationFolder::urlOf(mPath); }

Ref<Array> File::getDirectoryListing() const {
  std::error_code error;
  if (!fs::is_directory(mPath, error))
    throw Error("Error #3007: The directory does not exist.", 3007);
  std::vector<fs::path> entries;
  // An error ends the loop without throwing, so a folder that can't be opened gives an empty list
  // and one that fails midway gives the entries read so far.
  for (fs::directory_iterator it(mPath, error), end; !error && it != end; it.increment(error))
    entries.push_back(it->path());
  // Directory iteration has no defined order, so sorting makes the listing repeatable.
  std::sort(entries.begin(), entries.end());
  auto listing = make<Array>();
  for (const fs::path& entry : entries) {
    // Checked before the File is made: the constructor would throw on a link leading out and lose
    // the whole listing.
    if (!ApplicationFolder::resolve(entry.string())) continue;
    listing->push(Value(make<File>(entry.string())));
  }
  return listing;
}

Ref<File> File::resolvePath(std::string_view path) const {
  // With "/opt/game" as the folder, "../img" from "/opt/game/data" gives "/opt/game/img", while
  // "../../x" gives "/opt/x" and throws. An absolute `path` replaces mPath and meets the same
  // check.
  return make<File>((mPath / fs::path(path)).string());
}

}  // namespace host::filesystem
