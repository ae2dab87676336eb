/*
 * Checks that points, rectangles and matrices can travel inside a generic Value and be read or
 * changed by property name. The box holds the plain geometry object in `value`, so a change by
 * name shows up there directly.
 */
#include <gtest/gtest.h>

#include "host/core/Error.h"
#include "host/core/Value.h"
#include "host/geom/MatrixBox.h"
#include "host/geom/PointBox.h"
#include "host/geom/RectangleBox.h"

namespace host::geom {
namespace {

TEST(GeometryBoxes, CarryValuesThroughAValue) {
  Value v(make<PointBox>(Point(1.5, -2)));
  Ref<PointBox> point = v.as<PointBox>();
  ASSERT_TRUE(point);
  EXPECT_EQ(point->value.x, 1.5);
  EXPECT_EQ(v.toString(), "(x=1.5, y=-2)");
  EXPECT_EQ(v.className(), "host.geom::Point");
  // Asking for another box type yields an empty reference and does not throw.
  EXPECT_FALSE(v.as<RectangleBox>());
}

TEST(GeometryBoxes, PropertiesByName) {
  auto rect = make<RectangleBox>(Rectangle(1, 2, 3, 4));
  rect->setProperty("width", Value(10));
  EXPECT_EQ(rect->value.width, 10);
  // The right edge is computed from the current fields: x 1 plus the new width 10 gives 11.
  EXPECT_EQ(rect->getProperty("right").toNumber(), 11);
  EXPECT_THROW(rect->setProperty("right", Value(5)), ReferenceError);  // read-only
  EXPECT_THROW(rect->getProperty("z"), ReferenceError);                // sealed

  auto matrix = make<MatrixBox>();
  matrix->setProperty("tx", Value(7));
  EXPECT_EQ(matrix->value.tx, 7);
  // A box made without arguments starts as the identity, so `a` is 1.
  EXPECT_EQ(matrix->getProperty("a").toNumber(), 1);
  EXPECT_EQ(matrix->toString(), "(a=1, b=0, c=0, d=1, tx=7, ty=0)");
}

}  // namespace
}  // namespace host::geom
