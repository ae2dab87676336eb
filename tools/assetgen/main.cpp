// assetgen: draws the game's art, makes its sounds and particle configurations, and writes
// them under the application folder's assets/ in the formats the game loads.
//
//   assetgen --out DIR --content DIR [--contact-sheet FILE]
//
// The content folder gives the names some pictures show (chapter titles, speakers, chest
// lists) and is packed as the configuration archive config.zip. DIR is replaced whole,
// only when everything was made; on any error it is left as it was and the status is 1.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "art/Art.h"
#include "assetgen/Atlas.h"
#include "assetgen/ContactSheet.h"
#include "assetgen/OutputFolder.h"
#include "assetgen/ZipWriter.h"

namespace {

void writeStore(assetgen::OutputFolder& out, const assetgen::TextureStore& store,
                const std::string& baseName) {
  store.validate();
  for (assetgen::AtlasPage& page : assetgen::packAtlas(baseName, store.images())) {
    out.write(store.label() + "/" + page.imageFile, page.image.png());
    std::string xml = page.imageFile.substr(0, page.imageFile.size() - 4) + ".xml";
    out.write(store.label() + "/" + xml, page.xml);
  }
}

void addStoreToSheet(std::vector<assetgen::SheetEntry>& entries,
                     const assetgen::TextureStore& store) {
  std::vector<std::string> frameNames;
  for (const auto& set : store.frameSets()) {
    frameNames.insert(frameNames.end(), set.names.begin() + 1, set.names.end());
  }
  for (const auto& img : store.images()) {
    bool laterFrame = false;
    for (const auto& n : frameNames) laterFrame = laterFrame || n == img.name;
    if (!laterFrame) entries.push_back({img.name, &img.image});
  }
}

// Every ".xml" file of the content folder under its relative name ("tables/shop.xml"),
// sorted, with one fixed time: the same content gives the same archive.
std::vector<uint8_t> configArchive(const std::filesystem::path& contentDir) {
  namespace fs = std::filesystem;
  assetgen::ZipWriter zip;
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(contentDir)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) throw std::runtime_error("cannot read " + entry.path().string());
    zip.add(fs::relative(entry.path(), contentDir).generic_string(), bytes.str());
    ++count;
  }
  if (count == 0) throw std::runtime_error("no .xml file in " + contentDir.string());
  return zip.bytes();
}

void writePng(const std::string& path, const assetgen::Image& image) {
  std::vector<uint8_t> png = image.png();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) throw std::runtime_error("could not write " + path);
}

int usage() {
  std::fprintf(stderr, "usage: assetgen --out DIR --content DIR [--contact-sheet FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir, contentDir, sheetFile;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
      outDir = argv[++i];
    else if (std::strcmp(argv[i], "--content") == 0 && i + 1 < argc)
      contentDir = argv[++i];
    else if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc)
      sheetFile = argv[++i];
    else
      return usage();
  }
  if (outDir.empty() || contentDir.empty()) return usage();
  try {
    art::ArtSet set;
    art::drawBattle(set);
    art::drawEffects(set);
    art::drawSoldiers(set);
    art::drawDecor(set);
    art::drawScenes(set);
    art::drawPopups(set);
    art::makeParticles(set);
    art::makeSounds(set);
    const art::Content content = art::readContent(contentDir);
    art::buildScreenPackages(set, content);
    art::buildPanelPackages(set, content);
    art::buildMovieLibraries(set);
    art::buildSplashLayers(set);

    assetgen::OutputFolder out(outDir);
    writeStore(out, set.map, "map_atlas");
    writeStore(out, set.result, "result_atlas");
    writeStore(out, set.ribbons, "ribbon_atlas");
    for (const auto& file : set.files) out.write(file.path, file.bytes);
    for (const auto& package : set.packages)
      for (const auto& file : package.files())
        out.write("art_ios/1x/" + package.name() + "/" + file.path, file.bytes);
    for (const auto& [path, library] : set.libraries) out.write(path, library.archive());
    out.write("config.zip", configArchive(contentDir));

    if (!sheetFile.empty()) {
      std::vector<assetgen::SheetEntry> entries;
      addStoreToSheet(entries, set.map);
      addStoreToSheet(entries, set.result);
      addStoreToSheet(entries, set.ribbons);
      for (const auto& [name, img] : set.loosePictures) entries.push_back({name, &img});
      writePng(sheetFile, assetgen::contactSheet("assets", entries));
      // One sheet per package beside it: every picture of the package by symbol name.
      std::string stem = sheetFile.substr(0, sheetFile.rfind(".png"));
      for (const auto& package : set.packages) {
        std::vector<assetgen::SheetEntry> cells;
        for (const auto& pic : package.pictures()) cells.push_back({pic.name, &pic.image});
        writePng(stem + "-" + package.name() + ".png",
                 assetgen::contactSheet(package.name(), cells));
      }
    }
    out.commit();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
