/*
 * Checks the host's Math against ECMAScript's number rules where C++'s own functions can differ:
 * halves, signed zeros and NaN. The random test records a run from one seed and replays it.
 */
#include "host/core/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace host {
namespace {

TEST(MathTest, RoundTakesHalvesUp) {
  // In double arithmetic 0.49999999999999994 + 0.5 rounds to 1.0, so floor(x + 0.5) would give 1
  // here, not 0.
  const struct {
    double in, out;
  } cases[] = {{2.5, 3},
               {-2.5, -2},
               {-2.6, -3},
               {0.49999999999999994, 0},
               {1.4, 1},
               {-0.4, -0},
               {4503599627370497.0, 4503599627370497.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Math::round(c.in), c.out);
  }
  // EXPECT_EQ takes -0.0 and 0.0 as equal, so the table above can't show the sign of a zero.
  EXPECT_TRUE(std::signbit(Math::round(-0.5)));
  EXPECT_TRUE(std::isnan(Math::round(NAN)));
}

TEST(MathTest, MinMaxAndPowFollowECMAScript) {
  EXPECT_TRUE(std::isnan(Math::max(1, NAN)));
  EXPECT_TRUE(std::isnan(Math::min(NAN, 1)));
  EXPECT_FALSE(std::signbit(Math::max(-0.0, 0.0)));
  EXPECT_TRUE(std::signbit(Math::min(0.0, -0.0)));
  EXPECT_EQ(Math::max(-3, 2), 2);
  // C's pow returns 1 for this case and the next.
  EXPECT_TRUE(std::isnan(Math::pow(1, NAN)));
  EXPECT_TRUE(std::isnan(Math::pow(-1, INFINITY)));
  EXPECT_EQ(Math::pow(NAN, 0), 1);
  EXPECT_EQ(Math::pow(2, 10), 1024);
}

TEST(MathTest, RandomIsRepeatableFromASeedAndBelowOne) {
  Math::seed(42);
  std::vector<double> first;
  for (int i = 0; i < 1000; ++i) {
    const double r = Math::random();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    first.push_back(r);
  }
  Math::seed(42);
  for (double expected : first) ASSERT_EQ(Math::random(), expected);
  Math::seed(43);
  EXPECT_NE(Math::random(), first[0]);
  Math::resetForTests();
}

}  // namespace
}  // namespace host
