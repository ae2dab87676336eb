// The asset set generated for this build tree: every name the game looks up is there,
// each animation's prefix selects exactly its frames in order, sizes are those the game
// places the pictures by, and the same source gives the same bytes.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "assetgen/Catalog.h"

namespace fs = std::filesystem;
namespace cat = assetgen::catalog;

namespace {

using assetgen_tests::kAssets;
using assetgen_tests::readFile;

// Picture size in pixels. Both readers below answer 0 by 0 for bytes they can't interpret, so a
// broken picture fails the size expectations of its caller.
struct Size {
  int width = 0, height = 0;
};

// Reads the size from the header without decoding the picture. A PNG has an 8-byte signature, then
// the length and type of the IHDR chunk, which puts the width at byte 16 and the height at byte
// 20. Hence the minimum of 24 bytes.
Size pngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {};
  auto be32 = [&](size_t at) {
    // Plain char may be signed, so a byte such as 0x80 would spread ones over the higher bits
    // without the cast. The bytes 00 00 02 80 give 2 * 256 + 128 = 640.
    return static_cast<int>(static_cast<unsigned char>(bytes[at]) << 24 |
                            static_cast<unsigned char>(bytes[at + 1]) << 16 |
                            static_cast<unsigned char>(bytes[at + 2]) << 8 |
                            static_cast<unsigned char>(bytes[at + 3]));
  };
  return {be32(16), be32(20)};
}

// Walks the JPEG's segments from marker to marker until it meets a frame header, which holds the
// size.
Size jpegSize(const std::string& b) {
  auto u8 = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
  // The first two bytes are the start-of-image marker, which has no length field.
  size_t i = 2;
  // The furthest byte read in a round is i + 8, which this bound covers. A byte other than 0xff
  // where a marker is due ends the walk.
  while (i + 9 < b.size() && u8(i) == 0xff) {
    const int marker = u8(i + 1);
    const size_t len = u8(i + 2) << 8 | u8(i + 3);
    // 0xc0 is a baseline and 0xc2 a progressive frame header. After the length comes one byte of
    // sample precision, then the height and after it the width, so the two are read in reverse
    // order here.
    if (marker == 0xc0 || marker == 0xc2)
      return {static_cast<int>(u8(i + 7) << 8 | u8(i + 8)),
              static_cast<int>(u8(i + 5) << 8 | u8(i + 6))};
    // The stored length counts its own two bytes but not the marker's. A segment at 2 with length
    // 16 is followed by the next marker at 20.
    i += 2 + len;
  }
  return {};
}

// One texture store as the game's asset manager sees it: every sub-texture of the folder's
// atlases with its untrimmed size.
struct Store {
  // Keyed by name across all atlases of the folder. The map's byte order differs from the order
  // withPrefix answers in.
  std::map<std::string, Size> textures;

  // Reads the .xml files directly in the folder, not those in subfolders. Problems are reported
  // with EXPECT, since ASSERT's return statement can't be used in a constructor, and reading goes
  // on after them.
  explicit Store(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() != ".xml") continue;
      pugi::xml_document doc;
      EXPECT_TRUE(doc.load_file(entry.path().c_str())) << entry.path();
      pugi::xml_node root = doc.child("TextureAtlas");
      EXPECT_TRUE(root) << entry.path();
      // The image path is taken relative to the atlas's folder. An unreadable header gives width
      // 0, which fails the next check and then the bounds check of the sub-textures.
      const Size page = pngSize(readFile(folder / root.attribute("imagePath").value()));
      EXPECT_GT(page.width, 0) << "atlas image of " << entry.path();
      EXPECT_LE(page.width, 2048);
      EXPECT_LE(page.height, 2048);
      for (pugi::xml_node n : root.children("SubTexture")) {
        const std::string name = n.attribute("name").value();
        const int x = n.attribute("x").as_int(), y = n.attribute("y").as_int();
        const int w = n.attribute("width").as_int(), h = n.attribute("height").as_int();
        // A region may touch the edge: on a page 1024 wide, x 944 with width 80 ends at 1024 and
        // passes, while x 945 fails.
        EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= page.width &&
                    y + h <= page.height)
            << name << " lies outside its atlas image";
        // A sub-texture without a frame was not trimmed, so its own region is its full size. A
        // missing attribute reads as 0 and leaves this value in place; a region of 60 by 70 with a
        // frame of 80 by 80 counts as 80 by 80.
        Size full{w, h};
        if (n.attribute("frameWidth").as_int() > 0)
          full = {n.attribute("frameWidth").as_int(), n.attribute("frameHeight").as_int()};
        // emplace keeps the first entry and answers false for a repeated name, so duplicates are
        // caught within one atlas and between two.
        EXPECT_TRUE(textures.emplace(name, full).second) << name << " appears twice";
      }
    }
  }

  // What the game's getTextures(prefix) returns: the names with the prefix, sorted
  // without regard to letter case.
  std::vector<std::string> withPrefix(const std::string& prefix) const {
    // The prefix itself is matched with regard to case; just the sort ignores it. A name equal to
    // the whole prefix is selected too.
    std::vector<std::string> out;
    for (const auto& [name, size] : textures)
      if (name.compare(0, prefix.size(), prefix) == 0) out.push_back(name);
    // The names are taken by value, so lowering them here leaves the stored ones as they are.
    // tolower needs the cast because a negative char is outside its domain.
    std::sort(out.begin(), out.end(), [](std::string a, std::string b) {
      for (auto* s : {&a, &b})
        for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return a < b;
    });
    return out;
  }
};

// The animation's frames must be exactly prefix + 01, 02, ... in that order, so no other
// texture of the store shares the prefix; answers the frame count.
size_t expectFrames(const Store& store, const std::string& prefix, size_t minFrames) {
  std::vector<std::string> names = store.withPrefix(prefix);
  EXPECT_GE(names.size(), minFrames) << "animation " << prefix;
  // Numbers have at least two digits, so "ghost" expects "ghost01", "ghost02" and so on. This
  // holds up to 99 frames: a name ending in 100 would sort between 10 and 11 and fail.
  for (size_t i = 0; i < names.size(); ++i) {
    char expected[24];
    std::snprintf(expected, sizeof expected, "%02zu", i + 1);
    EXPECT_EQ(names[i], prefix + expected) << "prefix " << prefix << " selects " << names[i];
  }
  // Frames are compared by untrimmed size, so they may be trimmed differently in the atlas and
  // still agree. The guard is needed because front() of an empty list is undefined.
  if (!names.empty()) {
    const Size first = store.textures.at(names.front());
    for (const std::string& n : names) {
      EXPECT_EQ(store.textures.at(n).width, first.width) << n;
      EXPECT_EQ(store.textures.at(n).height, first.height) << n;
    }
  }
  return names.size();
}

// Built on first use and shared by the tests of this process. Faults in the map atlases are
// therefore reported under whichever test calls it first.
const Store& mapStore() {
  static const Store store(kAssets / "art_ios/map");
  return store;
}

}  // namespace

TEST(GeneratedAssets, SharedTexturesHaveTheirNamesAndSizes) {
  const Store& map = mapStore();
  struct Named {
    std::string name;
    int width, height;  // 0: any
  };
  std::vector<Named> expected = {{"Sp_KuangTiXuanZhong", 0, 0},
                                 {"ZhanDouMiaoZhunTiao", 80, 552},
                                 {"s001", 0, 0},
                                 {"s002", 0, 0},
                                 {"LiuGuang_XiaoChu", 0, 0},
                                 {"lock", 80, 80},
                                 {"black", 80, 80},
                                 {"GuangHuan_XiaoChu", 0, 0},
                                 {"GuangQuan_XiaoChu", 0, 0},
                                 {"KuLou", 0, 0},
                                 {"XueHua", 0, 0}};
  for (int level = 1; level <= 4; ++level)
    expected.push_back({"stump0" + std::to_string(level), 0, 0});
  for (int type = cat::kFirstElementType; type <= cat::kLastElementType; ++type) {
    // An element's skill icon number is shared by its hero picture, which has a fixed size, and
    // its bullet, which may have any.
    const std::string icon = std::to_string(cat::skillIcon(type));
    expected.push_back({"hero" + icon, 80, 80});
    expected.push_back({"bullet" + icon, 0, 0});
  }
  for (int id : cat::shopIcons()) expected.push_back({"shop" + std::to_string(id), 0, 0});
  for (int id : {3001, 3011, 3021, 3031, 3041, 3051, 3801, 3901})  // flip cards, daily rewards
    expected.push_back({"shop" + std::to_string(id), 0, 0});
  for (int asset : cat::blockAssets())
    expected.push_back({"block" + std::to_string(asset), 80, 80});
  for (const cat::Soldier& s : cat::soldiers()) {
    if (!s.missile.empty()) expected.push_back({s.missile, 0, 0});
    expected.push_back({s.sourceId + "101", s.frameSize, s.frameSize});  // handbook picture
  }
  for (const Named& n : expected) {
    SCOPED_TRACE(n.name);
    auto it = map.textures.find(n.name);
    // ASSERT is needed because the iterator is dereferenced below. It also ends the test at the
    // first missing name.
    ASSERT_NE(it, map.textures.end()) << "missing texture " << n.name;
    if (n.width) {
      EXPECT_EQ(it->second.width, n.width);
    }
    if (n.height) {
      EXPECT_EQ(it->second.height, n.height);
    }
  }
}

TEST(GeneratedAssets, AnimationsSelectExactlyTheirFramesInOrder) {
  const Store& map = mapStore();
  struct Animation {
    std::string prefix;
    size_t minFrames;
  };
  // Prefixes match from the start of a name, so "001000" doesn't select the frames of
  // "niao2_001000". Likewise "bomb0" and "bomb1" are separate animations although they share their
  // letters.
  std::vector<Animation> animations = {
      {"smoke_00", 2},   {"bomb0", 2},          {"bomb1", 2},        {"wind0", 2},
      {"H_pg", 2},       {"fy00", 2},           {"sudu00", 2},       {"hpGlow", 2},
      {"atkGlow", 2},    {"ghost", 2},          {"001000", 2},       {"niao2_001000", 2},
      {"huoyan00", 2},   {"hudie01ani00", 2},   {"hudie02Ani00", 2}, {"hudie03Ani00", 2},
      {"PuBuAni000", 2}, {"ShuiWen02Ani00", 2}, {"QiZi00", 2},       {"yanjiangpao000", 2}};
  for (const Animation& a : animations) {
    SCOPED_TRACE(a.prefix);
    expectFrames(map, a.prefix, a.minFrames);
  }
  // the fence: exactly eight looks, intact to low, each followed by its hit look
  const std::string wall = "wall" + std::to_string(cat::kFenceIcon);
  // The minimum alone would let a ninth look pass, so the returned count is compared as well.
  EXPECT_EQ(expectFrames(map, wall, 8), 8u);
  EXPECT_EQ(map.textures.at(wall + "01").width, 80);
  // every enemy walks and strikes; lock throwers and jumpers have special frames
  for (const cat::Soldier& s : cat::soldiers()) {
    SCOPED_TRACE(s.sourceId);
    EXPECT_GE(expectFrames(map, s.sourceId + "1", 2), 2u);
    EXPECT_GE(expectFrames(map, s.sourceId + "2", 2), 2u);
    // The minimum of 0 lets the animation be absent. The comparison works both ways: kinds 3 and
    // 10 must have these frames, and any other kind must have none.
    EXPECT_EQ(expectFrames(map, s.sourceId + "3", 0) > 0, s.kind == 3 || s.kind == 10);
    EXPECT_EQ(map.textures.at(s.sourceId + "101").width, s.frameSize);
  }
  // A store of its own for each folder means that the prefix has to be unique just within that
  // folder.
  expectFrames(Store(kAssets / "ani/result"), "xxdh000", 2);
  expectFrames(Store(kAssets / "ani/newChapterPopup"), "caidai0000", 2);
}

TEST(GeneratedAssets, ContentNamesAllExist) {
  // The names the authored tables refer to, listed beside them.
  const fs::path list = fs::path(HK_SOURCE_DIR) / "content/textures.txt";
  if (!fs::exists(list)) GTEST_SKIP() << "no content/textures.txt in this tree";
  std::ifstream in(list);
  const Store& map = mapStore();
  for (std::string line; std::getline(in, line);) {
    // Strips trailing blanks and the carriage return of a CRLF file. On a blank line
    // find_last_not_of answers npos, and npos + 1 wraps to 0, so the whole line is erased and then
    // skipped.
    line.erase(line.find_last_not_of(" \t\r") + 1);
    if (line.empty() || line[0] == '#') continue;
    // One match is enough, so a line may hold a full texture name or the prefix of an animation.
    EXPECT_FALSE(map.withPrefix(line).empty()) << "content refers to " << line;
  }
}

TEST(GeneratedAssets, FullScreenPicturesCoverTheStage) {
  for (int chapter = 1; chapter <= 7; ++chapter) {
    char bg[32], front[32];
    // The chapter is padded to three digits, so chapter 1 reads "extra/001_Bg.jpg" and
    // "extra/001_front.png".
    std::snprintf(bg, sizeof bg, "extra/%03d_Bg.jpg", chapter);
    std::snprintf(front, sizeof front, "extra/%03d_front.png", chapter);
    SCOPED_TRACE(bg);
    const Size b = jpegSize(readFile(kAssets / bg)), f = pngSize(readFile(kAssets / front));
    EXPECT_EQ(b.width, 640);
    EXPECT_EQ(b.height, 1136);
    // The front picture lies over the battlefield only, down to the fence line: the grid
    // below it takes the touches.
    EXPECT_EQ(f.width, 640);
    EXPECT_EQ(f.height, 552);
  }
  const Size tutorial = jpegSize(readFile(kAssets / "extra/turorial_bg.jpg"));
  EXPECT_EQ(tutorial.width, 640);
  EXPECT_EQ(tutorial.height, 1136);
  EXPECT_EQ(pngSize(readFile(kAssets / "extra/Ui_Battle.png")).width, 640);
  for (const char* splash : {"splash/SplashScreenImg.png", "splash/SplashScreen.png"})
    EXPECT_EQ(pngSize(readFile(kAssets / splash)).width, 640) << splash;
}

TEST(GeneratedAssets, FourteenSoundsInLoadableFormats) {
  // file base names of the sound registry, in its order
  const char* names[] = {"music01",        "music02",   "music03", "bullet1",    "button",
                         "battle_lost_02", "winwinwin", "hit",     "skill_blow", "skill_heal",
                         "skill_wind",     "Hurt",      "winner",  "fullscreen"};
  // Base names without extension, compared as a whole at the end: a missing sound and an
  // additional one both fail, whatever order the folder is listed in.
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(kAssets / "sound")) {
    const std::string bytes = readFile(entry.path());
    const std::string ext = entry.path().extension();
    if (ext == ".wav") {
      EXPECT_EQ(bytes.substr(0, 4), "RIFF") << entry.path();
      // The format chunk has to follow the WAVE tag directly, because the sample rate is read at a
      // fixed position below.
      EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ") << entry.path();
      // 44 bytes is the usual header of a plain PCM file, so more than 1000 bytes must remain
      // beyond it.
      EXPECT_GT(bytes.size(), 44u + 1000u) << entry.path();
      // At the mixer's rate, so that loading them needs no resampling.
      ASSERT_GE(bytes.size(), 28u);
      const auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>(bytes[i])); };
      // The rate is stored with its lowest byte first: 44 AC 00 00 in hexadecimal is 0xAC44, or
      // 44100. The bytes are widened to unsigned 32 bits first, so the shift by 24 stays in range.
      EXPECT_EQ(byte(24) | byte(25) << 8 | byte(26) << 16 | byte(27) << 24, 44100u) << entry.path();
    } else {
      EXPECT_EQ(ext, ".mp3");
      ASSERT_GT(bytes.size(), 4u);
      // 0xff begins an MPEG frame header, so the file has to open with audio; one that opens with
      // an ID3 tag fails.
      EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xff) << entry.path();
    }
    found.insert(entry.path().stem());
  }
  EXPECT_EQ(found, std::set<std::string>(std::begin(names), std::end(names)));
  for (const char* music : {"music02", "music03"})  // long loops are compressed
    EXPECT_TRUE(fs::exists(kAssets / "sound" / (std::string(music) + ".mp3"))) << music;
}

TEST(GeneratedAssets, ParticleConfigurationsWithTheirTextures) {
  for (const char* name : {"fixwall", "chongneng"}) {
    SCOPED_TRACE(name);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kAssets / "ptc" / (std::string(name) + ".ptc")).c_str()));
    // Takes the root element whatever it is called. pugixml answers a missing child or attribute
    // with an empty handle that reads as 0, so an absent setting fails the checks below instead of
    // crashing.
    pugi::xml_node root = doc.first_child();
    EXPECT_GT(root.child("maxParticles").attribute("value").as_int(), 0);
    EXPECT_GT(root.child("particleLifeSpan").attribute("value").as_double(), 0);
    EXPECT_GT(root.child("duration").attribute("value").as_double(), 0);
    EXPECT_GT(pngSize(readFile(kAssets / "ptc" / (std::string(name) + ".png"))).width, 0);
  }
}

TEST(GeneratedAssets, TheSameSourceGivesTheSameBytesAndAFailedRunLeavesNothing) {
  // The process number keeps test runs going on at the same time out of each other's folder, and
  // remove_all clears what an earlier process with that number left.
  const fs::path root =
      fs::temp_directory_path() / ("assetgen_again_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string again = (root / "assets").string();
  // HK_SOURCE_DIR is a string literal joined to its neighbours at compile time. The single quotes
  // keep a path with spaces together in the shell.
  const std::string content = " --content '" HK_SOURCE_DIR "/content'";
  ASSERT_EQ(std::system((std::string(HK_ASSETGEN) + " --out '" + again + "'" + content).c_str()),
            0);
  const std::string manifest = readFile(kAssets / "manifest.txt");
  // The manifests are compared first, so the one list read below names the files of both trees.
  EXPECT_EQ(readFile(fs::path(again) / "manifest.txt"), manifest);
  size_t files = 0;
  std::istringstream lines(manifest);
  // Each entry is a path and a size separated by white space, so a path can't contain any. The
  // size is read just to reach the next path. EXPECT_TRUE on the comparison keeps binary contents
  // out of the failure message.
  for (std::string path, size; lines >> path >> size; ++files)
    EXPECT_TRUE(readFile(kAssets / path) == readFile(fs::path(again) / path)) << path;
  // Without a lower bound, an empty manifest would pass the loop above with nothing compared.
  EXPECT_GT(files, 30u);
  // The archive lies outside the folders walked below, so it is counted in advance. Adding
  // is_regular_file() counts 1 for a file and 0 for a folder.
  size_t onDisk = 1;  // the configuration archive, and everything in the generator's folders
  for (const char* folder : {"art_ios", "ani", "extra", "ptc", "sound", "splash", "zips"})
    for (const auto& entry : fs::recursive_directory_iterator(kAssets / folder))
      onDisk += entry.is_regular_file();
  EXPECT_EQ(onDisk, files) << "the manifest lists every file of the generator's folders";

  // a run that cannot write fails with status 1 and leaves no partial folder behind
  const fs::path blocked = root / "file";
  // A regular file stands where the output path needs a folder, so the generator can't create
  // anything beneath it.
  std::ofstream(blocked) << "x";
  const int status = std::system((std::string(HK_ASSETGEN) + " --out '" +
                                  (blocked / "assets").string() + "'" + content + " 2>/dev/null")
                                     .c_str());
  // std::system answers a wait status, not the exit code itself; WEXITSTATUS extracts the code.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(root)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  // "assets" comes from the successful run and "file" is the obstacle made above. Any partial or
  // temporary folder left beside them would appear as a further entry. Sorting is needed because
  // directory order is unspecified.
  EXPECT_EQ(left, (std::vector<std::string>{"assets", "file"}));
  fs::remove_all(root);
}
