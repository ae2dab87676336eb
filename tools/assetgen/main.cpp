// assetgen: draws the game's art, makes its sounds and particle configurations, and writes
// them under the application folder's assets/ in the formats the game loads.
//
//   assetgen --out DIR [--contact-sheet FILE]
//
// DIR is replaced whole, only when everything was made; on any error it is left as it was
// and the status is 1.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "art/Art.h"
#include "assetgen/Atlas.h"
#include "assetgen/ContactSheet.h"
#include "assetgen/OutputFolder.h"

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

int usage() {
  std::fprintf(stderr, "usage: assetgen --out DIR [--contact-sheet FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir, sheetFile;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
      outDir = argv[++i];
    else if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc)
      sheetFile = argv[++i];
    else
      return usage();
  }
  if (outDir.empty()) return usage();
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

    assetgen::OutputFolder out(outDir);
    writeStore(out, set.map, "map_atlas");
    writeStore(out, set.result, "result_atlas");
    writeStore(out, set.ribbons, "ribbon_atlas");
    for (const auto& file : set.files) out.write(file.path, file.bytes);

    if (!sheetFile.empty()) {
      std::vector<assetgen::SheetEntry> entries;
      addStoreToSheet(entries, set.map);
      addStoreToSheet(entries, set.result);
      addStoreToSheet(entries, set.ribbons);
      for (const auto& [name, img] : set.loosePictures) entries.push_back({name, &img});
      assetgen::Image sheet = assetgen::contactSheet("assets", entries);
      std::vector<uint8_t> png = sheet.png();
      std::FILE* f = std::fopen(sheetFile.c_str(), "wb");
      if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size() || std::fclose(f) != 0)
        throw std::runtime_error("could not write " + sheetFile);
    }
    out.commit();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
