/*
 * Renders display objects into a NativeCanvas and reads single pixels back. Each picture goes
 * through draw(), which fills a canvas of the stage's size with the stage colour and lets
 * drawNativeList paint the objects over it. The chosen points lie just inside and just outside the
 * edges, so an error of one pixel shows. The text test first checks how a TextField measures
 * itself and then reuses that field for its picture.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "host/display/NativeCanvas.h"
#include "host/display/Shape.h"
#include "host/display/Sprite.h"
#include "host/display/Stage.h"
#include "host/text/TextField.h"

namespace host::display {
namespace {

uint32_t pixelAt(const NativeCanvas& c, int x, int y) {
  return c.pixels()[static_cast<size_t>(y) * c.width() + x];
}

// A shift of 16 reads red, 8 green and 0 blue from an ARGB pixel.
int channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// Draws the stage's native list over its colour.
NativeCanvas draw(const Stage& stage) {
  // The canvas is a snapshot: later changes to the stage need another draw() to be seen.
  NativeCanvas canvas(stage.stageWidth(), stage.stageHeight(), stage.opaqueColor());
  stage.drawNativeList(canvas);
  return canvas;
}

TEST(NativeRenderingTest, FillsFiguresWithSmoothEdges) {
  Ref<Stage> stage = make<Stage>(40, 40);
  stage->setColor(0x000000);
  Ref<Shape> shape = make<Shape>();
  shape->graphics().beginFill(0xFF0000);
  // The right edge is at 2 + 10.5 = 12.5, so column 12 is half covered and its red is 255 / 2,
  // rounded to 128. The bottom edge is at 12, which leaves row 12 empty.
  shape->graphics().drawRect(2, 2, 10.5, 10);
  shape->graphics().beginFill(0x0000FF, 0.5);
  shape->graphics().drawCircle(30, 30, 5);
  stage->addChild(shape);
  const NativeCanvas c = draw(*stage);

  EXPECT_EQ(pixelAt(c, 2, 2), 0xFFFF0000u);
  EXPECT_EQ(pixelAt(c, 11, 11), 0xFFFF0000u);
  EXPECT_EQ(pixelAt(c, 1, 5), 0xFF000000u);
  EXPECT_EQ(pixelAt(c, 12, 12), 0xFF000000u);
  EXPECT_EQ(channel(pixelAt(c, 12, 5), 16), 128);  // half of the pixel is covered

  // Half-transparent blue over black; outside the circle nothing.
  EXPECT_EQ(pixelAt(c, 30, 30), 0xFF000080u);
  // The circle ends at 30 + 5 = 35, so row 36 is just outside it.
  EXPECT_EQ(pixelAt(c, 30, 36), 0xFF000000u);
  EXPECT_EQ(pixelAt(c, 24, 24), 0xFF000000u);
}

TEST(NativeRenderingTest, AppliesTransformsAlphaAndOutlines) {
  Ref<Stage> stage = make<Stage>(60, 60);
  stage->setColor(0xFFFFFF);
  Ref<Sprite> sprite = make<Sprite>();
  sprite->graphics().beginFill(0x00FF00);
  sprite->graphics().drawRect(0, 0, 10, 10);
  sprite->setX(20);
  sprite->setY(10);
  sprite->setScaleX(2);
  sprite->setScaleY(3);
  sprite->setAlpha(0.5);
  Ref<Shape> outline = make<Shape>();
  outline->graphics().lineStyle(2, 0x000000);
  outline->graphics().drawRect(5, 45, 10, 10);
  stage->addChild(sprite);
  stage->addChild(outline);
  const NativeCanvas c = draw(*stage);

  // (20..40) x (10..40), half green over white.
  EXPECT_EQ(pixelAt(c, 20, 10), 0xFF80FF80u);
  EXPECT_EQ(pixelAt(c, 39, 39), 0xFF80FF80u);
  EXPECT_EQ(pixelAt(c, 40, 20), 0xFFFFFFFFu);
  EXPECT_EQ(pixelAt(c, 19, 20), 0xFFFFFFFFu);
  // The outline runs along the edges, the middle stays white.
  EXPECT_EQ(pixelAt(c, 5, 50), 0xFF000000u);
  // A line of thickness 2 on the right edge at x = 15 covers columns 14 and 15. No fill was begun,
  // so column 10 keeps the stage's white.
  EXPECT_EQ(pixelAt(c, 14, 50), 0xFF000000u);
  EXPECT_EQ(pixelAt(c, 10, 50), 0xFFFFFFFFu);

  sprite->setVisible(false);
  EXPECT_EQ(pixelAt(draw(*stage), 25, 15), 0xFFFFFFFFu);
}

TEST(NativeRenderingTest, TextFieldSizesItselfAndDrawsTextOnItsBackground) {
  Ref<text::TextField> field = make<text::TextField>();
  field->setDefaultTextFormat(make<text::TextFormat>("Verdana", 14, 0xFFFFFF));
  Ref<text::TextFormat> centred = field->defaultTextFormat();
  centred->setAlign("center");
  field->setDefaultTextFormat(centred);
  field->setWordWrap(true);
  field->setWidth(120);
  field->setAutoSize("center");
  field->setText("one");
  const double oneLine = field->height();
  EXPECT_GT(field->textHeight(), 10);
  EXPECT_DOUBLE_EQ(oneLine, field->textHeight() + 4);
  EXPECT_DOUBLE_EQ(field->width(), 120);  // wrapping fields keep their width

  field->setText("a rather long message that cannot fit on one line of the field");
  EXPECT_DOUBLE_EQ(field->width(), 120);
  EXPECT_GE(field->height(), 3 * (oneLine - 4) + 4);
  // The wrapped text has 120 - 4 = 116 to itself.
  EXPECT_LE(field->textWidth(), 116);

  // "\r\n" must count as one break; taken as two, it would give four lines instead of three.
  field->setText("line\nbreaks\r\nkept");
  EXPECT_DOUBLE_EQ(field->height(), 3 * (oneLine - 4) + 4);

  // Without wrapping a centred field grows around its middle.
  Ref<text::TextField> label = make<text::TextField>();
  label->setX(100);
  label->setAutoSize("center");
  label->setText("wide label text");
  EXPECT_DOUBLE_EQ(label->width(), label->textWidth() + 4);
  // The middle stays where it was before the text was set: x = 100 plus half of the starting width
  // of 100.
  EXPECT_DOUBLE_EQ(label->x() + label->width() / 2, 150);

  EXPECT_THROW(label->setAutoSize("middle"), ArgumentError);
  EXPECT_THROW(centred->setAlign("justify-all"), ArgumentError);

  // The picture: the background fills the box and the text is drawn in its colour.
  Ref<Stage> stage = make<Stage>(200, 100);
  stage->setColor(0x000000);
  field->setText("TEXT");
  field->setBackground(true);
  field->setBackgroundColor(0x550000);
  field->setX(40);
  field->setY(20);
  stage->addChild(field);
  const NativeCanvas c = draw(*stage);
  // (41, 21) lies in the margin around the text, so no glyph can cover it; (39, 21) is one column
  // left of the box.
  EXPECT_EQ(pixelAt(c, 41, 21), 0xFF550000u);
  EXPECT_EQ(pixelAt(c, 39, 21), 0xFF000000u);
  // Counts text pixels by their green channel, which is 0 in the background 0x550000 and 255 in
  // white. The limit of 200 skips faint glyph edges, and asking for only 20 pixels leaves room for
  // different fonts.
  int white = 0;
  for (int y = 20; y < 20 + static_cast<int>(field->height()); ++y)
    for (int x = 40; x < 160; ++x) white += channel(pixelAt(c, x, y), 8) > 200 ? 1 : 0;
  EXPECT_GT(white, 20);
}

}  // namespace
}  // namespace host::display
