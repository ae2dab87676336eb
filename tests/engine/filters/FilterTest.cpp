// Fragment filters: the blur and colour-matrix effects, the three modes and the cache drawn on
// the real GPU; pass counts, margins, texture sizes and the colour matrices as numbers; no GPU
// texture left behind by flattening, removing or losing a filter.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../display/RenderTestSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/QuadBatch.h"
#include "engine/display/Sprite.h"
#include "engine/filters/BlurFilter.h"
#include "engine/filters/ColorMatrixFilter.h"
#include "engine/filters/FragmentFilterMode.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture.h"
#include "host/core/Error.h"
#include "host/gpu/GpuContext.h"
#include "host/runtime/RunLoop.h"

namespace {

using engine::display::DisplayObject;
using engine::display::Image;
using engine::display::Quad;
using engine::display::QuadBatch;
using engine::display::Sprite;
using engine::filters::BlurFilter;
using engine::filters::ColorMatrixFilter;
using engine::filters::FragmentFilter;
using engine::filters::FragmentFilterMode;
using engine::textures::Texture;
using host::Ref;

// Objects sit in a root sprite, as in the game: a filter on the root itself covers the stage.
class FilterTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    root = host::make<Sprite>();
    stage->addChild(root);
  }

  Ref<Image> imageAt(double x, double y, int size = 12) {
    auto image = host::make<Image>(quadrantTexture(size, size));
    image->setX(x);
    image->setY(y);
    root->addChild(image);
    return image;
  }

  Ref<Sprite> root;
};

TEST_F(FilterTest, BlurGlowShadowAndColourMatricesOnAnImage) {
  imageAt(4, 6)->setFilter(host::make<BlurFilter>(1, 1, 1));
  imageAt(26, 6)->setFilter(BlurFilter::createGlow(0xFFFF00, 1.0, 1.0, 1.0));
  imageAt(46, 6)->setFilter(BlurFilter::createDropShadow(4, 0.785, 0x000000, 1.0, 0.5, 1.0));
  auto grey = host::make<ColorMatrixFilter>();
  grey->adjustSaturation(-1);
  imageAt(4, 40)->setFilter(grey);
  auto hue = host::make<ColorMatrixFilter>();
  hue->adjustHue(0.5);
  imageAt(26, 40)->setFilter(hue);
  auto inverted = host::make<ColorMatrixFilter>();
  inverted->invert();
  imageAt(46, 40)->setFilter(inverted);

  auto frame = renderAndCapture();
  EXPECT_TRUE(matches(*frame, "filter_effects"));
  // The grey image: the red quadrant becomes its luminance, 0.299 of full red.
  const uint32_t grey00 = frame->getPixel32(6, 42);
  EXPECT_NEAR(int(grey00 >> 16 & 0xFF), 76, 2);
  EXPECT_EQ(grey00 >> 16 & 0xFF, grey00 & 0xFF);
  // The inverted red quadrant is cyan.
  EXPECT_EQ(frame->getPixel32(48, 42), 0xFF00FFFFu);
}

TEST_F(FilterTest, ModesDrawTheOutputInsteadBelowOrAboveAndCacheIt) {
  const char* modes[] = {FragmentFilterMode::REPLACE, FragmentFilterMode::BELOW,
                         FragmentFilterMode::ABOVE};
  for (int i = 0; i < 3; ++i) {
    auto glow = BlurFilter::createGlow(0x00FFFF, 1.0, 1.0, 1.0);
    glow->setMode(modes[i]);
    imageAt(6 + 32 * (i % 2), 6 + 32 * (i / 2), 16)->setFilter(glow);
  }
  auto cached = BlurFilter::createGlow(0xFF00FF, 1.0, 1.0, 1.0);
  cached->cache();
  imageAt(38, 38, 16)->setFilter(cached);

  auto frame = renderAndCapture();
  EXPECT_TRUE(matches(*frame, "filter_modes"));
  EXPECT_TRUE(cached->isCached());
  EXPECT_EQ(cached->numPassTextures(), 0);  // a cached filter keeps no pass textures
  // Later frames draw the cache alone and look the same.
  EXPECT_TRUE(matches(*renderAndCapture(), "filter_modes"));
}

TEST_F(FilterTest, DrawCountsPassesAndTheObjectOrOnlyTheCache) {
  auto blur = host::make<BlurFilter>(1, 1, 1);
  imageAt(10, 10)->setFilter(blur);
  // The image into the first pass texture, then one draw per pass.
  const int drawsBefore = recorder->count("drawTriangles");
  EXPECT_EQ(renderFrame(), 1 + 2);
  EXPECT_EQ(recorder->count("drawTriangles") - drawsBefore, 3);
  // Building the cache runs the passes once more, then the cache is drawn; later frames draw
  // only the cache.
  blur->cache();
  EXPECT_EQ(renderFrame(), 1 + 2 + 1);
  EXPECT_EQ(renderFrame(), 1);
}

TEST_F(FilterTest, BlurPassesAndMargins) {
  struct Case {
    double blurX, blurY, resolution;
    int passes;
    double marginX, marginY;
  };
  const Case cases[] = {
      {0, 0, 1, 1, 4, 3},     // blurX becomes 0.001: one nearly invisible pass
      {1.5, 0, 1, 2, 5, 3},   // two horizontal passes, sigma 2 then 1
      {0, 2, 1, 2, 3, 5},     // both vertical
      {2, 1, 0.5, 3, 10, 8},  // margins grow as the resolution falls
      {-3, -1, 1, 1, 4, 3},   // negative amounts count as none
  };
  for (const Case& c : cases) {
    auto blur = host::make<BlurFilter>(c.blurX, c.blurY, c.resolution);
    EXPECT_EQ(blur->numPasses(), c.passes) << c.blurX << " " << c.blurY;
    EXPECT_DOUBLE_EQ(blur->marginX(), c.marginX) << c.blurX << " " << c.blurY;
    EXPECT_DOUBLE_EQ(blur->marginY(), c.marginY) << c.blurX << " " << c.blurY;
  }

  // BlurFilter(1.5, 0): the second pass has half the sigma, so its outer taps weigh less.
  auto blur = host::make<BlurFilter>(1.5, 0);
  blur->updateParameters(0, 64, 64);
  const double fullOuter = blur->weights()[2];
  EXPECT_GT(blur->offsets()[0], 0);
  EXPECT_EQ(blur->offsets()[1], 0);  // horizontal
  blur->updateParameters(1, 64, 64);
  EXPECT_LT(blur->weights()[2], fullOuter);
  const auto& w = blur->weights();
  EXPECT_NEAR(w[0] + 2 * w[1] + 2 * w[2], 1.0, 1e-12);
  auto vertical = host::make<BlurFilter>(0, 2);
  vertical->updateParameters(0, 64, 64);
  EXPECT_EQ(vertical->offsets()[0], 0);
  EXPECT_GT(vertical->offsets()[1], 0);
}

TEST_F(FilterTest, ColourMatrices) {
  auto filter = host::make<ColorMatrixFilter>();
  filter->adjustSaturation(-1);
  const std::vector<double>& m = filter->matrix();
  for (int row = 0; row < 3; ++row) {
    EXPECT_NEAR(m[size_t(5 * row)], 0.299, 1e-12);
    EXPECT_NEAR(m[size_t(5 * row + 1)], 0.587, 1e-12);
    EXPECT_NEAR(m[size_t(5 * row + 2)], 0.114, 1e-12);
  }

  // A wrong length throws and leaves the matrix as it was.
  const std::vector<double> before = filter->matrix();
  const std::vector<double> short19(19, 1.0);
  try {
    filter->setMatrix(&short19);
    FAIL() << "no error";
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(std::string(e.message()), "Invalid matrix length: must be 20");
  }
  EXPECT_EQ(filter->matrix(), before);
  EXPECT_THROW(filter->concat(short19), host::ArgumentError);
  EXPECT_EQ(filter->matrix(), before);

  filter->reset();
  EXPECT_EQ(filter->matrix(), ColorMatrixFilter::IDENTITY);

  // Brightness first, then contrast: the red offset is (0.1 · 255) · 1.2 + 128 · (1 - 1.2).
  filter->adjustBrightness(0.1).adjustContrast(0.2);
  EXPECT_NEAR(filter->matrix()[0], 1.2, 1e-12);
  EXPECT_NEAR(filter->matrix()[4], 25.5 * 1.2 - 25.6, 1e-9);
  // The shader gets the factor rows first, then the offsets in 0-1 units.
  EXPECT_NEAR(filter->shaderMatrix()[16], (25.5 * 1.2 - 25.6) / 255, 1e-12);
}

TEST_F(FilterTest, FilterModeAndResolutionErrors) {
  auto blur = host::make<BlurFilter>();
  try {
    blur->setResolution(0);
    FAIL() << "no error";
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(std::string(e.message()), "Resolution must be > 0");
  }
  EXPECT_EQ(blur->resolution(), 1);
  EXPECT_EQ(blur->mode(), "replace");
}

TEST_F(FilterTest, PassTexturesArePowersOfTwoWithinTheGpuMaximum) {
  struct Case {
    double width, height;
    int expectedWidth, expectedHeight;
  };
  const int maxSize = engine->context()->maxTextureSize();
  const Case cases[] = {
      {10, 10, 64, 64},
      {100, 30, 128, 64},
      {maxSize * 2.0, 10, maxSize, 64},  // cut to the largest texture, no driver error
  };
  for (const Case& c : cases) {
    auto quad = host::make<Quad>(c.width, c.height, 0xFFFFFF);
    auto filter = host::make<ColorMatrixFilter>();
    Ref<QuadBatch> output = filter->compile(*quad);
    ASSERT_EQ(filter->numPassTextures(), 1);
    EXPECT_EQ(filter->passTexture(0)->nativeWidth(), c.expectedWidth) << c.width;
    EXPECT_EQ(filter->passTexture(0)->nativeHeight(), c.expectedHeight) << c.width;
    output->texture()->dispose();
    output->dispose();
    filter->dispose();
  }
}

TEST_F(FilterTest, ObjectOffTheStageDrawsNothingButCanBeCached) {
  auto image = imageAt(200, 200);
  auto filter = host::make<ColorMatrixFilter>();
  image->setFilter(filter);
  EXPECT_EQ(renderFrame(), 0);
  Ref<QuadBatch> output = filter->compile(*image);
  EXPECT_EQ(output->numQuads(), 1);
  output->texture()->dispose();
  output->dispose();
}

TEST_F(FilterTest, FlattenedFilterOutputMatchesTheLiveOneAndIsReleased) {
  auto sprite = host::make<Sprite>();
  auto image = host::make<Image>(quadrantTexture(16, 16));
  image->setX(20);
  image->setY(20);
  auto glow = BlurFilter::createGlow(0xFFFF00, 1.0, 1.0, 1.0);
  image->setFilter(glow);
  sprite->addChild(image);
  root->addChild(sprite);
  auto live = renderAndCapture();
  const int texturesBefore = liveTextures();

  sprite->flatten();
  auto flattened = renderAndCapture();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      ASSERT_NEAR(int(flattened->getPixel32(x, y) & 0xFF), int(live->getPixel32(x, y) & 0xFF), 2)
          << x << "," << y;
  const int texturesFlattened = liveTextures();
  EXPECT_EQ(texturesFlattened, texturesBefore + 1);  // the filter output's own texture

  // Flattened again after a change: the old output goes, the new one shows the change.
  image->setX(30);
  sprite->flatten();
  auto moved = renderAndCapture();
  EXPECT_EQ(liveTextures(), texturesFlattened);
  EXPECT_NE(moved->getPixel32(47, 30), flattened->getPixel32(47, 30));

  sprite->unflatten();
  EXPECT_EQ(liveTextures(), texturesBefore);
}

TEST_F(FilterTest, RemovedOrDroppedFilterLeavesNoTextureBehind) {
  const int texturesBefore = liveTextures();
  auto image = imageAt(10, 10);
  {
    auto blur = host::make<BlurFilter>(1, 1);
    blur->cache();
    image->setFilter(blur);
  }
  renderFrame();
  EXPECT_GT(liveTextures(), texturesBefore + 1);  // the image's and the cache's
  image->setFilter(nullptr);                      // the last reference to the filter
  EXPECT_EQ(liveTextures(), texturesBefore + 1);
  auto frame = renderAndCapture();
  EXPECT_EQ(frame->getPixel32(12, 12), 0xFFFF0000u);  // the image itself, sharp
}

TEST_F(FilterTest, CacheComesBackAfterALostContext) {
  auto image = imageAt(20, 20, 16);
  auto glow = BlurFilter::createGlow(0x00FF00, 1.0, 1.0, 1.0);
  glow->cache();
  image->setFilter(glow);
  auto before = renderAndCapture();

  ASSERT_TRUE(recorder->simulateLoss());
  host::runtime::RunLoop::runFrame();
  host::runtime::RunLoop::runFrame();
  ASSERT_TRUE(engine->contextValid());
  EXPECT_TRUE(glow->isCached());
  auto after = renderAndCapture();
  EXPECT_TRUE(testsupport::matchesGolden(*after, "engine", "filter_after_lost_context", 2));
  EXPECT_EQ(after->getPixel32(20 + 8, 20 + 8), before->getPixel32(20 + 8, 20 + 8));
  EXPECT_EQ(after->getPixel32(18, 28), before->getPixel32(18, 28));
}

TEST_F(FilterTest, FilteredObjectDrawnIntoARenderTexture) {
  auto texture = host::make<engine::textures::RenderTexture>(32, 32, false);
  auto quad = host::make<Quad>(16, 16, 0xFF0000);
  auto inverted = host::make<ColorMatrixFilter>();
  inverted->invert();
  quad->setFilter(inverted);
  texture->draw(quad.get());
  root->addChild(host::make<Image>(texture));
  auto frame = renderAndCapture();
  EXPECT_EQ(frame->getPixel32(8, 8), 0xFF00FFFFu);
  EXPECT_EQ(frame->getPixel32(24, 24), 0xFF202020u);
  texture->dispose();
}

}  // namespace
