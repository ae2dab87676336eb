// The generated asset set loaded as the game loads it: each folder through the engine's
// asset manager on the real GPU, then every name the game asks for is looked up the way
// the game does (textures by name, animations by prefix in the manager's order, sounds,
// particle configurations).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assetgen/Catalog.h"
#include "engine/textures/Texture.h"
#include "engine/utils/AssetManager.h"
#include "host/core/XML.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/filesystem/File.h"
#include "host/media/Sound.h"
#include "support/EngineOnGpu.h"

namespace {

namespace fs = std::filesystem;
namespace cat = assetgen::catalog;
using engine::utils::AssetManager;
using host::Ref;
using host::Value;

// Each test calls load for a folder and looks names up in the manager it returns. Folder arguments
// begin with "assets/" because SetUp makes the parent of HK_ASSETS_DIR the application folder, and
// TearDown clears that path again.
class GeneratedAssetsInTheEngine : public testsupport::EngineOnGpuTest {
 protected:
  void SetUp() override {
    EngineOnGpuTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be checked
    // here. GoogleTest then skips the test body but still runs TearDown.
    if (HasFatalFailure()) return;
    host::filesystem::ApplicationFolder::setPath(fs::path(HK_ASSETS_DIR).parent_path());
  }
  void TearDown() override {
    // Purge and release come before the base TearDown, while the GPU set-up that the textures were
    // loaded on still stands.
    for (auto& m : managers) m->purge();
    managers.clear();
    host::filesystem::ApplicationFolder::setPath({});
    EngineOnGpuTest::TearDown();
  }

  // One manager per folder, as the game keeps them; loads it to the end.
  Ref<AssetManager> load(const std::string& folder) {
    Ref<AssetManager> m = host::make<AssetManager>();
    m->setVerbose(false);
    m->enqueue(Value(host::make<host::filesystem::File>(folder)));
    // Written by the progress callback through a reference. It starts at 0 so that the loop below
    // runs until 1.0 is reported.
    double last = 0;
    m->loadQueue(host::Function([&last](double p) { last = p; }));
    // Loading moves on as the run loop's frames pass. The limit of 600 frames turns a stalled load
    // into a failed expectation instead of a hang.
    for (int frame = 0; frame < 600 && last < 1.0; ++frame) host::runtime::RunLoop::runFrame();
    EXPECT_EQ(last, 1.0) << folder << " did not finish loading";
    // The fixture keeps its own reference, so a caller may use the result as a temporary, as
    // expectFrames(*load(...)) does.
    managers.push_back(m);
    return m;
  }

  // getTextures(prefix) as the game calls it: the frames, in order, and nothing else.
  void expectFrames(const AssetManager& m, const std::string& prefix, size_t minFrames) {
    std::vector<std::string> names = m.getTextureNames(prefix);
    EXPECT_GE(names.size(), minFrames) << prefix;
    // Names are compared by position: for "bomb0" the first must be "bomb001" and the second
    // "bomb002". A gap, a foreign name or a wrong order therefore fails at the index where it
    // occurs.
    for (size_t i = 0; i < names.size(); ++i) {
      char n[24];
      std::snprintf(n, sizeof n, "%02zu", i + 1);
      EXPECT_EQ(names[i], prefix + n);
    }
    // The texture list must agree in length with the name list, so no name is left without its
    // entry.
    EXPECT_EQ(m.getTextures(prefix).size(), names.size());
  }

  std::vector<Ref<AssetManager>> managers;
};

TEST_F(GeneratedAssetsInTheEngine, EveryNameTheGameLooksUpIsThere) {
  Ref<AssetManager> map = load("assets/art_ios/map");
  std::vector<std::string> exact = {"Sp_KuangTiXuanZhong",
                                    "ZhanDouMiaoZhunTiao",
                                    "s001",
                                    "s002",
                                    "LiuGuang_XiaoChu",
                                    "lock",
                                    "black",
                                    "GuangHuan_XiaoChu",
                                    "GuangQuan_XiaoChu",
                                    "KuLou",
                                    "XueHua",
                                    "stump01",
                                    "stump02",
                                    "stump03",
                                    "stump04"};
  // Both ends of the element range are included, and one skill icon number names two textures, the
  // hero and its bullet.
  for (int type = cat::kFirstElementType; type <= cat::kLastElementType; ++type) {
    exact.push_back("hero" + std::to_string(cat::skillIcon(type)));
    exact.push_back("bullet" + std::to_string(cat::skillIcon(type)));
  }
  for (int id : cat::shopIcons()) exact.push_back("shop" + std::to_string(id));
  for (int a : cat::blockAssets()) exact.push_back("block" + std::to_string(a));
  for (const cat::Soldier& s : cat::soldiers()) {
    // An empty missile name means that this soldier has no such texture to look up.
    if (!s.missile.empty()) exact.push_back(s.missile);
    // This is frame 01 of the "1" animation, whose whole sequence is checked further down.
    exact.push_back(s.sourceId + "101");
  }
  for (const std::string& name : exact) EXPECT_NE(map->getTexture(name), nullptr) << name;
  EXPECT_EQ(map->getTexture("hero3081")->width(), 80);
  EXPECT_EQ(map->getTexture("ZhanDouMiaoZhunTiao")->height(), 552);

  for (const char* prefix :
       {"smoke_00",     "bomb0",        "bomb1",          "wind0",        "H_pg",
        "fy00",         "sudu00",       "hpGlow",         "atkGlow",      "ghost",
        "001000",       "niao2_001000", "huoyan00",       "hudie01ani00", "hudie02Ani00",
        "hudie03Ani00", "PuBuAni000",   "ShuiWen02Ani00", "QiZi00",       "yanjiangpao000"})
    expectFrames(*map, prefix, 2);
  // Just the count is checked here; the names and order of the fence frames are checked in
  // GeneratedAssetsTest.
  EXPECT_EQ(map->getTextures("wall" + std::to_string(cat::kFenceIcon)).size(), 8u);
  for (const cat::Soldier& s : cat::soldiers()) {
    expectFrames(*map, s.sourceId + "1", 2);
    expectFrames(*map, s.sourceId + "2", 2);
    if (s.special) expectFrames(*map, s.sourceId + "3", 2);
  }
  // These folders get managers of their own, so their prefixes compete with no texture of the map
  // folder.
  expectFrames(*load("assets/ani/result"), "xxdh000", 2);
  expectFrames(*load("assets/ani/newChapterPopup"), "caidai0000", 2);
}

TEST_F(GeneratedAssetsInTheEngine, SoundsAndParticleConfigurationsLoad) {
  Ref<AssetManager> sounds = load("assets/sound");
  for (const char* name :
       {"music01", "music02", "music03", "bullet1", "button", "battle_lost_02", "winwinwin", "hit",
        "skill_blow", "skill_heal", "skill_wind", "Hurt", "winner", "fullscreen"}) {
    // This must be an ASSERT, because the next line dereferences the sound.
    ASSERT_NE(sounds->getSound(name), nullptr) << name;
    EXPECT_GT(sounds->getSound(name)->length(), 50) << name;
  }
  Ref<AssetManager> ptc = load("assets/ptc");
  // One name finds two things, the XML of the .ptc file and the texture of the .png beside it.
  for (const char* name : {"fixwall", "chongneng"}) {
    EXPECT_NE(ptc->getXml(name), nullptr) << name;
    EXPECT_NE(ptc->getTexture(name), nullptr) << name;
  }
}

}  // namespace
