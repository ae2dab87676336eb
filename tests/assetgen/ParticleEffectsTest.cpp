// The two particle effects as the battle shows them: the generated configurations and
// textures run in the engine's configured particle system over a chapter background on the
// real GPU, at the stage's full size. The frame is saved beside the build's assets
// (particles.png) for a look; the test checks that each effect lights its own area in its
// own hue.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "engine/core/RenderSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Stage.h"
#include "engine/textures/Texture.h"
#include "extend/particlesystem/ConfigParticleSystem.h"
#include "host/core/Math.h"
#include "host/core/XML.h"
#include "host/display/BitmapData.h"
#include "host/display/LoaderDecoding.h"
#include "host/gpu/GpuContext.h"
#include "support/EngineOnGpu.h"

namespace {

using assetgen_tests::kAssets;
using assetgen_tests::readBytes;

namespace fs = std::filesystem;
using engine::textures::Texture;
using extend::particlesystem::ConfigParticleSystem;
using host::Ref;

constexpr int kStageW = 640, kStageH = 1136;

Ref<Texture> textureFrom(const fs::path& file) {
  std::vector<uint8_t> bytes = readBytes(file);
  host::display::DecodedImage img = host::display::decodeImage(bytes);
  EXPECT_TRUE(img.ok()) << file << ": " << img.error;
  auto bitmap = host::make<host::display::BitmapData>(img.width, img.height, true, 0);
  std::copy(img.argb.begin(), img.argb.end(), bitmap->pixels().begin());
  return Texture::fromBitmapData(bitmap, false);
}

Ref<ConfigParticleSystem> effect(const std::string& name) {
  std::string text;
  for (uint8_t b : readBytes(kAssets / "ptc" / (name + ".ptc"))) text += static_cast<char>(b);
  return host::make<ConfigParticleSystem>(*host::XML::parse(text),
                                          textureFrom(kAssets / "ptc" / (name + ".png")));
}

class ParticleEffects : public testsupport::EngineOnGpuTest {
 protected:
  void SetUp() override {
    EngineOnGpuTest::SetUp();
    if (HasFatalFailure()) return;
    stopEngine();  // this test draws the whole stage, 640 x 1136
    surface = host::make<host::display::GpuSurface>();
    engine = host::make<engine::core::Engine>(
        surface, host::geom::Rectangle(0, 0, kStageW, kStageH), "standard");
    host::runtime::RunLoop::runFrame();
    ASSERT_TRUE(engine->contextValid());
    support = host::make<engine::core::RenderSupport>();
  }
  void TearDown() override {
    if (support) support->dispose();
    support = nullptr;
    EngineOnGpuTest::TearDown();
  }

  Ref<host::display::BitmapData> draw() {
    auto stage = engine->stage();
    support->nextFrame();
    support->setRenderTarget(nullptr);
    support->setProjectionMatrix(0, 0, kStageW, kStageH, kStageW, kStageH,
                                 &stage->cameraPosition());
    engine::core::RenderSupport::clear(0, 1.0);
    stage->render(*support, 1.0);
    support->finishQuadBatch();
    auto bitmap = host::make<host::display::BitmapData>(kStageW, kStageH, false);
    engine->context()->drawToBitmapData(bitmap);
    return bitmap;
  }

  Ref<engine::core::RenderSupport> support;
};

// Pixels of the band y0..y1 where the channel (16 red, 8 green, 0 blue) is brighter than
// before by more than 40.
int lit(const host::display::BitmapData& after, const host::display::BitmapData& before, int y0,
        int y1, int shift) {
  int count = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = 0; x < kStageW; x += 2) {
      int a = (after.getPixel32(x, y) >> shift) & 255, b = (before.getPixel32(x, y) >> shift) & 255;
      count += a > b + 40;
    }
  return count;
}

TEST_F(ParticleEffects, RepairAndChargeLightTheirAreas) {
  host::Math::seed(7);
  auto stage = engine->stage();
  stage->addChild(host::make<engine::display::Image>(textureFrom(kAssets / "extra/001_Bg.jpg")));
  auto strip = host::make<engine::display::Image>(textureFrom(kAssets / "extra/Ui_Battle.png"));
  strip->setY(552 - strip->height() / 2);
  stage->addChild(strip);
  Ref<host::display::BitmapData> before = draw();

  Ref<ConfigParticleSystem> fix = effect("fixwall"), charge = effect("chongneng");
  fix->setEmitterX(320);  // the skill bar's middle, on the fence line
  fix->setEmitterY(552);
  charge->setEmitterX(320);
  charge->setEmitterY(1136 - 104);  // above the skill bar
  stage->addChild(fix);
  stage->addChild(charge);
  fix->start(1.5);
  charge->start(2);
  for (int step = 0; step < 24; ++step) {  // 0.8 s at 30 frames a second
    fix->advanceTime(1.0 / 30);
    charge->advanceTime(1.0 / 30);
  }
  Ref<host::display::BitmapData> after = draw();
  after->savePng((kAssets.parent_path().parent_path() / "particles.png").string());

  // repair: green motes along the fence line, above the board
  EXPECT_GT(lit(*after, *before, 420, 570, 8), 400);
  EXPECT_LT(lit(*after, *before, 0, 300, 8), 50);
  // charge: blue streams rising over the board from the skill bar
  EXPECT_GT(lit(*after, *before, 700, 1030, 0), 1500);
}

}  // namespace
