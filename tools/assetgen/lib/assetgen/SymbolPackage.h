#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assetgen/Atlas.h"
#include "assetgen/OutputFolder.h"

namespace assetgen {

// The ten kind tables of a symbol package, in the order they are written.
inline constexpr const char* kSymbolKinds[] = {"spr", "img",      "mc",   "text",     "btn",
                                               "s9",  "shapeImg", "comp", "particle", "bdc"};

// A new package document: all ten kind tables, each an empty object.
nlohmann::ordered_json emptySymbolData();

// The bytes of a package's data file: the document as compact UTF-8 JSON in one zlib stream.
// Every missing kind table is added as {} first, so has and create calls on any kind work;
// a top level that is not an object, or a kind table that is not one, is refused with an
// exception naming it.
std::vector<uint8_t> packSymbolData(const nlohmann::ordered_json& document);

// One file of a package folder.
struct PackageFile {
  std::string path;  // relative to the package folder
  std::vector<uint8_t> bytes;
};

// The files of one package: `name`.dat (packSymbolData) and the atlas pages
// `name`_atlas<N>.png/.xml holding `images` (region names = symbol names for the kinds "img",
// "s9" and "shapeImg"; particle textures under the names their records give).
std::vector<PackageFile> symbolPackageFiles(const std::string& name,
                                            const nlohmann::ordered_json& document,
                                            const std::vector<NamedImage>& images,
                                            const AtlasOptions& options = {});

// Writes the files of symbolPackageFiles into `out` under `folder`.
void writeSymbolPackage(OutputFolder& out, const std::string& folder, const std::string& name,
                        const nlohmann::ordered_json& document,
                        const std::vector<NamedImage>& images, const AtlasOptions& options = {});

}  // namespace assetgen
