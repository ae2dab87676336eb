// Fuzz target: the game's configuration tables and level layouts. The input is a set of files,
// each "name\ncontent", separated by NUL bytes; they are registered as the start-up registers the
// configuration archive's files, checked by the content validator, and every layout is read
// into the game's block and wave data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ContentValidator.h"
#include "com/quillmoth/data/ConfigArchive.h"
#include "com/quillmoth/userData/BlockData.h"
#include "com/quillmoth/userData/EnemyFormationData.h"
#include "host/core/Error.h"

namespace {
using com::quillmoth::data::ArchiveFile;

std::vector<ArchiveFile> splitFiles(std::string_view input) {
  std::vector<ArchiveFile> files;
  while (!input.empty()) {
    const size_t end = input.find('\0');
    std::string_view file = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    const size_t newline = file.find('\n');
    if (newline == std::string_view::npos) continue;
    files.push_back({std::string(file.substr(0, newline)), std::string(file.substr(newline + 1))});
  }
  return files;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace com::quillmoth;
  const auto files = splitFiles(std::string_view(reinterpret_cast<const char*>(data), size));
  data::XmlTables tables;
  try {
    data::ConfigArchive::registerFiles(files, tables);
  } catch (const host::Error&) {
    return 0;
  }
  try {
    validator::validateFiles(files, nullptr);
  } catch (const host::Error&) {
  }
  for (const std::string& name : tables.names()) {
    try {
      if (name.rfind("block_", 0) == 0) {
        host::make<userData::BlockData>()->formatXml(1, tables.getXml(name));
      } else if (name.rfind("mission", 0) == 0) {
        host::make<userData::EnemyFormationData>()->formatXml(tables.getXml(name));
      }
    } catch (const host::Error&) {
    }
  }
  return 0;
}
