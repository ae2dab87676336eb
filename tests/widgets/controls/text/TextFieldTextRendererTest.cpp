// The text renderer on the real GPU: measurement with and without the gutter, wrapping, the
// snapshot's tiles and textures, one refresh per frame, the disabled format, filters that
// widen the snapshot and the snapshot drawn again after a lost context; golden images of
// Latin and Chinese text with a glow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/display/Image.h"
#include "engine/textures/ConcreteTexture.h"
#include "host/core/Array.h"
#include "host/core/Error.h"
#include "host/filters/BitmapFilter.h"
#include "host/text/TextFormat.h"
#include "widgets/WidgetsRenderTest.h"
#include "widgets/controls/text/TextFieldTextRenderer.h"

namespace widgets::controls::text {
namespace {

using host::Ref;

class TextFieldTextRendererTest : public widgetstest::WidgetsRenderTest {
 protected:
  Ref<TextFieldTextRenderer> make(const std::string& text, uint32_t color = 0xFFFFFF,
                                  double size = 12) {
    auto renderer = host::make<TextFieldTextRenderer>();
    renderer->setTextFormat(host::make<host::text::TextFormat>(std::string("_sans"), size, color));
    renderer->setText(text);
    stage->addChild(renderer);
    return renderer;
  }
  // Validation in one frame, the snapshot in the next.
  void frames(int count = 2) {
    for (int i = 0; i < count; ++i) engine->advanceTime(1.0 / 30);
  }
  int texturesCreated() const {
    int count = 0;
    for (const std::string& call : recorder->calls())
      if (call.rfind("createTexture", 0) == 0) ++count;
    return count;
  }
};

TEST_F(TextFieldTextRendererTest, TheGutterIsTrimmedUnlessAskedFor) {
  auto trimmed = make("Gutter");
  auto kept = make("Gutter");
  kept->setUseGutter(true);
  frames(1);
  host::text::TextField& field = *trimmed->textField();
  field.setAutoSize("left");
  // The field's box is the text plus 2 on every side; the renderer keeps the text alone.
  EXPECT_EQ(trimmed->width(), field.width() - 4);
  EXPECT_EQ(trimmed->height(), field.height() - 4);
  EXPECT_EQ(kept->width(), field.width());
  EXPECT_EQ(kept->height(), field.height());
  const double ascent = field.getLineMetrics(0).ascent;
  EXPECT_EQ(trimmed->baseline(), ascent);
  EXPECT_EQ(kept->baseline(), ascent + 2);
  // measureText of an uninitialised renderer gives the same size.
  auto fresh = host::make<TextFieldTextRenderer>();
  fresh->setTextFormat(host::make<host::text::TextFormat>(std::string("_sans"), 12.0, 0xFFFFFFu));
  fresh->setText("Gutter");
  const host::geom::Point size = fresh->measureText();
  EXPECT_EQ(size.x, trimmed->width());
  EXPECT_EQ(size.y, trimmed->height());
}

TEST_F(TextFieldTextRendererTest, WrapsOnlyPastTheNaturalWidth) {
  struct Case {
    const char* name;
    double explicitWidth;  // NaN: measured
    double maxWidth;
    bool wraps;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {"explicit and wide enough", 400, 1e9, false},
      {"explicit and too narrow", 40, 1e9, true},
      {"measured", nan, 1e9, false},
      {"measured, clamped below the natural width", nan, 40, true},
  };
  for (const Case& c : cases) {
    auto renderer = make("three short words");
    renderer->setWordWrap(true);
    renderer->setMaxWidth(c.maxWidth);
    if (!std::isnan(c.explicitWidth)) renderer->setSize(c.explicitWidth, 60);
    frames(1);
    EXPECT_EQ(renderer->textField()->numLines() > 1, c.wraps) << c.name;
    renderer->removeFromParent(true);
  }
}

TEST_F(TextFieldTextRendererTest, AWideSnapshotIsCutIntoTiles) {
  stage->setStageWidth(kWidth / 2);
  stage->setStageHeight(kHeight / 2);
  ASSERT_EQ(engine::core::Engine::currentContentScaleFactor(), 2);
  auto renderer = make("wide");
  renderer->setSize(1500, 40);
  frames();
  EXPECT_EQ(renderer->snapshotWidth(), 3000);
  EXPECT_EQ(renderer->snapshotHeight(), 80);
  ASSERT_NE(renderer->textSnapshot(), nullptr);
  ASSERT_EQ(renderer->textSnapshots().size(), 1u);
  engine::textures::ConcreteTexture* first = renderer->textSnapshot()->texture()->root();
  engine::textures::ConcreteTexture* second = renderer->textSnapshots()[0]->texture()->root();
  EXPECT_EQ(first->nativeWidth(), 2048);
  EXPECT_EQ(first->nativeHeight(), 80);
  EXPECT_EQ(second->nativeWidth(), 952);
  EXPECT_EQ(renderer->textSnapshots()[0]->x(), 1024);
  // Back to one tile: the second image goes.
  renderer->setSize(100, 40);
  frames();
  EXPECT_TRUE(renderer->textSnapshots().empty());
  EXPECT_EQ(renderer->textSnapshot()->texture()->root()->nativeWidth(), 200);
}

TEST_F(TextFieldTextRendererTest, TileSizesFollowTheProfile) {
  startEngine("baselineConstrained");
  stage = engine->stage();
  auto renderer = make("pot");
  renderer->setMaxTextureDimensions(1000);
  EXPECT_EQ(renderer->maxTextureDimensions(), 1024);
  renderer->setSize(50, 10);
  frames();
  // Powers of two per side without rectangle textures.
  EXPECT_EQ(renderer->snapshotWidth(), 64);
  EXPECT_EQ(renderer->snapshotHeight(), 16);
  EXPECT_EQ(renderer->textSnapshot()->texture()->root()->nativeWidth(), 64);
  // A maximum below one pixel could never cover the snapshot; beyond the GPU's it is lowered.
  EXPECT_THROW(renderer->setMaxTextureDimensions(0), host::ArgumentError);
  EXPECT_EQ(renderer->maxTextureDimensions(), 1024);
  renderer->setMaxTextureDimensions(1 << 29);
  EXPECT_EQ(renderer->maxTextureDimensions(), engine->context()->maxTextureSize());
}

TEST_F(TextFieldTextRendererTest, TilesJoinWithoutASeam) {
  auto whole = make("Seamless text", 0xFFFFFF, 14);
  whole->setSize(60, 20);
  auto tiled = make("Seamless text", 0xFFFFFF, 14);
  tiled->setSize(60, 20);
  tiled->setY(30);
  tiled->setMaxTextureDimensions(16);
  frames();
  EXPECT_EQ(tiled->textSnapshots().size(), 4u * 2u - 1u);  // 16+16+16+12 by 16+4
  const auto image = renderAndCapture();
  int differing = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x)
      if (image->getPixel32(x, y) != image->getPixel32(x, y + 30)) ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(matches(*image, "text_tiles"));
}

TEST_F(TextFieldTextRendererTest, RefreshesOncePerFrameAndReusesItsTexture) {
  auto renderer = make("count");
  renderer->setSize(40, 20);
  frames();
  EXPECT_EQ(renderer->refreshCount(), 1);
  const int created = texturesCreated();
  // Many changes, one refresh; the pixel size stays, so the texture is uploaded again.
  renderer->setText("counted");
  renderer->setBackground(true);
  renderer->setBackgroundColor(0x0000FF);
  frames();
  EXPECT_EQ(renderer->refreshCount(), 2);
  EXPECT_EQ(texturesCreated(), created);
  // A new pixel size makes a new texture and releases the old one.
  renderer->setSize(41, 20);
  frames();
  EXPECT_EQ(texturesCreated(), created + 1);
  EXPECT_EQ(liveTextures(), 1);
  // Off the stage nothing is drawn until it comes back.
  renderer->removeFromParent();
  renderer->setText("away");
  frames();
  EXPECT_EQ(renderer->refreshCount(), 3);
  stage->addChild(renderer);  // the refresh it was waiting for
  frames();
  EXPECT_EQ(renderer->refreshCount(), 4);
  // Empty text schedules nothing and hides the image.
  renderer->setText("");
  frames();
  EXPECT_EQ(renderer->refreshCount(), 4);
  EXPECT_FALSE(renderer->textSnapshot()->visible());
  renderer->dispose();
  EXPECT_EQ(liveTextures(), 0);
}

TEST_F(TextFieldTextRendererTest, TheDisabledFormatShowsWhileDisabled) {
  auto renderer = make("MMMM", 0xFF0000, 20);
  renderer->setDisabledTextFormat(
      host::make<host::text::TextFormat>(std::string("_sans"), 20.0, 0x0000FFu));
  frames();
  auto dominant = [&] {
    const auto image = renderAndCapture();
    int red = 0, blue = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 60; ++x) {
        const uint32_t p = image->getPixel32(x, y);
        if (((p >> 16) & 0xFF) > 0x80 && (p & 0xFF) < 0x40) ++red;
        if ((p & 0xFF) > 0x80 && ((p >> 16) & 0xFF) < 0x40) ++blue;
      }
    return red > 10 && blue == 0 ? "red" : blue > 10 && red == 0 ? "blue" : "mixed";
  };
  EXPECT_STREQ(dominant(), "red");
  renderer->setIsEnabled(false);
  frames();
  EXPECT_STREQ(dominant(), "blue");
  renderer->setIsEnabled(true);
  frames();
  EXPECT_STREQ(dominant(), "red");
}

TEST_F(TextFieldTextRendererTest, FiltersWidenAOneTileSnapshotOnly) {
  auto filters = host::make<host::Array>();
  filters->push(host::Value(host::make<host::filters::GlowFilter>(0x00FF00, 1.0, 8.0, 8.0)));
  auto renderer = make("glow");
  renderer->setSize(40, 20);
  renderer->setNativeFilters(filters);
  frames();
  renderFrame();  // places the first image at its offset
  engine::display::Image* image = renderer->textSnapshot();
  EXPECT_GT(image->texture()->root()->nativeWidth(), 40);
  EXPECT_LT(image->x(), 0);
  // Wider than one tile: the field has its filters, the bitmap stays the snapshot's size.
  renderer->setMaxTextureDimensions(16);
  frames();
  renderFrame();
  EXPECT_EQ(renderer->textSnapshot()->texture()->root()->nativeWidth(), 16);
  EXPECT_EQ(renderer->textSnapshot()->x(), 0);
  EXPECT_EQ(renderer->textField()->filters()->length(), 1u);
}

TEST_F(TextFieldTextRendererTest, LatinChineseAndGlowAgainstTheGolden) {
  auto latin = make("Label", 0xFFFFFF, 14);
  auto chinese = make("\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", 0xFFD040, 14);
  chinese->setY(20);
  auto glowing = make("Glow", 0x000000, 14);
  glowing->setY(40);
  auto filters = host::make<host::Array>();
  filters->push(host::Value(host::make<host::filters::GlowFilter>(0xFFFFFF, 1.0, 4.0, 4.0)));
  glowing->setNativeFilters(filters);
  frames();
  EXPECT_TRUE(matches(*renderAndCapture(), "text_label"));
}

TEST_F(TextFieldTextRendererTest, TheSnapshotComesBackAfterALostContext) {
  auto renderer = make("Lost", 0xFFFFFF, 16);
  frames();
  const auto before = renderAndCapture();
  const int refreshes = renderer->refreshCount();
  ASSERT_TRUE(recorder->simulateLoss());
  host::runtime::RunLoop::runFrame();
  ASSERT_TRUE(engine->contextValid());
  EXPECT_EQ(renderer->refreshCount(), refreshes + 1);
  const auto after = renderAndCapture();
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (before->getPixel32(x, y) != after->getPixel32(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace widgets::controls::text
