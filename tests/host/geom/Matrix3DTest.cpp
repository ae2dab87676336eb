/*
 * Checks the 4x4 transform by mapping points and by looking at its sixteen raw numbers. The tests
 * fix the column-major layout, the order in which appended and prepended steps act, the direction
 * of rotations, and inversion. They also cover copying to and from vectors at an offset. Rejected
 * input must leave the matrix as it was, which is checked by comparing the raw data afterwards.
 */
#include "host/geom/Matrix3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "host/core/Error.h"

namespace host::geom {
namespace {

// Rotations by 90 degrees go through sine and cosine, which do not give exact zeros, so mapped
// points are compared with a small tolerance.
constexpr double kEps = 1e-12;

void expectVector(const Vector3D& v, double x, double y, double z) {
  EXPECT_NEAR(v.x, x, kEps);
  EXPECT_NEAR(v.y, y, kEps);
  EXPECT_NEAR(v.z, z, kEps);
}

TEST(Matrix3D, RawDataIsColumnMajorWithTranslationAt12) {
  Matrix3D m;
  m.appendTranslation(4, 5, 6);
  const auto& r = m.rawData();
  EXPECT_EQ(r[12], 4);
  EXPECT_EQ(r[13], 5);
  EXPECT_EQ(r[14], 6);
  // Index 3 is the bottom row of the first column; a row-major layout would put the x translation
  // there.
  EXPECT_EQ(r[3], 0);
  expectVector(m.transformVector(Vector3D(1, 1, 1)), 5, 6, 7);
}

TEST(Matrix3D, AppendAppliesAfterAndPrependBefore) {
  Matrix3D appended;
  appended.appendScale(2, 3, 4);
  appended.appendTranslation(10, 20, 30);
  // Scale first, then shift: 1*2+10 = 12, 1*3+20 = 23, 1*4+30 = 34.
  expectVector(appended.transformVector(Vector3D(1, 1, 1)), 12, 23, 34);

  Matrix3D prepended;
  prepended.appendScale(2, 3, 4);
  prepended.prependTranslation(10, 20, 30);
  // The prepended shift acts first and is scaled too: (1+10)*2 = 22, (1+20)*3 = 63, (1+30)*4 =
  // 124.
  expectVector(prepended.transformVector(Vector3D(1, 1, 1)), 22, 63, 124);

  Matrix3D translate;
  translate.appendTranslation(10, 20, 30);
  Matrix3D scale;
  scale.appendScale(2, 3, 4);
  Matrix3D viaAppend = scale;
  viaAppend.append(translate);  // scale first, then translate
  Matrix3D viaPrepend = translate;
  viaPrepend.prepend(scale);  // the same transform
  // Exact comparison works because the products and sums of these small whole numbers have no
  // rounding.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(viaAppend.rawData()[i], viaPrepend.rawData()[i]) << i;
}

TEST(Matrix3D, RotationAboutEachAxis) {
  struct Case {
    Vector3D axis;
    Vector3D from;
    Vector3D to;
  };
  // A positive angle turns X to Y about Z, Y to Z about X, and Z to X about Y.
  const Case cases[] = {
      {Vector3D::Z_AXIS, {1, 0, 0}, {0, 1, 0}},
      {Vector3D::X_AXIS, {0, 1, 0}, {0, 0, 1}},
      {Vector3D::Y_AXIS, {0, 0, 1}, {1, 0, 0}},
      {Vector3D(0, 0, 5), {1, 0, 0}, {0, 1, 0}},  // the axis length does not matter
  };
  for (const Case& c : cases) {
    Matrix3D m;
    m.appendRotation(90, c.axis);
    expectVector(m.transformVector(c.from), c.to.x, c.to.y, c.to.z);
  }
}

TEST(Matrix3D, RotationAboutZMatchesTheTwoDimensionalLayout) {
  Matrix3D m;
  m.appendRotation(30, Vector3D::Z_AXIS);
  double rad = 30.0 / 180 * std::numbers::pi;
  EXPECT_NEAR(m.rawData()[0], std::cos(rad), kEps);   // a
  EXPECT_NEAR(m.rawData()[1], std::sin(rad), kEps);   // b
  EXPECT_NEAR(m.rawData()[4], -std::sin(rad), kEps);  // c
  EXPECT_NEAR(m.rawData()[5], std::cos(rad), kEps);   // d
}

TEST(Matrix3D, RotationAroundAPivotKeepsThePivot) {
  Matrix3D m;
  m.appendTranslation(1, 2, 3);
  Vector3D pivot(5, 5, 0);
  m.appendRotation(90, Vector3D::Z_AXIS, &pivot);
  // (4, 3, 0) → translated (5, 5, 3) = on the pivot's axis: stays.
  expectVector(m.transformVector(Vector3D(4, 3, 0)), 5, 5, 3);
  // (5, 3, 0) → (6, 5, 3): one to the right of the pivot turns to one below it.
  expectVector(m.transformVector(Vector3D(5, 3, 0)), 5, 6, 3);
}

TEST(Matrix3D, InvertUndoesTheTransform) {
  Matrix3D m;
  m.appendScale(2, 0.5, 3);
  m.appendRotation(37, Vector3D(1, 2, 3));
  m.appendTranslation(7, -8, 9);
  Matrix3D inv = m;
  // The scale factors multiply to 2*0.5*3 = 3, so the matrix has an inverse.
  ASSERT_TRUE(inv.invert());
  Vector3D p(1.5, -2, 4);
  Vector3D back = inv.transformVector(m.transformVector(p));
  // The tolerance is wider than kEps because rounding adds up over the inversion and two
  // transforms.
  EXPECT_NEAR(back.x, p.x, 1e-9);
  EXPECT_NEAR(back.y, p.y, 1e-9);
  EXPECT_NEAR(back.z, p.z, 1e-9);
  // Tests the other order: here the inverse acts first and `m` second, while the point above went
  // through `m` first.
  inv.append(m);
  Matrix3D identity;
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(inv.rawData()[i], identity.rawData()[i], 1e-9) << i;
}

TEST(Matrix3D, RotationWithoutAnAxisIsRejected) {
  Matrix3D m;
  // A default vector has length zero and so gives no direction to turn about; the raw data shows
  // that the call throws before changing anything.
  EXPECT_THROW(m.appendRotation(45, Vector3D()), host::ArgumentError);
  EXPECT_EQ(m.rawData(), Matrix3D().rawData());
}

TEST(Matrix3D, SingularMatrixIsNotInverted) {
  Matrix3D m;
  // A scale of 0 flattens y, so the determinant is 0 and the original y cannot be recovered.
  m.appendScale(1, 0, 1);
  m.appendTranslation(3, 4, 5);
  Matrix3D before = m;
  EXPECT_FALSE(m.invert());
  EXPECT_EQ(m.rawData(), before.rawData());
}

TEST(Matrix3D, CopiesRawDataWithIndexAndTranspose) {
  Matrix3D::RawData values{};
  // Sixteen different values make any misplaced element visible.
  for (int i = 0; i < 16; ++i) values[i] = i + 1;
  Matrix3D m(values);

  std::vector<double> out{-1, -1};
  m.copyRawDataTo(out, 2);
  // The vector grows to fit: offset 2 plus 16 values gives 18, and the two entries in front stay
  // untouched.
  ASSERT_EQ(out.size(), 18u);
  EXPECT_EQ(out[0], -1);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[17], 16);

  std::vector<double> transposed;
  m.copyRawDataTo(transposed, 0, true);
  // In column-major order row 0, column 1 sits at index 4 and holds 5; transposing moves it to
  // index 1.
  EXPECT_EQ(transposed[1], 5);  // row 0, column 1
  EXPECT_EQ(transposed[4], 2);

  Matrix3D back;
  back.copyRawDataFrom(transposed, 0, true);
  EXPECT_EQ(back.rawData(), values);
  Matrix3D shifted;
  // Exactly 16 values remain after offset 2, the smallest input that is accepted.
  shifted.copyRawDataFrom(out, 2);
  EXPECT_EQ(shifted.rawData(), values);
}

TEST(Matrix3D, ShortRawDataIsRejectedWithoutChange) {
  Matrix3D m;
  std::vector<double> tooShort(16, 7.0);
  // From offset 1 only 15 values are left. Offset 40 lies past the end, where an unsigned size
  // minus offset would wrap to a huge number and appear sufficient.
  EXPECT_THROW(m.copyRawDataFrom(tooShort, 1), host::RangeError);
  EXPECT_THROW(m.copyRawDataFrom(tooShort, 40), host::RangeError);
  EXPECT_EQ(m.rawData(), Matrix3D().rawData());
}

}  // namespace
}  // namespace host::geom
