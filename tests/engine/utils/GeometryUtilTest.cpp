/*
 * Checks the number, angle, matrix and rectangle helpers against results worked out by hand,
 * without a stage or GPU. Matrix tests send points through the changed matrix, so they show the
 * order in which steps act and not just stored values. Several functions both return a result and
 * fill an optional output object; tests start that object with other values to see it overwritten
 * or, after an error, left alone. Exact comparisons are used where the arithmetic allows it, small
 * tolerances elsewhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>

#include "engine/utils/MathUtil.h"
#include "engine/utils/MatrixUtil.h"
#include "engine/utils/RectangleUtil.h"
#include "engine/utils/deg2rad.h"
#include "engine/utils/getNextPowerOfTwo.h"
#include "engine/utils/rad2deg.h"
#include "host/core/Error.h"

namespace engine::utils {
namespace {

using host::geom::Matrix;
using host::geom::Matrix3D;
using host::geom::Point;
using host::geom::Rectangle;
using host::geom::Vector3D;

constexpr double kPi = std::numbers::pi;

// Allows only the few last-place units of EXPECT_DOUBLE_EQ. A NaN fails here, so tests that expect
// one check it separately.
void expectRect(const Rectangle& r, double x, double y, double w, double h) {
  EXPECT_DOUBLE_EQ(r.x, x);
  EXPECT_DOUBLE_EQ(r.y, y);
  EXPECT_DOUBLE_EQ(r.width, w);
  EXPECT_DOUBLE_EQ(r.height, h);
}

// Checked by the compiler: these classes are used through their static members and cannot be
// default-constructed.
static_assert(!std::is_default_constructible_v<MatrixUtil>);
static_assert(!std::is_default_constructible_v<RectangleUtil>);
static_assert(!std::is_default_constructible_v<MathUtil>);

TEST(GetNextPowerOfTwo, Cases) {
  struct Case {
    double number;
    int expected;
  };
  // Zero, negative numbers and NaN give 1. A fraction normally rounds up, 2.5 to 4 and 1024.5 to
  // 2048, but an excess as small as 1e-10 is taken as rounding noise and ignored. 1073741824 is
  // 2^30, the largest power of two an int can hold.
  const Case cases[] = {{0, 1},
                        {-5, 1},
                        {1, 1},
                        {1.0000000001, 1},
                        {2, 2},
                        {3, 4},
                        {2.5, 4},
                        {1024, 1024},
                        {1025, 2048},
                        {1024.5, 2048},
                        {1073741824, 1073741824},
                        {NAN, 1}};
  for (const Case& c : cases) EXPECT_EQ(getNextPowerOfTwo(c.number), c.expected) << c.number;
}

TEST(GetNextPowerOfTwo, BeyondTheIntRangeThrows) {
  // The next power would be 2^31, one more than the largest int.
  EXPECT_THROW(getNextPowerOfTwo(1073741825), host::RangeError);
  EXPECT_THROW(getNextPowerOfTwo(INFINITY), host::RangeError);
}

TEST(Angles, DegreesAndRadians) {
  EXPECT_EQ(deg2rad(180), kPi);
  // Written with the same order of operations as the expected result, because EXPECT_EQ on doubles
  // allows no rounding difference.
  EXPECT_EQ(deg2rad(90), 90.0 / 180 * kPi);
  EXPECT_EQ(rad2deg(kPi / 2), kPi / 2 / kPi * 180);
  EXPECT_EQ(MathUtil::TWO_PI, 2 * kPi);
}

TEST(MathUtil, NormalizeAngle) {
  struct Case {
    double angle, expected;
  };
  // Whole turns are added or removed until the angle lies from -pi to pi: 3pi/2 - 2pi = -pi/2.
  // Both ends are kept as they are, so pi and -pi stay different. Infinity and NaN give NaN.
  const Case cases[] = {{3 * kPi / 2, -kPi / 2},
                        {-3 * kPi / 2, kPi / 2},
                        {kPi, kPi},
                        {-kPi, -kPi},
                        {0.5, 0.5},
                        {5 * kPi, kPi},
                        {-2 * kPi - 0.25, -0.25},
                        {2 * kPi, 0},
                        {-2 * kPi, 0},
                        {2 * kPi - 0.25, -0.25},
                        {-2 * kPi + 0.25, 0.25}};
  for (const Case& c : cases) EXPECT_NEAR(MathUtil::normalizeAngle(c.angle), c.expected, 1e-12);
  EXPECT_TRUE(std::isnan(MathUtil::normalizeAngle(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(MathUtil::normalizeAngle(std::nan(""))));
}

TEST(MathUtil, IntersectLineWithXYPlane) {
  Point result(99, 99);
  // The line runs from z = -10 to z = 10 and meets z = 0 halfway, at half of (4, 8). The starting
  // 99s show that the output point is really written.
  Point p = MathUtil::intersectLineWithXYPlane(Vector3D(0, 0, -10), Vector3D(4, 8, 10), &result);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 4);
  EXPECT_EQ(result.x, 2);
  EXPECT_EQ(result.y, 4);
}

TEST(MatrixUtil, ConvertTo3DAndBack) {
  Matrix m(1.5, -2, 3, 4.25, 10, -20);
  Matrix3D m3 = MatrixUtil::convertTo3D(m);
  // The four factors go to 0, 1, 4 and 5 and the move to 12 and 13, so the raw data is stored
  // column by column. The ones at 10 and 15 leave z and w unchanged.
  const auto& r = m3.rawData();
  EXPECT_EQ(r[0], 1.5);
  EXPECT_EQ(r[1], -2);
  EXPECT_EQ(r[4], 3);
  EXPECT_EQ(r[5], 4.25);
  EXPECT_EQ(r[12], 10);
  EXPECT_EQ(r[13], -20);
  EXPECT_EQ(r[10], 1);
  EXPECT_EQ(r[15], 1);
  // Starts as all zeros, so every matching value must have come from the conversion.
  Matrix back(0, 0, 0, 0, 0, 0);
  MatrixUtil::convertTo2D(m3, &back);
  EXPECT_TRUE(back.equals(m));

  // The 3D matrix maps points as the 2D one does.
  Vector3D v = MatrixUtil::transformCoords3D(m3, 2, 3, 0);
  // Both give x = 1.5*2 + 3*3 + 10 = 22 and y = -2*2 + 4.25*3 - 20 = -11.25.
  Point p = MatrixUtil::transformCoords(m, 2, 3);
  EXPECT_EQ(v.x, p.x);
  EXPECT_EQ(v.y, p.y);
  EXPECT_EQ(v.w, 1);
}

TEST(MatrixUtil, PrependStepsApplyBeforeTheMatrix) {
  // Maps (x, y) to (2x + 10, 3y + 20). A prepended step changes the point before this happens:
  // moving (0, 0) by (1, 1) first gives (12, 23). An appended move would give (11, 21).
  Matrix base(2, 0, 0, 3, 10, 20);

  Matrix t = base;
  MatrixUtil::prependTranslation(t, 1, 1);
  Point p = MatrixUtil::transformCoords(t, 0, 0);
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.y, 23);

  Matrix s = base;
  // (1, 1) becomes (5, 7) first, then (2*5 + 10, 3*7 + 20).
  MatrixUtil::prependScale(s, 5, 7);
  p = MatrixUtil::transformCoords(s, 1, 1);
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 41);

  Matrix r = base;
  MatrixUtil::prependRotation(r, kPi / 2);  // (1, 0) → (0, 1) first
  p = MatrixUtil::transformCoords(r, 1, 0);
  EXPECT_NEAR(p.x, 10, 1e-12);
  EXPECT_NEAR(p.y, 23, 1e-12);

  // prependMatrix agrees with the host's concat in the other order.
  Matrix prep(0.5, 0.25, -1, 2, 3, 4);
  // Applying `prep` and then `base` is the meaning of both, so concat starts from `prep`.
  Matrix viaPrepend = base;
  MatrixUtil::prependMatrix(viaPrepend, prep);
  Matrix viaConcat = prep;
  viaConcat.concat(base);
  EXPECT_TRUE(viaPrepend.equals(viaConcat));
}

TEST(MatrixUtil, SkewAppendsAndPrependSkewPrepends) {
  Matrix translate(1, 0, 0, 1, 10, 0);
  Matrix appended = translate;
  MatrixUtil::skew(appended, 0, kPi / 4);  // y' = y + tan(45°)·x, after the move
  Point p = MatrixUtil::transformCoords(appended, 0, 0);
  // The origin has been moved to (10, 0) by then, and the skew turns the x axis without changing
  // its length: about (7.07, 7.07).
  EXPECT_NEAR(p.x, 10 * std::cos(kPi / 4), 1e-12);
  EXPECT_NEAR(p.y, 10 * std::sin(kPi / 4), 1e-12);

  Matrix prepended = translate;
  MatrixUtil::prependSkew(prepended, 0, kPi / 4);  // the skew acts before the move
  p = MatrixUtil::transformCoords(prepended, 0, 0);
  // The skew leaves the origin where it is, so only the move shows and the result is exact.
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 0);
}

TEST(RectangleUtil, Intersect) {
  Rectangle a(0, 0, 10, 10);
  expectRect(RectangleUtil::intersect(a, Rectangle(5, 5, 10, 10)), 5, 5, 5, 5);
  // Touching along an edge: zero width, at the shared edge.
  expectRect(RectangleUtil::intersect(a, Rectangle(10, 2, 5, 5)), 10, 2, 0, 5);
  // Filled beforehand: rectangles that do not meet must reset all four values, position included.
  Rectangle result(1, 2, 3, 4);
  RectangleUtil::intersect(a, Rectangle(20, 20, 5, 5), &result);
  expectRect(result, 0, 0, 0, 0);
}

TEST(RectangleUtil, FitByScaleMode) {
  Rectangle rect(40, 40, 100, 50);  // the position is not used
  Rectangle into(0, 0, 300, 300);
  // The side ratios are 3 and 6. The default mode takes the smaller: 300 by 150, centred with (300
  // - 150) / 2 = 75 above. NO_BORDER takes the larger, so 600 wide sticks out by 150 on each side.
  // NONE keeps the size and only centres.
  expectRect(RectangleUtil::fit(rect, into), 0, 75, 300, 150);
  expectRect(RectangleUtil::fit(rect, into, ScaleMode::NO_BORDER), -150, 0, 600, 300);
  expectRect(RectangleUtil::fit(rect, into, ScaleMode::NONE, true), 100, 125, 100, 50);
}

TEST(RectangleUtil, PixelPerfectFactors) {
  // fit(100×100 into w×h): "noBorder" rounds the larger factor up, "showAll"
  // the smaller one down.
  struct Case {
    const char* mode;
    double intoW, intoH, factor;
  };
  // Below 1 the allowed factors are 1/n, from 1 on whole numbers. 0.3 becomes 1/3 upwards and 1/4
  // downwards. Under NO_BORDER an exact 1/n moves on to the next larger one: 0.25 gives 1/3, and
  // 0.09765625 / 100, which is 1/1024, gives 1/1023. SHOW_ALL keeps exact values such as 0.5 and
  // 1/1024.
  const Case cases[] = {
      {ScaleMode::NO_BORDER, 30, 10, 1.0 / 3},
      {ScaleMode::NO_BORDER, 25, 10, 1.0 / 3},
      {ScaleMode::NO_BORDER, 60, 10, 1},
      {ScaleMode::NO_BORDER, 120, 10, 2},
      {ScaleMode::SHOW_ALL, 30, 90, 0.25},
      {ScaleMode::SHOW_ALL, 50, 90, 0.5},
      {ScaleMode::SHOW_ALL, 170, 900, 1},
      {ScaleMode::SHOW_ALL, 200, 900, 2},
      // Far below 1 the divisor is found without counting up to it.
      {ScaleMode::NO_BORDER, 0.09765625, 0, 1.0 / 1023},
      {ScaleMode::SHOW_ALL, 0.09765625, 100, 1.0 / 1024},
  };
  for (const Case& c : cases) {
    Rectangle r = RectangleUtil::fit(Rectangle(0, 0, 100, 100), Rectangle(0, 0, c.intoW, c.intoH),
                                     c.mode, true);
    // The source is 100 wide, so the width shows the factor directly.
    EXPECT_DOUBLE_EQ(r.width, 100 * c.factor) << c.mode << " " << c.intoW;
  }
}

TEST(RectangleUtil, PixelPerfectFitWithZeroSizesEnds) {
  // Factors of 0 or not-a-number have no suitable neighbour: they stay.
  for (const char* mode : {ScaleMode::SHOW_ALL, ScaleMode::NO_BORDER}) {
    // The ratio is 0, so the result has no size and sits at the target's own position. Below, 0
    // divided by 0 gives NaN. The point of both is that the search for a factor comes to an end.
    Rectangle r = RectangleUtil::fit(Rectangle(0, 0, 100, 50), Rectangle(5, 5, 0, 0), mode, true);
    expectRect(r, 5, 5, 0, 0);
    r = RectangleUtil::fit(Rectangle(0, 0, 0, 0), Rectangle(0, 0, 0, 0), mode, true);
    EXPECT_TRUE(std::isnan(r.width));
    // A vanishing factor ends too, at about the factor itself.
    r = RectangleUtil::fit(Rectangle(0, 0, 1e300, 1e300), Rectangle(0, 0, 1, 1), mode, true);
    // The factor is 1e-300 and its divisor about 1e300, far beyond where doubles can tell
    // neighbouring whole numbers apart.
    EXPECT_NEAR(r.width, 1, 1e-9);
  }
}

TEST(RectangleUtil, FitRejectsUnknownModesBeforeWriting) {
  Rectangle result(1, 2, 3, 4);
  // Caught by hand so that the message can be compared. Mode names are case-sensitive: "ShowAll"
  // is not "showAll".
  try {
    RectangleUtil::fit(Rectangle(0, 0, 1, 1), Rectangle(0, 0, 2, 2), "ShowAll", false, &result);
    FAIL() << "no error";
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Invalid scaleMode: ShowAll");
  }
  expectRect(result, 1, 2, 3, 4);
}

TEST(RectangleUtil, Normalize) {
  // A negative size means the position is the far corner: 10 - 4 = 6 and 10 - 6 = 4, with the
  // sizes turned positive.
  Rectangle r(10, 10, -4, -6);
  RectangleUtil::normalize(r);
  expectRect(r, 6, 4, 4, 6);
  Rectangle same(1, 2, 3, 4);
  RectangleUtil::normalize(same);
  expectRect(same, 1, 2, 3, 4);
}

TEST(RectangleUtil, GetBoundsUnderRotation) {
  Matrix quarterTurn(0, 1, -1, 0, 0, 0);
  // The matrix maps (x, y) to (-y, x), so a 10 by 20 box covers x from -20 to 0 and y from 0 to
  // 10. An origin of 55 gives the same answer: only the size enters the result, not the
  // rectangle's position.
  for (double origin : {0.0, 55.0}) {
    expectRect(RectangleUtil::getBounds(Rectangle(origin, origin, 10, 20), quarterTurn), -20, 0, 20,
               10);
  }
  Rectangle result;
  RectangleUtil::getBounds(Rectangle(0, 0, 10, 20), Matrix(2, 0, 0, 1, 5, 6), &result);
  expectRect(result, 5, 6, 20, 20);
}

}  // namespace
}  // namespace engine::utils
