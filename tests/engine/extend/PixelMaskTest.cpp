// The pixel mask on the real GPU: content shown through a mask's alpha and its inverse, the
// frozen result of a static mask, sizes and errors, and the textures it releases.
#include <gtest/gtest.h>

#include "../display/RenderTestSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/filters/ColorMatrixFilter.h"
#include "engine/textures/RenderTexture.h"
#include "extend/PixelMaskDisplayObject.h"
#include "host/core/Error.h"

namespace {

using engine::display::Image;
using engine::display::Quad;
using extend::PixelMaskDisplayObject;
using host::Ref;

class PixelMaskTest : public rendertest::RenderTest {
 protected:
  // A container at (x, y) holding a 24 × 24 image, masked by a white quad whose alpha runs from
  // 1 at the left edge to 0 at the right.
  Ref<PixelMaskDisplayObject> maskedImageAt(double x, double y, bool inverted) {
    auto masked = host::make<PixelMaskDisplayObject>();
    masked->setX(x);
    masked->setY(y);
    masked->addChild(host::make<Image>(quadrantTexture(24, 24)));
    auto mask = host::make<Quad>(24, 24, 0xFFFFFF);
    mask->setVertexAlpha(1, 0.0);
    mask->setVertexAlpha(3, 0.0);
    masked->setInverted(inverted);
    masked->setMask(mask);
    stage->addChild(masked);
    return masked;
  }

  static int red(uint32_t pixel) { return int(pixel >> 16 & 0xFF); }
  static int green(uint32_t pixel) { return int(pixel >> 8 & 0xFF); }
  static int blue(uint32_t pixel) { return int(pixel & 0xFF); }
};

TEST_F(PixelMaskTest, ContentShowsThroughTheMaskOrItsInverse) {
  maskedImageAt(4, 4, false);
  maskedImageAt(36, 36, true);
  auto frame = renderAndCapture();
  EXPECT_TRUE(matches(*frame, "pixel_mask"));
  // Normal: the red quadrant keeps its colour at the mask's opaque edge; the green one fades
  // towards the transparent edge.
  EXPECT_GT(red(frame->getPixel32(4 + 2, 4 + 2)), 200);
  EXPECT_LT(green(frame->getPixel32(4 + 20, 4 + 4)), 100);
  EXPECT_EQ(frame->getPixel32(4 + 23, 4 + 20), 0xFF202020u);  // outside the image
  // Inverted: the opposite.
  EXPECT_LT(red(frame->getPixel32(36 + 2, 36 + 2)), 0x40);
  EXPECT_GT(blue(frame->getPixel32(36 + 22, 36 + 20)), 200);
}

TEST_F(PixelMaskTest, StaticMaskKeepsItsPictureUntilRefreshed) {
  auto masked = maskedImageAt(4, 4, false);
  masked->setIsAnimated(false);
  int targets = recorder->count("setRenderToTexture");
  renderFrame();
  EXPECT_EQ(recorder->count("setRenderToTexture") - targets, 2);  // the mask, then the content
  auto first = capture();
  masked->getChildAt(0)->setX(8);
  targets = recorder->count("setRenderToTexture");
  EXPECT_EQ(renderFrame(), 1);  // only the result
  EXPECT_EQ(recorder->count("setRenderToTexture"), targets);
  EXPECT_EQ(capture()->getPixel32(6, 6), first->getPixel32(6, 6));
  masked->setInverted(false);  // refreshes
  renderFrame();
  EXPECT_NE(capture()->getPixel32(6, 6), first->getPixel32(6, 6));
}

TEST_F(PixelMaskTest, TexturesFollowTheMask) {
  const int texturesBefore = liveTextures();
  auto masked = host::make<PixelMaskDisplayObject>(1);
  masked->addChild(host::make<Quad>(200, 20, 0x00FF00));
  masked->setMask(host::make<Quad>(100.7, 10.2));
  EXPECT_EQ(masked->renderTexture()->width(), 100);
  EXPECT_EQ(masked->maskRenderTexture()->height(), 10);
  EXPECT_EQ(liveTextures(), texturesBefore + 2);  // not persistent: one texture each

  // A mask less than a point wide still gets a texture of one point.
  masked->setMask(host::make<Quad>(0.5, 4));
  EXPECT_EQ(masked->renderTexture()->width(), 1);

  masked->setMask(nullptr);
  EXPECT_EQ(masked->renderTexture(), nullptr);
  stage->addChild(masked);
  EXPECT_EQ(renderAndCapture()->getPixel32(60, 5), 0xFF00FF00u);  // unmasked
  masked->dispose();
  EXPECT_EQ(liveTextures(), texturesBefore);
}

TEST_F(PixelMaskTest, ZeroSizedMaskThrowsAndTheChildrenShowUnmasked) {
  auto masked = maskedImageAt(0, 0, false);
  try {
    auto flat = host::make<Quad>(10, 10);
    flat->setScaleX(0);
    masked->setMask(flat);
    FAIL() << "no error";
  } catch (const host::Error& e) {
    EXPECT_EQ(std::string(e.message()), "Mask must have dimensions. Current dimensions are 0x10.");
  }
  EXPECT_EQ(masked->renderTexture(), nullptr);
  EXPECT_EQ(renderAndCapture()->getPixel32(20, 20), 0xFFFFFFFFu);  // the image, unmasked
}

TEST_F(PixelMaskTest, MaskedContentInsideAFilterIsFiltered) {
  // The mask draws into its own textures while the filter draws the container into a pass
  // texture: afterwards the filter's drawing goes on into its pass texture, not to the screen.
  auto root = host::make<engine::display::Sprite>();
  stage->addChild(root);
  auto outer = host::make<engine::display::Sprite>();
  auto inverted = host::make<engine::filters::ColorMatrixFilter>();
  inverted->invert();
  outer->setFilter(inverted);
  root->addChild(outer);
  auto masked = host::make<PixelMaskDisplayObject>();
  masked->addChild(host::make<Quad>(16, 16, 0xFF0000));
  masked->setMask(host::make<Quad>(16, 16));
  outer->addChild(masked);
  auto after = host::make<Quad>(16, 16, 0x0000FF);
  after->setX(20);
  outer->addChild(after);

  auto frame = renderAndCapture();
  EXPECT_EQ(frame->getPixel32(8, 8), 0xFF00FFFFu);   // red, inverted
  EXPECT_EQ(frame->getPixel32(28, 8), 0xFFFFFF00u);  // blue, inverted
}

}  // namespace
