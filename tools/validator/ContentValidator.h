// Checks the game's authored content (the eight tables and the level layouts)
// against what the game relies on: every referenced soldier, skill level,
// task and texture exists, layouts stay on the grid, the numbers are whole
// numbers in their ranges, and the data rules of the tutorial, the levels and
// the new-monster records hold. Each fault names its file, record and
// attribute.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "com/quillmoth/data/ConfigArchive.h"

namespace validator {

struct Fault {
  std::string file;       // as registered (path inside the content folder or archive)
  std::string record;     // "soldier 3", "wave 2 enemy 1", or "" for the whole file
  std::string attribute;  // "" when the fault is not one attribute's
  std::string problem;
  // "file: record: attribute: problem", empty parts left out.
  std::string text() const;
};

// Half the fence height is at most this; the tutorial's soldier stands at y 240
// and must stay out of reach of the fence line at y 552.
constexpr int kMaxFenceHalfHeight = 40;
constexpr int kLevels = 105;
constexpr int kChapters = 7;

// The texture names and frame prefixes the art provides, one per line ("#"
// starts a comment). Empty set for a missing file.
std::set<std::string> readTextureList(const std::filesystem::path& file);

// Every ".xml" file below dir (names relative to dir), sorted by name.
std::vector<com::quillmoth::data::ArchiveFile> readContentFolder(const std::filesystem::path& dir);

// Validates the files as the game registers them. With a texture list, every
// texture the content names must be on it.
std::vector<Fault> validateFiles(const std::vector<com::quillmoth::data::ArchiveFile>& files,
                                 const std::set<std::string>* textures);

// The content folder: its ".xml" files and its texture list "textures.txt".
std::vector<Fault> validateFolder(const std::filesystem::path& dir);

// A generated assets folder (the one holding art_ios/1x/ and the movie libraries) against
// the names the game looks up, listed in the content folder's "art/names.txt". Each fault
// names the package, symbol and object under the file "art/names.txt".
std::vector<Fault> validateArt(const std::filesystem::path& contentDir,
                               const std::filesystem::path& assetsDir);

}  // namespace validator
