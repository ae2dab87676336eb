// A scroller drawn on the GPU: coloured content scrolled and clipped to the window inside the
// padding, over a background skin, with its floating vertical bar revealed.
#include <gtest/gtest.h>

#include "engine/animation/Juggler.h"
#include "engine/display/Quad.h"
#include "widgets/WidgetsRenderTest.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ScrollTestSupport.h"
#include "widgets/controls/Scroller.h"

namespace widgets::controls {
namespace {

using engine::display::Quad;
using host::Ref;

class ScrollerRenderTest : public widgetstest::WidgetsRenderTest {};

TEST_F(ScrollerRenderTest, ScrolledClippedWithBackgroundAndRevealedBar) {
  // Four 24 × 24 squares make 48 × 48 of content.
  auto content = host::make<widgetstest::TestViewPort>(48, 48);
  const struct {
    double x, y;
    uint32_t color;
  } squares[] = {{0, 0, 0xE04040}, {24, 0, 0x40C040}, {0, 24, 0x4060E0}, {24, 24, 0xE0E040}};
  for (const auto& q : squares) {
    auto square = host::make<Quad>(24, 24, q.color);
    square->setX(q.x);
    square->setY(q.y);
    content->addChild(square);
  }
  auto scroller = host::make<Scroller>();
  scroller->setViewPort(content);
  scroller->setBackgroundSkin(host::make<Quad>(10, 10, 0x606080));
  scroller->setPadding(4);
  scroller->setSize(40, 40);
  scroller->setX(12);
  scroller->setY(12);
  scroller->setHorizontalScrollPosition(8);
  scroller->setVerticalScrollPosition(12);
  scroller->setHorizontalScrollPolicy("off");
  scroller->verticalScrollBarProperties()->setProperty(
      "thumbFactory", host::Function([]() -> host::Value {
        auto thumb = host::make<Button>();
        thumb->setDefaultSkin(host::make<Quad>(4, 4, 0xFFFFFF));
        thumb->setHasLabelTextRenderer(false);
        return host::Value(thumb);
      }));
  scroller->revealScrollBars();
  stage->addChild(scroller);
  scroller->validate();
  // The bars took their values after they were validated: the queue's pass finishes them.
  engine->juggler()->advanceTime(0);
  ASSERT_NE(content->clipRect(), nullptr);
  EXPECT_TRUE(content->clipRect()->equals(host::geom::Rectangle(8, 12, 32, 32)));
  EXPECT_TRUE(matches(*renderAndCapture(), "scroller"));
}

}  // namespace
}  // namespace widgets::controls
