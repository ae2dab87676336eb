// The native text field's glyphs come from shaping: kerning pairs of the font's own tables
// when the format asks for kerning, the same advances for drawing, measuring and the caret, and
// the font's own picture for a character it lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/display/NativeCanvas.h"
#include "host/display/Stage.h"
#include "host/text/TextField.h"
#include "host/text/TextFormat.h"

namespace host::text {
namespace {

Ref<TextField> field(const std::string& text, bool kerning) {
  auto f = make<TextField>();
  auto format = make<TextFormat>("Verdana", 40, 0xFFFFFF);
  format->setKerning(kerning);
  f->setDefaultTextFormat(format);
  f->setAutoSize(TextFieldAutoSize::LEFT);
  f->setText(text);
  return f;
}

// The columns and rows the field's text covers when drawn alone on a black stage, as
// {left, right, top, bottom} (right and bottom exclusive); all -1 without ink.
struct Ink {
  int left = -1, right = -1, top = -1, bottom = -1;
};
Ink inkOf(const Ref<TextField>& f) {
  Ref<display::Stage> stage = make<display::Stage>(400, 100);
  stage->setColor(0x000000);
  stage->addChild(f);
  display::NativeCanvas canvas(400, 100, 0xFF000000u);
  stage->drawNativeList(canvas);
  Ink ink;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      if ((canvas.pixels()[static_cast<size_t>(y) * canvas.width() + x] & 0xFF) < 64) continue;
      ink.left = ink.left < 0 ? x : std::min(ink.left, x);
      ink.right = std::max(ink.right, x + 1);
      ink.top = ink.top < 0 ? y : std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y + 1);
    }
  stage->removeChild(f);
  return ink;
}

TEST(TextShaping, AKerningPairIsNarrowerAndDrawnWhereMeasured) {
  const double a = field("A", true)->textWidth(), v = field("V", true)->textWidth();
  auto plain = field("AV", false);
  auto kerned = field("AV", true);
  EXPECT_DOUBLE_EQ(plain->textWidth(), a + v);
  EXPECT_LT(kerned->textWidth(), a + v - 1);

  // The V's box and the caret after the A follow the kerned advance.
  const auto second = kerned->getCharBoundaries(1);
  ASSERT_TRUE(second.has_value());
  EXPECT_DOUBLE_EQ(second->x + second->width, 2 + kerned->textWidth());
  EXPECT_LT(second->x, 2 + a - 1);
  kerned->setSelection(1, 1);
  EXPECT_DOUBLE_EQ(kerned->caretBounds().x, second->x);

  // Drawn: the V's ink moves left by as much as its box, and all ink is inside the text box.
  const Ink lone = inkOf(field("V", true));
  const Ink pair = inkOf(kerned);
  EXPECT_NEAR(pair.right, lone.right + (second->x - 2), 1);
  EXPECT_GE(pair.left, 0);
  EXPECT_LE(pair.right, 2 + kerned->textWidth() + 2);
  EXPECT_GE(pair.top, 0);
  EXPECT_LE(pair.bottom, 2 + kerned->textHeight() + 2);
}

TEST(TextShaping, ACharacterTheFontLacksIsDrawnAsItsFallback) {
  auto missing = field("\xEE\x80\x80", false);  // a private-use character
  EXPECT_GT(missing->textWidth(), 0);
  const Ink ink = inkOf(missing);
  EXPECT_GE(ink.left, 0);
  EXPECT_LE(ink.right, 2 + missing->textWidth() + 2);
}

}  // namespace
}  // namespace host::text
