// Progress bars: fill geometry both ways, value limits, skins per state, measurement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Quad.h"
#include "host/core/Error.h"
#include "widgets/WidgetsTestSupport.h"
#include "widgets/controls/ProgressBar.h"

namespace widgets::controls {
namespace {

using engine::display::Quad;
using host::Ref;

// Puts position and size into one string such as "2,2 103x16", so one comparison covers all four
// numbers and a failure shows the whole box.
std::string box(engine::display::DisplayObject& o) {
  return host::numberToString(o.x()) + "," + host::numberToString(o.y()) + " " +
         host::numberToString(o.width()) + "x" + host::numberToString(o.height());
}

class ProgressBarTest : public widgetstest::WidgetsTest {
 protected:
  // A padding of 2 on each side leaves a track of w - 4 by h - 4. The fill skin's size when it is
  // set is the recorded length from which the fill grows.
  Ref<ProgressBar> bar(const char* direction, double w, double h, double fillW, double fillH) {
    auto b = host::make<ProgressBar>();
    b->setDirection(direction);
    b->setSize(w, h);
    b->setPadding(2);
    b->setBackgroundSkin(host::make<Quad>(w, h));
    b->setFillSkin(host::make<Quad>(fillW, fillH));
    return b;
  }
};

// On a bar 200 long the track is 196, and at half the value the fill is 10 + 0.5 × (196 - 10) =
// 103. The vertical fill grows upwards from the bottom: 200 - 2 - 103 = 95. With equal bounds the
// share would be zero divided by zero, so the recorded length is expected instead.
TEST_F(ProgressBarTest, TheFillGrowsFromItsRecordedLengthToTheTrack) {
  struct Case {
    const char* direction;
    double minimum, maximum, value;
    std::string fill;
  };
  const std::vector<Case> cases = {
      {"horizontal", 0, 1, 0.5, "2,2 103x16"},
      {"horizontal", 0, 1, 0, "2,2 10x16"},
      {"horizontal", 0, 1, 1, "2,2 196x16"},
      {"horizontal", 0, 1, 5, "2,2 196x16"},  // limited to the maximum
      {"horizontal", 3, 3, 3, "2,2 10x16"},   // equal bounds: the recorded length
      {"vertical", 0, 1, 0.5, "2,95 16x103"},
      {"sideways", 0, 1, 0.5, "2,2 103x16"},  // any other direction is horizontal
  };
  for (const Case& c : cases) {
    const bool vertical = std::string(c.direction) == "vertical";
    Ref<ProgressBar> b =
        vertical ? bar(c.direction, 20, 200, 10, 10) : bar(c.direction, 200, 20, 10, 10);
    // The bounds go in before the value, because setValue limits to the bounds in force at that
    // moment and later bounds do not limit it again.
    b->setMinimum(c.minimum);
    b->setMaximum(c.maximum);
    b->setValue(c.value);
    b->validate();
    EXPECT_EQ(box(*b->currentFill()), c.fill) << c.direction << " " << c.value;
  }
}

// The value 1 stays as it is when the maximum rises to 2, so it now stands for half the range and
// the fill is 103 long.
TEST_F(ProgressBarTest, NewBoundsDoNotLimitTheStoredValueAgain) {
  Ref<ProgressBar> b = bar("horizontal", 200, 20, 10, 10);
  b->setValue(1);
  b->setMaximum(2);
  EXPECT_EQ(b->value(), 1);
  b->validate();
  EXPECT_EQ(b->currentFill()->width(), 103);
  b->validate();
  b->setValue(1);
  EXPECT_FALSE(b->isInvalid());
  // Setting a minimum above the maximum is accepted here. The conflict is reported by the next
  // setValue, even though 1 is already the stored value.
  b->setMinimum(5);
  try {
    b->setValue(1);
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "minimum should be smaller than maximum.");
  }
  EXPECT_EQ(b->value(), 1);
}

// The fill is optional: validation has to work without one, and the size still comes from the
// background.
TEST_F(ProgressBarTest, WithoutAFillOnlyTheBackgroundIsSized) {
  auto b = host::make<ProgressBar>();
  b->setBackgroundSkin(host::make<Quad>(50, 8));
  b->setValue(0.5);
  b->validate();
  EXPECT_EQ(b->width(), 50);
  EXPECT_EQ(b->currentFill(), nullptr);
}

// Skins of both states can be children at the same time, and validation shows the one that fits
// the state. The disabled background goes to index 0 so that it lies behind the fill.
TEST_F(ProgressBarTest, DisabledSkinsReplaceTheEnabledOnes) {
  Ref<ProgressBar> b = bar("horizontal", 100, 10, 10, 10);
  Ref<Quad> background(static_cast<Quad*>(b->backgroundSkin()));
  Ref<Quad> fill(static_cast<Quad*>(b->fillSkin()));
  auto disabledBackground = host::make<Quad>(100, 10);
  b->setBackgroundDisabledSkin(disabledBackground);
  EXPECT_EQ(b->getChildIndex(disabledBackground), 0);
  b->validate();
  EXPECT_TRUE(background->visible());
  EXPECT_FALSE(disabledBackground->visible());
  b->setIsEnabled(false);
  b->validate();
  EXPECT_EQ(b->currentBackground(), disabledBackground.get());
  EXPECT_FALSE(background->visible());
  EXPECT_EQ(b->currentFill(), fill.get());  // no disabled fill: the enabled one stays
  auto disabledFill = host::make<Quad>(10, 10);
  b->setFillDisabledSkin(disabledFill);
  b->validate();
  EXPECT_FALSE(fill->visible());
  EXPECT_TRUE(disabledFill->visible());
  b->setIsEnabled(true);
  b->validate();
  EXPECT_TRUE(fill->visible());
  EXPECT_FALSE(disabledFill->visible());
}

// The same object serves both states. Replacing it for one state must not take it off the bar,
// since the other still uses it.
TEST_F(ProgressBarTest, ASkinSharedByBothStatesStaysWhenOneIsReplaced) {
  auto b = host::make<ProgressBar>();
  auto shared = host::make<Quad>(30, 6);
  b->setBackgroundSkin(shared);
  b->setBackgroundDisabledSkin(shared);
  b->setBackgroundDisabledSkin(host::make<Quad>(30, 6));
  EXPECT_EQ(shared->parent(), b.get());
}

// The first background supplies any size not set explicitly. After the width is set to 100, the
// height still comes from that first skin, 24 rather than 50.
TEST_F(ProgressBarTest, MeasuresItsFirstBackground) {
  auto b = host::make<ProgressBar>();
  b->setBackgroundSkin(host::make<Quad>(300, 24));
  b->setFillSkin(host::make<Quad>(4, 4));
  b->validate();
  EXPECT_EQ(b->width(), 300);
  EXPECT_EQ(b->height(), 24);
  b->setWidth(100);
  b->setBackgroundSkin(host::make<Quad>(500, 50));  // a later skin is not measured
  b->validate();
  EXPECT_EQ(b->width(), 100);
  EXPECT_EQ(b->height(), 24);
  // With no background and no explicit size there is nothing to measure, so the width is still NaN
  // and validation throws.
  auto empty = host::make<ProgressBar>();
  try {
    empty->validate();
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "A component's width cannot be NaN.");
  }
}

}  // namespace
}  // namespace widgets::controls
