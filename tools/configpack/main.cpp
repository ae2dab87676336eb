// pack_config <content folder> <archive>: packs every ".xml" file of the
// content folder (names relative to it, in name order) into the
// configuration archive the game embeds, with the project's own ZIP writer.
// Entries carry one fixed date, so the same content gives the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ContentValidator.h"
#include "host/core/Error.h"
#include "host/utils/ByteArray.h"
#include "zipkit/zip/ZipEntry.h"
#include "zipkit/zip/ZipReader.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pack_config <content folder> <archive>\n");
    return 2;
  }
  namespace fs = std::filesystem;
  try {
    auto files = validator::readContentFolder(argv[1]);
    if (files.empty()) {
      std::fprintf(stderr, "pack_config: no .xml file in %s\n", argv[1]);
      return 1;
    }
    auto zip = host::make<zipkit::zip::ZipReader>("utf-8");
    for (const auto& file : files) {
      auto entry = zip->addFileFromString(file.filename, file.content);
      entry->setDate(zipkit::zip::LocalDateTime{2026, 1, 1, 0, 0, 0, 0});
    }
    host::utils::ByteArray out;
    zip->serialize(&out);
    fs::path target(argv[2]);
    if (target.has_parent_path()) fs::create_directories(target.parent_path());
    fs::path partial = target;
    partial += ".part";
    {
      std::ofstream stream(partial, std::ios::binary | std::ios::trunc);
      stream.write(reinterpret_cast<const char*>(out.data()), out.length());
      if (!stream) {
        std::fprintf(stderr, "pack_config: cannot write %s\n", partial.c_str());
        return 1;
      }
    }
    fs::rename(partial, target);
  } catch (const host::Error& e) {
    std::fprintf(stderr, "pack_config: %s\n", e.message().c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pack_config: %s\n", e.what());
    return 1;
  }
  return 0;
}
