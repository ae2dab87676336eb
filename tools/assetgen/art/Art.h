#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "assetgen/Image.h"
#include "assetgen/MovieLibrary.h"
#include "assetgen/PackageBuilder.h"
#include "assetgen/Paint.h"
#include "assetgen/TextureStore.h"

namespace art {

using assetgen::Color;
using assetgen::Image;

// Everything one run makes: three texture stores packed into atlases, and loose files
// (full-screen pictures, sounds, particle configurations) with their paths under assets/.
struct ArtSet {
  assetgen::TextureStore map{"art_ios/map"};
  assetgen::TextureStore result{"ani/result"};
  assetgen::TextureStore ribbons{"ani/newChapterPopup"};
  struct File {
    std::string path;
    std::vector<uint8_t> bytes;
  };
  std::vector<File> files;
  // Symbol packages, each written to art_ios/1x/<name>/.
  std::vector<assetgen::PackageBuilder> packages;
  // Timeline-movie libraries with the archive path each is written to.
  std::vector<std::pair<std::string, assetgen::MovieLibrary>> libraries;
  // Loose pictures also shown on the contact sheet.
  std::vector<std::pair<std::string, Image>> loosePictures;

  void addFile(std::string path, std::vector<uint8_t> bytes) {
    files.push_back({std::move(path), std::move(bytes)});
  }
  void addFile(std::string path, const std::string& text) {
    files.push_back({std::move(path), std::vector<uint8_t>(text.begin(), text.end())});
  }
};

// The shared palette: a bright fantasy daylight, one hue per element.
namespace palette {
inline const Color purple = assetgen::hex(0x9b5de5);
inline const Color red = assetgen::hex(0xf0474c);
inline const Color green = assetgen::hex(0x4ccf6a);
inline const Color white = assetgen::hex(0xe8eef8);
inline const Color gold = assetgen::hex(0xf7c548);
inline const Color wood = assetgen::hex(0xb5773d);
inline const Color stone = assetgen::hex(0x9aa0ab);
inline const Color iron = assetgen::hex(0x6f7d8c);
inline const Color grass = assetgen::hex(0x7cc45c);
inline const Color sky = assetgen::hex(0x8fd3f5);
inline const Color water = assetgen::hex(0x4fb3e8);
inline const Color fire = assetgen::hex(0xff8a2a);
inline const Color ice = assetgen::hex(0xbfe8ff);
inline const Color night = assetgen::hex(0x2a2350);
inline const Color skin = assetgen::hex(0xf2c49b);
}  // namespace palette

// What the art takes from the authored content: the chapter titles (the strip's name
// images), the speakers of the talks (portrait frames) and the chests' lists (the chest
// popup's width).
struct Content {
  std::vector<std::string> chapterNames;  // chapters 1-7 in order
  int highestSpeaker = 1;                 // largest "npc" of the talk table
  size_t longestChest = 0;                // most skills in one chest
};
// Reads content/tables; throws naming the file when a table is missing or unreadable.
Content readContent(const std::string& contentDir);

// The element colour of skill type 8-11.
Color elementColor(int type);

// The shop's 90 x 90 picture of a good by its icon number (skills 3001-3061, stamina 3801,
// premium currency 3901); the battle's skill bar shows the same pictures.
Image goodIcon(int id);
// The horde's chief as a bust for the talk box, in the enemies' style.
Image hordeChiefPortrait();
void drawBattle(ArtSet& set);    // grid, fences, barriers, battle UI textures, icons, missiles
void drawEffects(ArtSet& set);   // bombs, whirlwind, hit flash, auras, glows, ghost, smoke
void drawSoldiers(ArtSet& set);  // every soldier's walk, attack and special frames
void drawDecor(ArtSet& set);   // birds, flames, butterflies, waterfall, ripples, flag, lava, marks
void drawScenes(ArtSet& set);  // backgrounds, front pictures, battle strip, tutorial, splash
void drawPopups(ArtSet& set);  // result star-burst, new-chapter ribbons
void makeSounds(ArtSet& set);  // the fourteen sounds
void makeParticles(ArtSet& set);  // particle configurations with their textures
void buildScreenPackages(ArtSet& set, const Content& content);  // compoents, effect, maps
void buildPanelPackages(ArtSet& set, const Content& content);   // the popups' packages
void buildMovieLibraries(ArtSet& set);  // battle, fontEffect and star archives
void buildSplashLayers(ArtSet& set);    // the parts of the native loading screen

}  // namespace art
