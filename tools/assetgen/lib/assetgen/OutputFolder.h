#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

// Where a run writes its files. Everything goes into a staging folder beside the target
// ("." + target name + ".partial"); `commit` moves it into the target. The target may hold
// files of other tools (the configuration archive): a run owns only the top-level entries
// it writes and those its previous manifest lists, and leaves everything else alone. A run
// that ends without `commit` (an error, an exception) removes the staging folder and
// changes nothing. The manifest goes first and comes back last, so a set without its
// manifest (a commit cut short) is seen as incomplete and made again.
class OutputFolder {
 public:
  explicit OutputFolder(std::filesystem::path target);
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Writes one file. `relativePath` uses "/" and must stay inside the folder: an empty,
  // absolute or "." / ".." component, a backslash or a second write of the same path is
  // refused with an exception naming the path.
  void write(std::string_view relativePath, std::span<const uint8_t> bytes);
  void write(std::string_view relativePath, std::string_view text);

  // The paths written so far, in the order written.
  const std::vector<std::string>& files() const { return files_; }
  const std::filesystem::path& target() const { return target_; }

  // Writes "manifest.txt" (each file with its size, sorted), replaces this run's entries of
  // the target by the staging folder's and removes those of the previous run it no longer
  // writes.
  void commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path staging_;
  std::vector<std::string> files_;
  std::vector<uint64_t> sizes_;
  bool committed_ = false;
};

// Throws when the path is not a plain relative path made of named components.
void checkRelativePath(std::string_view relativePath);

}  // namespace assetgen
