// Text fields drawn by the native text path on the real GPU: Latin and Chinese text in the
// embedded font, a glow around text, and the same picture again after the GPU context was lost.
#include <gtest/gtest.h>

#include <vector>

#include "../display/RenderTestSupport.h"
#include "engine/text/TextField.h"
#include "host/core/Array.h"
#include "host/filters/BitmapFilter.h"
#include "host/runtime/RunLoop.h"

namespace engine::text {
namespace {

using host::Ref;

class NativeTextTest : public rendertest::RenderTest {
 protected:
  // Latin text, Chinese text, and white text glowing red, one line each, left and top aligned.
  void showLines() {
    addLine(0, "Hi 42", 14, 0xFFFFFF, nullptr);
    addLine(20, "你好", 16, 0x00FF00, nullptr);
    addLine(40, "Go", 14, 0xFFFFFF, host::make<host::filters::GlowFilter>(0xFF0000, 1.0, 6, 6, 2));
  }

  Ref<TextField> addLine(double y, const char* text, double size, uint32_t color,
                         Ref<host::filters::BitmapFilter> filter) {
    auto field = host::make<TextField>(kWidth, 22, text, "Verdana", size, color);
    field->setHAlign("left");
    field->setVAlign("top");
    field->setY(y);
    if (filter)
      field->setNativeFilters(
          host::make<host::Array>(std::vector<host::Value>{host::Value(filter)}));
    stage->addChild(field);
    return field;
  }

  // Pixels of a row band that are lit in the given channel (bits 16, 8 or 0).
  static int litPixels(const host::display::BitmapData& image, int top, int bottom, int shift) {
    int lit = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < image.width(); ++x)
        if (((image.getPixel32(x, y) >> shift) & 0xFF) > 0x80) ++lit;
    return lit;
  }
};

TEST_F(NativeTextTest, LatinChineseAndGlowingText) {
  showLines();
  auto image = renderAndCapture();
  // Each line shows in its own colour; the glow is red around white text.
  EXPECT_GT(litPixels(*image, 0, 20, 0), 20);   // white Latin text (blue channel)
  EXPECT_GT(litPixels(*image, 20, 40, 8), 30);  // green Chinese text
  EXPECT_EQ(litPixels(*image, 20, 40, 16), 0);  // nothing red or white there
  const int red = litPixels(*image, 40, 64, 16), blue = litPixels(*image, 40, 64, 0);
  EXPECT_GT(red, blue + 20);  // the glow spreads beyond the white strokes
  EXPECT_TRUE(matches(*image, "text_native"));
}

TEST_F(NativeTextTest, TheTextIsDrawnAgainAfterALostContext) {
  showLines();
  auto before = renderAndCapture();
  ASSERT_TRUE(recorder->simulateLoss());
  host::runtime::RunLoop::runFrame();
  host::runtime::RunLoop::runFrame();
  ASSERT_TRUE(engine->contextValid());
  auto after = renderAndCapture();
  EXPECT_TRUE(matches(*after, "text_native"));
  EXPECT_EQ(litPixels(*after, 0, 64, 16), litPixels(*before, 0, 64, 16));
}

}  // namespace
}  // namespace engine::text
