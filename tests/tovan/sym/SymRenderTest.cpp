// Package symbols drawn on the real GPU and compared with golden images: a panel (images,
// a tint, a nine-slice image at two sizes, a shape image, a text field with a glow outline and
// an image with a glow) and a clip frame with a filter and the "add" blend mode.
#include <gtest/gtest.h>

#include <string>

#include "SymFixture.h"
#include "engine/core/RenderSupport.h"
#include "host/display/BitmapData.h"
#include "host/gpu/GpuContext.h"
#include "support/Golden.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace symtest {
namespace {

using engine::textures::Texture;
using host::display::BitmapData;

// The stage, the projection and the bitmap read back all use this size, so they have to change
// together, and the golden images with them.
constexpr int kW = 160, kH = 120;

// Derives from the engine fixture and not from SymTest, because it replaces the engine with one of
// its own size and needs patterned textures in place of plain ones.
class SymRenderTest : public testsupport::EngineOnGpuTest {
 protected:
  void SetUp() override {
    EngineOnGpuTest::SetUp();
    if (HasFatalFailure()) return;
    // The base fixture has already set up an engine. It is stopped before a new surface and engine
    // take its place.
    stopEngine();
    surface = host::make<host::display::GpuSurface>();
    engine =
        host::make<engine::core::Engine>(surface, host::geom::Rectangle(0, 0, kW, kH), "standard");
    // The loop has to turn once before the context is checked; the lines that follow depend on a
    // valid context.
    host::runtime::RunLoop::runFrame();
    ASSERT_TRUE(engine->contextValid());
    engine->stage()->setStageWidth(kW);
    engine->stage()->setStageHeight(kH);
    engine->stage()->setColor(0x303030);
    support = host::make<engine::core::RenderSupport>();
    tovan::resetForTests();
    root = host::make<engine::display::Sprite>();
    engine->stage()->addChild(root);
    Sym::init(root);
    assets = host::make<engine::utils::AssetManager>();
    // A framed box: a 6-pixel yellow border around a blue centre.
    assets->addTexture("s9_box", patterned(30, 30, [](int x, int y) {
                         // Columns and rows 0 to 5 and 24 to 29 are border, which leaves an
                         // 18-pixel centre. This matches the grid [6, 6, 18, 18] in the package,
                         // so a wrongly cut slice shows as stretched yellow.
                         return x < 6 || y < 6 || x >= 24 || y >= 24 ? 0xFFFFD000 : 0xFF2040C0;
                       }));
    // Four quadrants: red, green, blue, white.
    assets->addTexture("img_quad", patterned(16, 16, [](int x, int y) {
                         const uint32_t c[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
                         // The lower half adds 2 and the right half adds 1. The pixel (12, 3)
                         // gives index 1, green, and (3, 12) gives index 2, blue.
                         return c[(y >= 8 ? 2 : 0) + (x >= 8 ? 1 : 0)];
                       }));
    assets->addTexture("shape_check", patterned(4, 4, [](int x, int y) {
                         // Makes 2-pixel squares: (0, 0) lies in both low halves and is white, (3,
                         // 0) in only one and is black.
                         return (x < 2) == (y < 2) ? 0xFFFFFFFF : 0xFF000000;
                       }));
    engine->start();
  }
  void TearDown() override {
    // The render support and the textures are released while the engine still exists; the base
    // class takes that down last. The null checks cover a SetUp that stopped early.
    if (support) support->dispose();
    support = nullptr;
    if (assets) assets->purge();
    assets = nullptr;
    root = nullptr;
    tovan::resetForTests();
    EngineOnGpuTest::TearDown();
  }

  template <class F>
  static host::Ref<Texture> patterned(int w, int h, F&& colour) {
    auto bitmap = host::make<BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) bitmap->setPixel32(x, y, colour(x, y));
    }
    return Texture::fromBitmapData(bitmap, false);
  }

  // Draws the stage once outside the engine's own loop and returns the pixels. The target,
  // projection and clear have to be set before rendering, since the support starts a fresh frame
  // here.
  host::Ref<BitmapData> draw() {
    auto stage = engine->stage();
    support->nextFrame();
    support->setRenderTarget(nullptr);
    support->setProjectionMatrix(0, 0, kW, kH, kW, kH, &stage->cameraPosition());
    engine::core::RenderSupport::clear(stage->color(), 1.0);
    stage->render(*support, 1.0);
    // Quads are collected in batches, so the last batch has to be flushed before the pixels are
    // read back, or it would be missing from the bitmap.
    support->finishQuadBatch();
    auto bitmap = host::make<BitmapData>(kW, kH, false);
    engine->context()->drawToBitmapData(bitmap);
    return bitmap;
  }

  host::Ref<engine::core::RenderSupport> support;
  host::Ref<engine::display::Sprite> root;
  host::Ref<engine::utils::AssetManager> assets;
};

TEST_F(SymRenderTest, Panel) {
  auto sym = host::make<Sym>(packJson(R"({
    "spr": {
      "spr_panel": [
        ["s9_box", "s9", 4, 4, 1, 1, 0, 0, 1, "wide", 100, 36, null, "normal"],
        ["s9_box", "s9", 110, 4, 1, 1, 0, 0, 1, "tall", 44, 70, null, "normal"],
        ["spr_tinted", "spr", 8, 46, 1, 1, 0, 0, 1, "tinted", null, null],
        ["img_quad", "img", 36, 46, 1.5, 1.5, 0, 0, 1, "plain", null, null],
        ["shape_check", "shapeImg", 4, 90, 1, 1, 0, 0, 1, "tiles", 60, 22, null, "normal"],
        ["", "text", 64, 44, 1, 1, 0, 0, 1, "title", 44, 24, "Verdana", 16777215, 16,
         "center", false, true, "OK", {"host.filters::GlowFilter": {"color": 16711680,
         "alpha": 1, "blurX": 4, "blurY": 4, "strength": 4}}, "normal"],
        ["img_quad", "img", 120, 88, 1, 1, 0, 0, 1, "glowing",
         {"host.filters::GlowFilter": {"blurX": 40, "blurY": 40, "color": 65535,
                                       "alpha": 1}}, "normal"]
      ],
      "spr_tinted": [["img_quad", "img", 0, 0, 1.5, 1.5, 0, 0, 1, "quad", null, null]]
    },
    "img": {"img_quad": [0, 0]},
    "shapeImg": {"shape_check": []},
    "s9": {"s9_box": [6, 6, 18, 18]}
  })"),
                             assets);
  auto panel = sym->createSprite("spr_panel");
  // The tint is set on the sprite and not on the image inside it, so the picture also shows
  // whether the colour reaches the children. "plain" is the same image untinted, for comparison.
  panel->getSprite("tinted")->setColor(0x00FFFF);
  root->addChild(panel);
  EXPECT_TRUE(testsupport::matchesGolden(*draw(), "tovan", "sym_panel", 6));
}

TEST_F(SymRenderTest, ClipFrameWithFilterAndAdd) {
  auto sym = host::make<Sym>(packJson(R"({
    "spr": {"spr_stage": [
      ["mc_fx", "mc", 40, 30, 2, 2, 0, 0, 1, "fx",
       {"host.filters::GlowFilter": {"blurX": 30, "blurY": 30, "color": 16776960, "alpha": 1}},
       "normal"]]},
    "mc": {"mc_fx": {
      "frames": [
        [["img_quad","img",0,0,2,2,0,0,1,"back",0,"normal"],
         ["img_quad","img",8,8,2,2,0,0,0.8,"front",1,"add"]],
        [["img_quad","img",16,0,2,2,45,45,1,"back",0,"normal"],
         ["img_quad","img",8,16,2,2,0,0,0.8,"front",1,"add"]]
      ],
      "labels": [], "objCount": {"img_quad": ["img", 2]}, "loop": true}},
    "img": {"img_quad": [0, 0]}
  })"),
                             assets, 60);
  auto holder = sym->createSprite("spr_stage");
  root->addChild(holder);
  // Lets the clip play through its first frames inside the sprite, which also shows that a nested
  // clip is driven by the package.
  host::runtime::RunLoop::runFrames(2);
  auto clip = holder->getMovie("fx");
  ASSERT_NE(clip, nullptr);
  // Pins the clip to frame 1, the one with the skewed "back" image, so the picture does not depend
  // on how many ticks have run.
  clip->gotoAndStop(host::Value(1));
  EXPECT_EQ(clip->getChildByName("front")->blendMode(), "add");
  EXPECT_TRUE(testsupport::matchesGolden(*draw(), "tovan", "sym_clip_frame", 6));
}

}  // namespace
}  // namespace symtest
