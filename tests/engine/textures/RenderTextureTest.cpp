// Render textures on the real GPU: what stays between drawings, clearing, bundles, sizes and
// disposal while drawing.
#include <gtest/gtest.h>

#include "../display/RenderTestSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/textures/ConcreteTexture.h"
#include "engine/textures/RenderTexture.h"
#include "host/core/Error.h"
#include "host/core/Function.h"

namespace {

using engine::display::Image;
using engine::display::Quad;
using engine::textures::RenderTexture;
using host::Ref;

class RenderTextureTest : public rendertest::RenderTest {
 protected:
  // The buffer optimisation is a static setting that would outlive the test that switches it on,
  // so the reset runs after every test, while the engine still exists.
  void TearDown() override {
    RenderTexture::resetForTests();
    RenderTest::TearDown();
  }

  // Callers pass the result on with get(). The temporary reference lives until the end of that
  // statement, long enough for a draw call but not for keeping the pointer.
  static Ref<Quad> quadAt(double x, double y, double w, double h, uint32_t color) {
    auto quad = host::make<Quad>(w, h, color);
    quad->setX(x);
    quad->setY(y);
    return quad;
  }

  // The image only samples the texture when the stage is rendered, so a test must capture the
  // frame before it disposes the texture.
  void show(const Ref<RenderTexture>& texture, double x, double y) {
    auto image = host::make<Image>(texture);
    image->setX(x);
    image->setY(y);
    stage->addChild(image);
  }

  // Red left half, then blue right half, in two separate drawings.
  static void drawHalves(RenderTexture& texture) {
    // Whether red survives the second call shows if the texture keeps earlier content: pixel (8,
    // 8) lies in the red half and (24, 8) in the blue one.
    texture.draw(quadAt(0, 0, 16, 32, 0xFF0000).get());
    texture.draw(quadAt(16, 0, 16, 32, 0x0000FF).get());
  }

  // Captured pixels are ARGB with full alpha, while quads take colours without alpha. kStage is
  // the background seen through transparent parts of a texture.
  static constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;
  static constexpr uint32_t kStage = 0xFF202020;
};

TEST_F(RenderTextureTest, PersistentKeepsEveryDrawingAndNonPersistentOnlyTheLast) {
  auto persistent = host::make<RenderTexture>(32, 32);
  auto single = host::make<RenderTexture>(32, 32, false);
  EXPECT_TRUE(persistent->isDoubleBuffered());
  EXPECT_FALSE(single->isDoubleBuffered());
  drawHalves(*persistent);
  drawHalves(*single);
  show(persistent, 0, 0);
  // Offset by 32, so frame pixel (40, 40) is pixel (8, 8) of this texture and (56, 40) is (24, 8).
  show(single, 32, 32);

  auto frame = renderAndCapture();
  EXPECT_EQ(frame->getPixel32(8, 8), kRed);
  EXPECT_EQ(frame->getPixel32(24, 8), kBlue);
  EXPECT_EQ(frame->getPixel32(40, 40), kStage);  // the first drawing is gone
  EXPECT_EQ(frame->getPixel32(56, 40), kBlue);
  EXPECT_TRUE(matches(*frame, "render_texture_persistence"));
  persistent->dispose();
  single->dispose();
}

TEST_F(RenderTextureTest, ClearedColourStaysUnderTheNextDrawing) {
  auto texture = host::make<RenderTexture>(32, 32);
  // The quad covers only the left 16 columns, so the right half must still show the clear colour
  // after the drawing.
  texture->clear(0x00FF00, 1.0);
  texture->draw(quadAt(0, 0, 16, 32, 0xFF0000).get());
  show(texture, 0, 0);
  auto frame = renderAndCapture();
  EXPECT_EQ(frame->getPixel32(8, 8), kRed);
  EXPECT_EQ(frame->getPixel32(24, 8), kGreen);
  texture->dispose();
}

TEST_F(RenderTextureTest, SingleBufferKeepsContentWhereTargetsNeedNoClear) {
  // Has to come before the texture is made, since the number of buffers is already settled when
  // the constructor returns. The texture is persistent by default, yet gets one buffer and must
  // still keep both halves.
  RenderTexture::setOptimizePersistentBuffers(true);
  auto texture = host::make<RenderTexture>(32, 32);
  EXPECT_FALSE(texture->isDoubleBuffered());
  drawHalves(*texture);
  show(texture, 0, 0);
  auto frame = renderAndCapture();
  EXPECT_EQ(frame->getPixel32(8, 8), kRed);
  EXPECT_EQ(frame->getPixel32(24, 8), kBlue);
  texture->dispose();
}

TEST_F(RenderTextureTest, BundleClearsOnceAndDrawsEveryObject) {
  auto texture = host::make<RenderTexture>(32, 32, false);
  Ref<RenderTexture> held = texture;
  // The recorder has counted since the engine started, so only the difference tells what the
  // bundle did.
  const int clearsBefore = recorder->count("clear");
  // The texture is not persistent, so two separate drawings would leave only blue. Inside the
  // bundle they share a single clear and both halves stay.
  texture->drawBundled(host::Function([held] { drawHalves(*held); }));
  EXPECT_EQ(recorder->count("clear") - clearsBefore, 1);
  show(texture, 0, 0);
  auto frame = renderAndCapture();
  EXPECT_EQ(frame->getPixel32(8, 8), kRed);
  EXPECT_EQ(frame->getPixel32(24, 8), kBlue);
  texture->dispose();
}

TEST_F(RenderTextureTest, BlockThatThrowsLeavesTheTextureUsable) {
  auto texture = host::make<RenderTexture>(32, 32, false);
  EXPECT_THROW(texture->drawBundled(host::Function([] { throw host::Error("in the block"); })),
               host::Error);
  // Both checks come before the next drawing, which would set up its own state: an exception must
  // not leave clip rectangles on the stack or the texture as the current render target.
  EXPECT_EQ(texture->support().clipRectStackSize(), 0);
  EXPECT_EQ(texture->support().renderTarget(), nullptr);
  texture->draw(quadAt(0, 0, 32, 32, 0x0000FF).get());
  show(texture, 0, 0);
  EXPECT_EQ(renderAndCapture()->getPixel32(8, 8), kBlue);
  texture->dispose();
}

TEST_F(RenderTextureTest, NullObjectIsIgnored) {
  auto texture = host::make<RenderTexture>(32, 32);
  const size_t callsBefore = recorder->calls().size();
  texture->draw(nullptr);
  // The whole call list is compared, not just draws: a null object must not even cause a clear or
  // a change of target.
  EXPECT_EQ(recorder->calls().size(), callsBefore);
  texture->dispose();
}

TEST_F(RenderTextureTest, DisposedWhileDrawnIntoReleasesEveryTexture) {
  const int texturesBefore = liveTextures();
  auto texture = host::make<RenderTexture>(32, 32);
  // A persistent texture with double buffering holds two GPU textures, and both have to be
  // released below.
  EXPECT_EQ(liveTextures(), texturesBefore + 2);
  Ref<RenderTexture> held = texture;
  // Disposal falls between two drawings of one bundle, while the texture is the current target.
  // The second drawing must be harmless, and the count is checked once the bundle has ended, so no
  // buffer may be left over or made anew.
  texture->drawBundled(host::Function([held] {
    held->draw(quadAt(0, 0, 32, 32, 0xFF0000).get());
    held->dispose();
    held->draw(quadAt(0, 0, 32, 32, 0x0000FF).get());
  }));
  EXPECT_EQ(liveTextures(), texturesBefore);
  // Drawing into it or clearing it afterwards does nothing.
  texture->draw(quadAt(0, 0, 32, 32, 0xFF0000).get());
  texture->clear(0xFFFFFF, 1.0);
  EXPECT_EQ(liveTextures(), texturesBefore);
  // A full frame afterwards shows that the engine can still render once its target has been
  // disposed.
  renderFrame();
}

TEST_F(RenderTextureTest, ConstrainedProfileUsesPowerOfTwoSizes) {
  startEngine("baselineConstrained");
  auto texture = host::make<RenderTexture>(100, 50, true, 1);
  // Each side is rounded up to the next power of two, 100 to 128 and 50 to 64, while width and
  // height keep the requested size. The explicit scale of 1 makes points and pixels equal.
  EXPECT_EQ(texture->root()->nativeWidth(), 128);
  EXPECT_EQ(texture->root()->nativeHeight(), 64);
  EXPECT_EQ(texture->width(), 100);
  EXPECT_EQ(texture->height(), 50);
  EXPECT_FALSE(RenderTexture::supportsNonPotDimensions());
  texture->dispose();
}

}  // namespace
