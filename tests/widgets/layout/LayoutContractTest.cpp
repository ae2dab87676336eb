// Layout records, layout data and the rounding functions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "widgets/layout/LayoutData.h"
#include "widgets/layout/ViewPortBounds.h"
#include "widgets/utils/math/rounding.h"

namespace widgets {
namespace {

using namespace utils::math;
// Pins down the small contracts that layouts build on: the starting values of their records, the
// change events of layout data, and the exact results of the rounding functions. NaN stands for a
// size that was not given, so it is tested with isnan(), because NaN compares unequal even to
// itself.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(LayoutRecords, StartWithTheirInitialValues) {
  auto bounds = host::make<layout::ViewPortBounds>();
  EXPECT_TRUE(std::isnan(bounds->explicitWidth));
  EXPECT_TRUE(std::isnan(bounds->explicitHeight));
  EXPECT_EQ(bounds->minWidth, 0);
  EXPECT_EQ(bounds->maxHeight, std::numeric_limits<double>::infinity());
  auto result = host::make<layout::LayoutBoundsResult>();
  EXPECT_EQ(result->contentX, 0);
  EXPECT_TRUE(std::isnan(result->contentWidth));
  EXPECT_TRUE(std::isnan(result->viewPortHeight));
}

TEST(LayoutData, StoresValuesUnchangedAndReportsChanges) {
  // Neither value is a sensible percentage, yet both are stored as given: no clamping happens
  // here.
  auto data = host::make<layout::HorizontalLayoutData>(150, -5);
  EXPECT_EQ(data->percentWidth(), 150);
  EXPECT_EQ(data->percentHeight(), -5);
  int changes = 0;
  data->addEventListener("change", host::Function([&] { ++changes; }));
  data->setPercentWidth(150);
  EXPECT_EQ(changes, 0);
  data->setPercentWidth(kNaN);
  data->setPercentWidth(kNaN);  // NaN is never equal: both report
  EXPECT_EQ(changes, 2);
  auto empty = host::make<layout::VerticalLayoutData>();
  EXPECT_TRUE(std::isnan(empty->percentWidth()));
  EXPECT_TRUE(std::isnan(empty->percentHeight()));
}

TEST(Rounding, QuotientsAreRoundedToTenPlacesFirst) {
  struct Case {
    double (*f)(double, double);
    double number, nearest, expected;
  };
  // A step of 0 returns the number unchanged. Halves go up: 7.5 / 5 = 1.5 gives 2 and so 10, while
  // -1.5 gives -1 and so -5. Rounding the quotient first turns 2.0000000000002 into 2, which keeps
  // the upward case at 10 instead of 15.
  const Case cases[] = {
      {roundToNearest, 7, 0, 7},        {roundUpToNearest, 7, 0, 7},
      {roundDownToNearest, 7, 0, 7},    {roundToNearest, 7.5, 5, 10},
      {roundToNearest, -7.5, 5, -5},    {roundUpToNearest, 10.000000000001, 5, 10},
      {roundDownToNearest, 9.99, 5, 5}, {roundToNearest, 0.3, 0.1, 0.3},
      {roundUpToNearest, 11, 5, 15},
  };
  for (const Case& c : cases) EXPECT_EQ(c.f(c.number, c.nearest), c.expected) << c.number;
  // In doubles 1.005 * 100 falls just below 100.5, so it rounds to 100.
  EXPECT_EQ(roundToPrecision(1.005, 2), 1);
  EXPECT_EQ(roundToPrecision(2.5), 3);
  EXPECT_EQ(roundToPrecision(-2.5), -2);
  EXPECT_TRUE(std::isnan(roundToNearest(7, kNaN)));
}

}  // namespace
}  // namespace widgets
