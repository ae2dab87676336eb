/*
 * Turns a package's JSON document and images into named files in memory, then optionally writes
 * them to an output folder. The document is completed with missing kind tables, checked and
 * compressed, and the images are packed into atlas pages.
 */
#include "assetgen/SymbolPackage.h"

#include <zlib.h>

#include <stdexcept>
#include <utility>

namespace assetgen {

nlohmann::ordered_json emptySymbolData() {
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  for (const char* kind : kSymbolKinds) document[kind] = nlohmann::ordered_json::object();
  return document;
}

std::vector<uint8_t> packSymbolData(const nlohmann::ordered_json& document) {
  if (!document.is_object()) throw std::runtime_error("symbol package: top level is not an object");
  // Works on a copy because the caller's document is const. Tables already present keep their
  // place and missing ones are appended after them; keys outside the ten kinds are kept too.
  nlohmann::ordered_json full = document;
  for (const char* kind : kSymbolKinds) {
    if (!full.contains(kind)) {
      full[kind] = nlohmann::ordered_json::object();
    } else if (!full[kind].is_object()) {
      throw std::runtime_error(std::string("symbol package: kind table \"") + kind +
                               "\" is not an object");
    }
  }
  const std::string text = full.dump();
  // `length` starts as the upper bound for the compressed size and compress2 replaces it with the
  // real one, hence the resize afterwards.
  uLongf length = compressBound(static_cast<uLong>(text.size()));
  std::vector<uint8_t> bytes(length);
  if (compress2(bytes.data(), &length, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("symbol package: compression failed");
  }
  bytes.resize(length);
  return bytes;
}

std::vector<PackageFile> symbolPackageFiles(const std::string& name,
                                            const nlohmann::ordered_json& document,
                                            const std::vector<NamedImage>& images,
                                            const AtlasOptions& options) {
  std::vector<PackageFile> files;
  files.push_back({name + ".dat", packSymbolData(document)});
  // Without images the package is its data file alone, and no atlas is packed.
  if (images.empty()) return files;
  for (AtlasPage& page : packAtlas(name + "_atlas", images, options)) {
    files.push_back({page.imageFile, page.image.png()});
    // Drops the four characters of ".png", so a page "ui_atlas0.png" is paired with
    // "ui_atlas0.xml".
    std::string xml = page.imageFile.substr(0, page.imageFile.size() - 4) + ".xml";
    files.push_back({std::move(xml), std::vector<uint8_t>(page.xml.begin(), page.xml.end())});
  }
  return files;
}

void writeSymbolPackage(OutputFolder& out, const std::string& folder, const std::string& name,
                        const nlohmann::ordered_json& document,
                        const std::vector<NamedImage>& images, const AtlasOptions& options) {
  const std::string prefix = folder.empty() ? std::string() : folder + "/";
  // All files are built before the first write, so a refused document or a failed compression
  // leaves the output folder untouched.
  for (const PackageFile& file : symbolPackageFiles(name, document, images, options))
    out.write(prefix + file.path, file.bytes);
}

}  // namespace assetgen
