#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

// Where a run writes its files. Everything goes into a staging folder beside the target
// ("." + target name + ".partial"); `commit` puts it in the target's place. A run that
// ends without `commit` (an error, an exception) removes the staging folder, so the
// target is either the previous complete set or absent, never half written.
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

  // Writes "manifest.txt" (each file with its size, sorted) and replaces the target by
  // the staging folder.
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
