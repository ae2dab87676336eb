// Layout groups and a scroll container drawn on the GPU against golden images: a skinned group
// with a centred row, a justified column, a clipped group and a scrolled container.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/display/Quad.h"
#include "host/display/BitmapData.h"
#include "widgets/WidgetsRenderTest.h"
#include "widgets/controls/LayoutGroup.h"
#include "widgets/controls/ScrollContainer.h"
#include "widgets/layout/HorizontalLayout.h"
#include "widgets/layout/VerticalLayout.h"

namespace widgets::controls {
namespace {

using engine::display::Quad;
using host::Ref;

// Colours carry full alpha in the top byte because getPixel32 returns it. Quads take the colour
// alone, hence the mask 0xFFFFFF wherever one is made.
constexpr uint32_t kStage = 0xFF202020;
constexpr uint32_t kSkin = 0xFF404080;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kYellow = 0xFFFFFF00;

class LayoutGroupRenderTest : public widgetstest::WidgetsRenderTest {
 protected:
  // The group joins the stage before it has a size or a layout, so the caller sets those and then
  // validates.
  Ref<LayoutGroup> group(double x, double y) {
    auto g = host::make<LayoutGroup>();
    g->setX(x);
    g->setY(y);
    stage->addChild(g);
    return g;
  }
};

TEST_F(LayoutGroupRenderTest, ASkinnedGroupWithACentredRow) {
  auto g = group(2, 2);
  g->setSize(60, 30);
  // Only 8 × 8 by itself, so the checks near the opposite corners prove that it was stretched to
  // 60 × 30.
  g->setBackgroundSkin(host::make<Quad>(8, 8, kSkin & 0xFFFFFF));
  auto row = host::make<layout::HorizontalLayout>();
  row->setHorizontalAlign("center");
  row->setVerticalAlign("middle");
  row->setGap(4);
  g->setLayout(row);
  g->addChild(host::make<Quad>(10, 10, kRed & 0xFFFFFF));
  g->addChild(host::make<Quad>(14, 14, kGreen & 0xFFFFFF));
  g->addChild(host::make<Quad>(10, 20, kBlue & 0xFFFFFF));
  g->validate();
  auto image = renderAndCapture();
  // The skin spans the group beneath the row: 42 wide, centred in 60, from x 9 to 51.
  EXPECT_EQ(image->getPixel32(3, 3), kSkin);
  // The last pixel of the group: 2 + 60 - 1 across and 2 + 30 - 1 down.
  EXPECT_EQ(image->getPixel32(61, 31), kSkin);
  // The row is 10 + 4 + 14 + 4 + 10 = 42 wide, and (60 - 42) / 2 = 9. Red starts at 9, green at 23
  // and blue at 41. The line y = 17 is the group's middle, which crosses all three whatever their
  // heights.
  EXPECT_EQ(image->getPixel32(2 + 9, 17), kRed);
  EXPECT_EQ(image->getPixel32(2 + 23 + 7, 17), kGreen);
  EXPECT_EQ(image->getPixel32(2 + 41 + 5, 17), kBlue);
  // One pixel left of red still shows the skin, which fixes the start of the row exactly.
  EXPECT_EQ(image->getPixel32(2 + 8, 17), kSkin);
  EXPECT_TRUE(matches(*image, "group_centred_row"));
}

TEST_F(LayoutGroupRenderTest, AJustifiedColumn) {
  auto g = group(4, 4);
  g->setWidth(50);
  auto column = host::make<layout::VerticalLayout>();
  column->setHorizontalAlign("justify");
  column->setPadding(3);
  column->setGap(2);
  g->setLayout(column);
  g->addChild(host::make<Quad>(10, 8, kRed & 0xFFFFFF));
  g->addChild(host::make<Quad>(20, 8, kGreen & 0xFFFFFF));
  g->addChild(host::make<Quad>(30, 8, kBlue & 0xFFFFFF));
  g->validate();
  auto image = renderAndCapture();
  // Every row spans the width inside the paddings: x 7 to 51.
  for (const auto& [y, color] : {std::pair{8, kRed}, {18, kGreen}, {28, kBlue}}) {
    // Pixels 7 and 50 are the first and last of a row 50 - 6 = 44 wide, though the quads were made
    // 10, 20 and 30 wide. Pixel 51 is already padding.
    EXPECT_EQ(image->getPixel32(7, y), color) << y;
    EXPECT_EQ(image->getPixel32(50, y), color) << y;
    EXPECT_EQ(image->getPixel32(51, y), kStage) << y;
  }
  EXPECT_TRUE(matches(*image, "group_justified_column"));
}

// The child covers 0 to 50 on the stage both ways and the group 10 to 40, so it would spill over
// every edge. Pixels 10 and 39 are the outermost ones kept, 9 and 40 the nearest ones cut.
TEST_F(LayoutGroupRenderTest, AClippedGroup) {
  auto g = group(10, 10);
  g->setSize(30, 30);
  g->setClipContent(true);
  auto child = host::make<Quad>(50, 50, kYellow & 0xFFFFFF);
  child->setX(-10);
  child->setY(-10);
  g->addChild(child);
  g->validate();
  auto image = renderAndCapture();
  EXPECT_EQ(image->getPixel32(9, 20), kStage);
  EXPECT_EQ(image->getPixel32(10, 10), kYellow);
  EXPECT_EQ(image->getPixel32(39, 39), kYellow);
  EXPECT_EQ(image->getPixel32(40, 20), kStage);
  EXPECT_EQ(image->getPixel32(20, 40), kStage);
  EXPECT_TRUE(matches(*image, "group_clipped"));
}

TEST_F(LayoutGroupRenderTest, AScrolledContainer) {
  // Rows of 40 × 20 (red, green, blue, yellow) in a window of 40 × 40 at (12, 12), scrolled by
  // 30: the last 10 rows of green, all of blue, the first 10 of yellow.
  auto container = host::make<ScrollContainer>();
  // Without scroll bars nothing but the rows is drawn in the window.
  container->setScrollBarDisplayMode(Scroller::SCROLL_BAR_DISPLAY_MODE_NONE);
  container->setX(12);
  container->setY(12);
  container->setSize(40, 40);
  container->setLayout(host::make<layout::VerticalLayout>());
  for (uint32_t color : {kRed, kGreen, kBlue, kYellow})
    container->addChild(host::make<Quad>(40, 20, color & 0xFFFFFF));
  stage->addChild(container);
  container->validate();
  // The rows are 80 high in a window of 40, so positions up to 40 are in range. At 30, green
  // covers y 2 to 22, blue 22 to 42 and yellow 42 to 62 on the stage, cut to the window's 12 to
  // 52.
  container->setVerticalScrollPosition(30);
  container->validate();
  auto image = renderAndCapture();
  EXPECT_EQ(image->getPixel32(30, 11), kStage);
  EXPECT_EQ(image->getPixel32(30, 12), kGreen);
  EXPECT_EQ(image->getPixel32(30, 21), kGreen);
  EXPECT_EQ(image->getPixel32(30, 22), kBlue);
  EXPECT_EQ(image->getPixel32(30, 41), kBlue);
  EXPECT_EQ(image->getPixel32(30, 42), kYellow);
  EXPECT_EQ(image->getPixel32(30, 51), kYellow);
  EXPECT_EQ(image->getPixel32(30, 52), kStage);
  EXPECT_EQ(image->getPixel32(52, 30), kStage);
  EXPECT_TRUE(matches(*image, "scroll_container_scrolled"));
}

}  // namespace
}  // namespace widgets::controls
