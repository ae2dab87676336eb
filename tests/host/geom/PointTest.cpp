/*
 * Checks the length, direction and blending arithmetic of two- and three-dimensional points,
 * including a zero-length point and parallel vectors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "host/geom/Point.h"
#include "host/geom/Vector3D.h"

namespace host::geom {
namespace {

TEST(Point, LengthDistanceAndNormalize) {
  Point p(3, 4);
  EXPECT_EQ(p.length(), 5);
  EXPECT_EQ(Point::distance(Point(1, 1), Point(4, 5)), 5);
  // Rescales to the given length: 3*10/5 = 6 and 4*10/5 = 8.
  p.normalize(10);
  EXPECT_NEAR(p.x, 6, 1e-12);
  EXPECT_NEAR(p.y, 8, 1e-12);
  Point origin;
  origin.normalize(1);  // no direction: stays put instead of becoming NaN
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
}

TEST(Point, InterpolateWeightsTheFirstPoint) {
  // The factor is the share of the first point: 10*0.25 = 2.5 for x, and 20*0.75 = 15 for y.
  Point p = Point::interpolate(Point(10, 0), Point(0, 20), 0.25);
  EXPECT_EQ(p.x, 2.5);
  EXPECT_EQ(p.y, 15);
}

TEST(Vector3D, CrossProductAndNormalize) {
  Vector3D c = Vector3D::X_AXIS.crossProduct(Vector3D::Y_AXIS);
  EXPECT_TRUE(c.equals(Vector3D::Z_AXIS));
  Vector3D v(0, 3, 4, 9);
  // Returns the length from before the change, the root of 9 + 16; `w` does not count towards it.
  EXPECT_EQ(v.normalize(), 5);
  EXPECT_NEAR(v.y, 0.6, 1e-15);
  EXPECT_NEAR(v.z, 0.8, 1e-15);
  EXPECT_EQ(v.w, 9);  // carried along
  EXPECT_NEAR(Vector3D::angleBetween(Vector3D(1, 0, 0), Vector3D(2, 2, 0)), std::numbers::pi / 4,
              1e-12);
  // Rounding can push the cosine of parallel vectors just above 1, where the arc cosine is NaN, so
  // an exact 0 is required.
  EXPECT_EQ(Vector3D::angleBetween(Vector3D(1, 1, 1), Vector3D(2, 2, 2)), 0);
}

}  // namespace
}  // namespace host::geom
