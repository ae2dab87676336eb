/*
 * Checks the two-dimensional transform by mapping points through it and comparing its six fields.
 * Each scale, translate, rotate or concat step acts after those already in the matrix, and most of
 * the expected numbers follow from that order. Inversion is checked for regular matrices and for
 * ones that have no inverse.
 */
#include "host/geom/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace host::geom {
namespace {

constexpr double kMatrixEps = 1e-12;

void expectPoint(const Point& p, double x, double y) {
  EXPECT_NEAR(p.x, x, kMatrixEps);
  EXPECT_NEAR(p.y, y, kMatrixEps);
}

TEST(Matrix, MapsPointsWithColumnConvention) {
  Matrix m(2, 3, 5, 7, 11, 13);
  // Here x is a*1 + c*10 + tx and y is b*1 + d*10 + ty, so (1, 10) goes to (63, 86). The delta
  // form leaves out tx and ty and gives (52, 73).
  expectPoint(m.transformPoint(Point(1, 10)), 2 + 50 + 11, 3 + 70 + 13);
  expectPoint(m.deltaTransformPoint(Point(1, 10)), 2 + 50, 3 + 70);
}

TEST(Matrix, ConcatAppendsTheNewStep) {
  Matrix m;
  m.scale(2, 3);
  m.translate(10, 20);  // after the scale: not scaled itself
  expectPoint(m.transformPoint(Point(1, 1)), 12, 23);

  Matrix n;
  n.translate(10, 20);
  n.scale(2, 3);  // scales the translation as well
  // The shift is scaled along: (1+10)*2 = 22 and (1+20)*3 = 63.
  expectPoint(n.transformPoint(Point(1, 1)), 22, 63);

  Matrix first(1, 0, 0, 1, 5, 0);
  Matrix second(0, 1, -1, 0, 0, 0);  // quarter turn
  first.concat(second);
  // The point moves to (6, 0) first, and the quarter turn then takes it to (0, 6).
  expectPoint(first.transformPoint(Point(1, 0)), 0, 6);
}

TEST(Matrix, RotateTurnsXTowardsY) {
  Matrix m;
  m.rotate(std::numbers::pi / 2);
  expectPoint(m.transformPoint(Point(1, 0)), 0, 1);
  expectPoint(m.transformPoint(Point(0, 1)), -1, 0);
}

TEST(Matrix, InvertUndoesTheTransform) {
  const Matrix cases[] = {
      Matrix(2, 0, 0, 4, 10, -6),         // scale and translation only
      Matrix(0, 1, -1, 0, 3, 7),          // rotation
      Matrix(1.5, 0.25, -0.75, 2, 8, 9),  // general
  };
  for (const Matrix& m : cases) {
    Matrix inv = m;
    inv.invert();
    Point p(3.5, -2.25);
    Point back = inv.transformPoint(m.transformPoint(p));
    expectPoint(back, p.x, p.y);
    Matrix product = m;
    // Comparing all six fields covers the whole inverse, where a single mapped point could match
    // by chance.
    product.concat(inv);
    EXPECT_NEAR(product.a, 1, kMatrixEps);
    EXPECT_NEAR(product.b, 0, kMatrixEps);
    EXPECT_NEAR(product.c, 0, kMatrixEps);
    EXPECT_NEAR(product.d, 1, kMatrixEps);
    EXPECT_NEAR(product.tx, 0, kMatrixEps);
    EXPECT_NEAR(product.ty, 0, kMatrixEps);
  }
}

TEST(Matrix, SingularInverseMapsNowhere) {
  // Both determinants are 0: 0*1 - 0*0, and 1*4 - 2*2.
  for (Matrix m : {Matrix(0, 0, 0, 1, 5, 5), Matrix(1, 2, 2, 4, 0, 0)}) {
    m.invert();
    Point p = m.transformPoint(Point(1, 1));
    // Nothing is thrown or returned by invert(); the missing inverse shows as a coordinate that is
    // infinite or NaN, and one such coordinate is enough.
    EXPECT_FALSE(std::isfinite(p.x) && std::isfinite(p.y));
  }
}

TEST(Matrix, CreateBoxMatchesRotateScaleTranslate) {
  Matrix box;
  box.createBox(2, 3, 0.7, 5, 6);
  // Starts from nines so that identity() has to overwrite every field.
  Matrix steps(9, 9, 9, 9, 9, 9);
  steps.identity();
  steps.rotate(0.7);
  steps.scale(2, 3);
  steps.translate(5, 6);
  EXPECT_NEAR(box.a, steps.a, kMatrixEps);
  EXPECT_NEAR(box.b, steps.b, kMatrixEps);
  EXPECT_NEAR(box.c, steps.c, kMatrixEps);
  EXPECT_NEAR(box.d, steps.d, kMatrixEps);
  // The translation can be compared exactly, since the steps add 5 and 6 to zero.
  EXPECT_EQ(box.tx, steps.tx);
  EXPECT_EQ(box.ty, steps.ty);
}

}  // namespace
}  // namespace host::geom
