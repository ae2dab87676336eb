// The row and the column layout: gaps, alignment, percentages, distribution, virtual indices
// and scroll positions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/display/Quad.h"
#include "host/errors/IllegalOperationError.h"
#include "widgets/WidgetsTestSupport.h"
#include "widgets/layout/HorizontalLayout.h"
#include "widgets/layout/LayoutData.h"
#include "widgets/layout/VerticalLayout.h"

namespace widgets::layout {
namespace {

using engine::display::DisplayObject;
using engine::display::Quad;
using host::Ref;
using widgetstest::TestControl;
// Runs the row and column layouts over lists of quads and controls and compares the positions,
// sizes and content measures they produce. quads() and bounds() prepare the input, plainLayout()
// makes a layout that is not virtual, and xs() and ys() read the positions back. The row is tested
// in detail and the column mainly where it mirrors the row or differs from it. Items are changed
// in place by a pass, so a test that lays out the same list twice also checks that the second pass
// does not rest on stale measurements.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

ItemList quads(int count, double w, double h) {
  ItemList items;
  for (int i = 0; i < count; ++i) items.push_back(host::make<Quad>(w, h));
  return items;
}

std::vector<double> xs(const ItemList& items) {
  std::vector<double> out;
  for (const auto& item : items) out.push_back(item->x());
  return out;
}
std::vector<double> ys(const ItemList& items) {
  std::vector<double> out;
  for (const auto& item : items) out.push_back(item->y());
  return out;
}

// NaN for either argument leaves that dimension open, and the layout then measures it from the
// items.
Ref<ViewPortBounds> bounds(double w, double h) {
  auto b = host::make<ViewPortBounds>();
  b->explicitWidth = w;
  b->explicitHeight = h;
  return b;
}

template <class L>
Ref<L> plainLayout() {
  auto layout = host::make<L>();
  // Layouts start out virtual, which sizes items from a typical item. Turning that off makes each
  // pass read the real items.
  layout->setUseVirtualLayout(false);
  return layout;
}

TEST(HorizontalLayout, GapsAndAlignment) {
  struct Case {
    const char* name;
    double firstGap, lastGap;
    const char* align;
    double explicitWidth;
    std::vector<double> x;
    double contentWidth;
  };
  // Plain: each item starts 50 + 10 after the one before, and the content ends at 170. With a
  // first gap of 20 and a last gap of 5 the starts are 0, 70 and 125. Centring shifts the row by
  // (300 - 170) / 2 = 65 and right alignment by the full 130. An unknown alignment behaves like
  // "left".
  const std::vector<Case> cases = {
      {"plain", kNaN, kNaN, "left", kNaN, {0, 60, 120}, 170},
      {"first and last gap", 20, 5, "left", kNaN, {0, 70, 125}, 175},
      {"centred", kNaN, kNaN, "center", 300, {65, 125, 185}, 170},
      {"right", kNaN, kNaN, "right", 300, {130, 190, 250}, 170},
      {"unknown alignment", kNaN, kNaN, "sideways", 300, {0, 60, 120}, 170},
  };
  for (const Case& c : cases) {
    auto layout = plainLayout<HorizontalLayout>();
    layout->setGap(10);
    // NaN means that there is no special first gap and the common gap applies; the last gap works
    // the same way.
    layout->setFirstGap(c.firstGap);
    layout->setLastGap(c.lastGap);
    layout->setHorizontalAlign(c.align);
    ItemList items = quads(3, 50, 20);
    Ref<LayoutBoundsResult> result = layout->layout(items, bounds(c.explicitWidth, kNaN).get());
    EXPECT_EQ(xs(items), c.x) << c.name;
    EXPECT_EQ(result->contentWidth, c.contentWidth) << c.name;
    // An explicit width wins over the content for the view port, while contentWidth stays the
    // width of the items and gaps.
    EXPECT_EQ(result->viewPortWidth, std::isnan(c.explicitWidth) ? c.contentWidth : 300) << c.name;
  }
}

TEST(HorizontalLayout, VerticalPlacementOfEachItem) {
  struct Case {
    const char* align;
    double y, height;
  };
  // A 50 high item in 101 leaves 51 free. The middle is 25.5, rounded to the whole pixel 26, and
  // the bottom is 51. Only "justify" changes the height of the item, and with it the content
  // height.
  for (const Case& c : {Case{"middle", 26, 50}, Case{"bottom", 51, 50}, Case{"top", 0, 50},
                        Case{"justify", 0, 101}}) {
    auto layout = plainLayout<HorizontalLayout>();
    layout->setVerticalAlign(c.align);
    ItemList items = quads(1, 50, 50);
    Ref<LayoutBoundsResult> result = layout->layout(items, bounds(kNaN, 101).get());
    EXPECT_EQ(items[0]->y(), c.y) << c.align;
    EXPECT_EQ(items[0]->height(), c.height) << c.align;
    EXPECT_EQ(result->contentHeight, std::string(c.align) == "justify" ? 101 : 50) << c.align;
  }
}

// A quad of a class of its own, whose placement may run its own code: when it places itself
// across it notes where its right neighbour stands along.
class WatchingQuad : public Quad {
 public:
  WatchingQuad() : Quad(50, 30) {}
  void setY(double value) override {
    Quad::setY(value);
    // The test makes the link after construction, so the pointer may still be null when setY()
    // runs. It does not own the neighbour; the item list has to keep it alive.
    if (neighbour) neighbourXSeen = neighbour->x();
  }
  DisplayObject* neighbour = nullptr;
  // Starts as NaN, so a layout that bypassed the override would fail the comparison instead of
  // passing by chance.
  double neighbourXSeen = kNaN;
};

TEST(HorizontalLayout, EngineQuadsAndOwnClassesArePlacedAlike) {
  for (const char* align : {"top", "middle", "bottom"}) {
    SCOPED_TRACE(align);
    auto layout = plainLayout<HorizontalLayout>();
    layout->setVerticalAlign(align);
    layout->setGap(10);
    auto watching = host::make<WatchingQuad>();
    ItemList quadsOnly = {host::make<Quad>(50, 30), host::make<Quad>(40, 60)};
    ItemList mixed = {watching, host::make<Quad>(40, 60)};
    watching->neighbour = mixed[1].get();
    layout->layout(quadsOnly, bounds(kNaN, 101).get());
    layout->layout(mixed, bounds(kNaN, 101).get());
    EXPECT_EQ(xs(mixed), xs(quadsOnly));
    EXPECT_EQ(ys(mixed), ys(quadsOnly));
    // Every item is placed along before any is placed across.
    EXPECT_EQ(watching->neighbourXSeen, 60);

    // Sizes changed between passes are read anew.
    quadsOnly[0]->setScaleX(2);
    quadsOnly[1]->setHeight(20);
    layout->layout(quadsOnly, bounds(kNaN, 101).get());
    // The doubled scale makes the first quad 100 wide, and the gap of 10 puts the second at 110.
    EXPECT_EQ(xs(quadsOnly), (std::vector<double>{0, 110}));
    const std::string a = align;
    // The second quad is now 20 high, so 101 - 20 = 81 is free above or below it.
    const double slack = a == "top" ? 0 : a == "bottom" ? 81 : 41;  // round(40.5) is 41
    EXPECT_EQ(quadsOnly[1]->y(), slack);
  }
}

// A control that asks for a percentage of the row's width.
Ref<TestControl> percentItem(double percent, double minWidth = 0) {
  auto item = host::make<TestControl>();
  item->setLayoutData(host::make<HorizontalLayoutData>(percent));
  item->setMinWidth(minWidth);
  return item;
}

TEST(HorizontalLayout, PercentagesShareTheFreeWidth) {
  struct Case {
    const char* name;
    std::vector<double> percents;
    std::vector<double> minWidths;
    double explicitWidth;
    bool fixedItem;
    std::vector<double> widths;
  };
  // Percentages apply to what the fixed items leave: 400 - 100 = 300, so 50 gives 150 and 30 gives
  // 90, with the rest unused when the sum is below a hundred. In the clamped case half of 300 is
  // 150, under the minimum of 200, so that item takes 200 and the other gets the remaining 100. In
  // the last case the minimum of 500 already exceeds the row, and the other item has to end at 0.
  const std::vector<Case> cases = {
      {"halves", {50, 50}, {0, 0}, 400, true, {150, 150}},
      {"below a hundred", {30, 30}, {0, 0}, 400, true, {90, 90}},
      {"clamped to its minimum", {50, 50}, {200, 0}, 300, false, {200, 100}},
      {"nothing left to share", {100, 0}, {500, 0}, 300, false, {500, 0}},
  };
  for (const Case& c : cases) {
    auto layout = plainLayout<HorizontalLayout>();
    ItemList items;
    for (size_t i = 0; i < c.percents.size(); ++i)
      items.push_back(percentItem(c.percents[i], c.minWidths[i]));
    // Added last so that the percentage items keep the same indices as their expected widths.
    if (c.fixedItem) items.push_back(host::make<Quad>(100, 10));
    layout->layout(items, bounds(c.explicitWidth, kNaN).get());
    for (size_t i = 0; i < c.widths.size(); ++i) {
      EXPECT_EQ(items[i]->width(), c.widths[i]) << c.name << " " << i;
      // The size given is a number, never NaN from a share of nothing.
      EXPECT_EQ(static_cast<TestControl*>(items[i].get())->explicitWidth, c.widths[i]) << c.name;
    }
  }
}

TEST(HorizontalLayout, DistributedWidths) {
  auto layout = plainLayout<HorizontalLayout>();
  layout->setDistributeWidths(true);
  layout->setGap(10);
  ItemList items = quads(4, 30, 10);
  // Three gaps take 30 of 320, and the remaining 290 is split over four items as 72.5 each,
  // without rounding.
  layout->layout(items, bounds(320, kNaN).get());
  for (const auto& item : items) EXPECT_EQ(item->width(), 72.5);
  // Without an explicit width every item takes the widest one's width; plain display objects
  // are never given the missing width as a size.
  ItemList mixed = quads(2, 30, 10);
  mixed.push_back(host::make<Quad>(50, 10));
  // No bounds are passed at all, which the layout must accept like bounds without sizes.
  layout->layout(mixed);
  for (const auto& item : mixed) EXPECT_EQ(item->width(), 50);
  EXPECT_EQ(mixed[0]->x(), 0);
  // Two widened items and two gaps come first: 2 * (50 + 10) = 120.
  EXPECT_EQ(mixed[2]->x(), 120);
}

TEST(HorizontalLayout, ExcludedItemsKeepTheirPlaceAndTakeNoSpace) {
  auto layout = plainLayout<HorizontalLayout>();
  ItemList items = quads(2, 50, 10);
  auto excluded = host::make<TestControl>();
  excluded->setSize(40, 40);
  excluded->setX(7);
  excluded->setIncludeInLayout(false);
  // Placed between the two quads, where it would push the second one along if it were counted.
  items.insert(items.begin() + 1, excluded);
  Ref<LayoutBoundsResult> result = layout->layout(items);
  // The second quad follows the first directly at 50, and the excluded item still stands at the 7
  // it was given.
  EXPECT_EQ(xs(items), (std::vector<double>{0, 7, 50}));
  EXPECT_EQ(result->contentWidth, 100);
}

// A control whose display object part sits after another base, so its interfaces lie at other
// distances from it than in a plain TestControl.
struct Ballast {
  virtual ~Ballast() = default;
  double weight[3] = {1, 2, 3};
};
// Ballast comes first among the bases, so the control part does not start at the object's own
// address. A pointer offset learnt from a plain TestControl would be wrong for this class.
class ShiftedControl : public Ballast, public TestControl {};

TEST(HorizontalLayout, MixedClassesAndChangedItemsBetweenPasses) {
  auto layout = plainLayout<HorizontalLayout>();
  auto first = percentItem(25, 0);
  auto shifted = host::make<ShiftedControl>();
  shifted->setLayoutData(host::make<HorizontalLayoutData>(25));
  shifted->setMinWidth(120);
  auto aside = host::make<ShiftedControl>();
  aside->setSize(40, 40);
  aside->setIncludeInLayout(false);
  ItemList items = {first, host::make<Quad>(100, 10), shifted, aside, percentItem(50, 0)};
  // The fixed quad leaves 300. A quarter of that is 75, below the minimum of 120, so the shifted
  // control takes 120 and the other 180 is split 25 to 50, giving 60 and 120. The excluded control
  // keeps x = 0 and takes no space.
  layout->layout(items, bounds(400, kNaN).get());
  EXPECT_EQ(xs(items), (std::vector<double>{0, 60, 160, 0, 280}));
  EXPECT_EQ(first->width(), 60);
  EXPECT_EQ(shifted->width(), 120);
  EXPECT_EQ(items[4]->width(), 120);

  // Between passes an item joins the layout, another loses its layout data, another is taken
  // out and put back at another place: each pass reads what the items are now.
  aside->setIncludeInLayout(true);
  shifted->setLayoutData(nullptr);
  items.erase(items.begin());
  items.push_back(first);
  // Without layout data the shifted control counts as fixed at its present 120. Together with the
  // quad's 100 and the joined control's 40 that leaves 140, of which 50 percent is 70 and 25
  // percent is 35.
  layout->layout(items, bounds(400, kNaN).get());
  EXPECT_EQ(xs(items), (std::vector<double>{0, 100, 220, 260, 330}));
  EXPECT_EQ(shifted->width(), 120);
  EXPECT_EQ(items[3]->width(), 70);  // percentages under a hundred share as of a hundred
  EXPECT_EQ(first->width(), 35);
}

TEST(HorizontalLayout, VirtualIndicesAndScrollPositions) {
  auto layout = host::make<HorizontalLayout>();
  layout->setTypicalItem(host::make<Quad>(100, 40));
  // The view port covers 450 to 750, and with items 100 wide this touches items 4 to 7, the first
  // and last of them partly.
  EXPECT_EQ(layout->getVisibleIndicesAtScrollPosition(450, 0, 300, 40, 10),
            (std::vector<int32_t>{4, 5, 6, 7}));
  // Scrolled past the end, where the content is 1000 wide, the range is pulled back to finish at
  // the last index and still holds four entries.
  EXPECT_EQ(layout->getVisibleIndicesAtScrollPosition(900, 0, 300, 40, 10),
            (std::vector<int32_t>{6, 7, 8, 9}));
  // No items are needed: ten times the typical width, and the typical height.
  host::geom::Point size = layout->measureViewPort(10);
  EXPECT_EQ(size.x, 1000);
  EXPECT_EQ(size.y, 40);
  auto plain = plainLayout<HorizontalLayout>();
  ItemList items = quads(5, 100, 10);
  struct Case {
    const char* align;
    double x;
  };
  // Item 2 starts at 200 in a view 300 wide. "left" scrolls to that start, "center" backs off by
  // (300 - 100) / 2 = 100, and "right" by the whole 200.
  for (const Case& c : {Case{"center", 100}, Case{"right", 0}, Case{"left", 200}}) {
    plain->setScrollPositionHorizontalAlign(c.align);
    EXPECT_EQ(plain->getScrollPositionForIndex(2, items, 0, 0, 300, 100).x, c.x) << c.align;
  }
  try {
    // This layout is not virtual, so there is no typical size to measure with and the call must
    // throw.
    plain->measureViewPort(3);
    FAIL();
  } catch (const host::errors::IllegalOperationError& e) {
    EXPECT_EQ(e.message(), "measureViewPort() may be called only if useVirtualLayout is true.");
  }
  try {
    plain->getVisibleIndicesAtScrollPosition(0, 0, 10, 10, 3);
    FAIL();
  } catch (const host::errors::IllegalOperationError& e) {
    EXPECT_EQ(e.message(),
              "getVisibleIndicesAtScrollPosition() may be called only if useVirtualLayout is "
              "true.");
  }
}

TEST(HorizontalLayout, AVirtualPassGivesPresentItemsTheTypicalWidthAndSkipsMissingOnes) {
  auto layout = host::make<HorizontalLayout>();
  layout->setTypicalItem(host::make<Quad>(30, 10));
  ItemList items = quads(3, 50, 10);
  // A null entry stands for an item that has not been created. It still takes up the typical width
  // of 30.
  items[1] = nullptr;
  Ref<LayoutBoundsResult> result = layout->layout(items);
  EXPECT_EQ(items[0]->width(), 30);
  // The missing item reserves its 30, so the third one starts at 60 and the content measures 90.
  EXPECT_EQ(items[2]->x(), 60);
  EXPECT_EQ(result->contentWidth, 90);
  auto variable = host::make<HorizontalLayout>();
  // Each item may now have its own width, which the layout remembers per index as it meets the
  // items.
  variable->setHasVariableItemDimensions(true);
  int changes = 0;
  variable->addEventListener("change", host::Function([&] { ++changes; }));
  ItemList measured = quads(2, 50, 10);
  variable->layout(measured);
  EXPECT_EQ(changes, 2);  // two widths learnt
  variable->layout(measured);
  // The widths match the remembered ones, so the second pass reports nothing. Reporting on each
  // pass could make an owner that lays out again on "change" repeat without end.
  EXPECT_EQ(changes, 2);
}

TEST(VerticalLayout, IsTheRowWithTheAxesExchanged) {
  auto layout = plainLayout<VerticalLayout>();
  layout->setGap(10);
  layout->setFirstGap(20);
  layout->setLastGap(5);
  ItemList items = quads(3, 20, 50);
  Ref<LayoutBoundsResult> result = layout->layout(items);
  // The same sums as in the row: 50 + 20 = 70, then 70 + 50 + 5 = 125, and the content ends at
  // 175.
  EXPECT_EQ(ys(items), (std::vector<double>{0, 70, 125}));
  EXPECT_EQ(result->contentHeight, 175);

  auto middle = plainLayout<VerticalLayout>();
  middle->setGap(10);
  middle->setVerticalAlign("middle");
  ItemList column = quads(3, 20, 50);
  middle->layout(column, bounds(kNaN, 300).get());
  EXPECT_EQ(ys(column), (std::vector<double>{65, 125, 185}));

  auto centre = plainLayout<VerticalLayout>();
  centre->setHorizontalAlign("center");
  ItemList one = quads(1, 50, 10);
  centre->layout(one, bounds(101, kNaN).get());
  // (101 - 50) / 2 = 25.5 is rounded to 26, as in the row's vertical placement.
  EXPECT_EQ(one[0]->x(), 26);
}

TEST(VerticalLayout, NumbersEntriesFromTheVirtualizedOnesOnlyWhenVirtual) {
  // Not virtual, two items before the list: the column still applies firstGap after its first
  // entry, the row does not.
  auto column = plainLayout<VerticalLayout>();
  column->setFirstGap(20);
  column->setBeforeVirtualizedItemCount(2);
  ItemList items = quads(2, 10, 50);
  column->layout(items);
  // The height of 50 plus the first gap of 20.
  EXPECT_EQ(items[1]->y(), 70);
  auto row = plainLayout<HorizontalLayout>();
  row->setFirstGap(20);
  row->setBeforeVirtualizedItemCount(2);
  ItemList rowItems = quads(2, 50, 10);
  row->layout(rowItems);
  // The row counts the two earlier items as well, so this pair is not its first and the ordinary
  // gap of 0 applies.
  EXPECT_EQ(rowItems[1]->x(), 50);
}

TEST(VerticalLayout, ScrollPositionsPerAlignment) {
  auto layout = plainLayout<VerticalLayout>();
  ItemList items = quads(5, 10, 100);
  struct Case {
    const char* align;
    double y;
  };
  // Item 2 starts at 200 and is 100 high in a view 300 high, so the positions are 200, 200 - 100
  // and 200 - 200.
  for (const Case& c : {Case{"bottom", 0}, Case{"middle", 100}, Case{"top", 200}}) {
    layout->setScrollPositionVerticalAlign(c.align);
    host::geom::Point p = layout->getScrollPositionForIndex(2, items, 0, 0, 100, 300);
    EXPECT_EQ(p.y, c.y) << c.align;
    EXPECT_EQ(p.x, 0);
  }
}

TEST(LinearLayouts, PropertiesReportChangesAndAreReachableByName) {
  auto layout = host::make<HorizontalLayout>();
  int changes = 0;
  layout->addEventListener("change", host::Function([&] { ++changes; }));
  layout->setProperty("padding", 4);
  // Setting the padding as a whole sets four sides, and each side reports its own change.
  EXPECT_EQ(changes, 4);
  layout->setGap(0);
  // The gap is already 0, so nothing is reported.
  EXPECT_EQ(changes, 4);
  layout->setProperty("distributeWidths", true);
  layout->setProperty("scrollPositionHorizontalAlign", "left");
  // The two calls add a single event between them.
  EXPECT_EQ(changes, 5);
  EXPECT_TRUE(layout->requiresLayoutOnScroll());
  EXPECT_EQ(layout->paddingLeft(), 4);
}

}  // namespace
}  // namespace widgets::layout
