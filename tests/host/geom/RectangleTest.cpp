/*
 * Checks the edge rules of rectangles: which points and rectangles count as inside, how edge
 * setters resize, and how intersection, union and inflation are computed. The left and top edges
 * belong to a rectangle and the right and bottom ones do not, so neighbours that touch share
 * nothing. A rectangle whose width or height is not positive counts as empty.
 */
#include "host/geom/Rectangle.h"

#include <gtest/gtest.h>

namespace host::geom {
namespace {

void expectRect(const Rectangle& r, double x, double y, double w, double h) {
  EXPECT_EQ(r.x, x);
  EXPECT_EQ(r.y, y);
  EXPECT_EQ(r.width, w);
  EXPECT_EQ(r.height, h);
}

TEST(Rectangle, ContainsLeftAndTopEdgesButNotRightAndBottom) {
  const Rectangle r(10, 20, 30, 40);
  struct Case {
    double x, y;
    bool inside;
  };
  // The rectangle spans x from 10 to 40 and y from 20 to 60, so 39.999 is still inside while 40 is
  // not.
  const Case cases[] = {
      {10, 20, true},  {25, 40, true},     {39.999, 59.999, true}, {40, 30, false},
      {30, 60, false}, {9.999, 30, false}, {20, 19.999, false},    {40, 60, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.containsPoint(Point(c.x, c.y)), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(r.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
  }
}

TEST(Rectangle, EdgesAndEmptiness) {
  Rectangle r(1, 2, 3, 4);
  EXPECT_EQ(r.right(), 4);
  EXPECT_EQ(r.bottom(), 6);
  // Moving the left edge from 1 to 0 keeps the right edge at 4, so the width grows from 3 to 4.
  r.setLeft(0);  // right edge stays
  expectRect(r, 0, 2, 4, 4);
  // The top stays at 2, so a bottom edge at 3 leaves a height of 1.
  r.setBottom(3);
  expectRect(r, 0, 2, 4, 1);
  EXPECT_FALSE(r.isEmpty());
  EXPECT_TRUE(Rectangle(0, 0, 0, 5).isEmpty());
  EXPECT_TRUE(Rectangle(0, 0, 5, -1).isEmpty());
  r.setEmpty();
  expectRect(r, 0, 0, 0, 0);
}

TEST(Rectangle, IntersectionAndUnion) {
  const Rectangle a(0, 0, 10, 10);
  // The overlap runs from 5 to 10 in x and from 0 to 5 in y.
  expectRect(a.intersection(Rectangle(5, -5, 10, 10)), 5, 0, 5, 5);
  EXPECT_TRUE(a.intersects(Rectangle(5, -5, 10, 10)));
  // Touching edges share no area.
  expectRect(a.intersection(Rectangle(10, 0, 5, 5)), 0, 0, 0, 0);
  EXPECT_FALSE(a.intersects(Rectangle(10, 0, 5, 5)));
  EXPECT_FALSE(a.intersects(Rectangle(20, 20, 5, 5)));

  // The union covers x from 0 to 25 and y from -5 to 10, which gives height 15, and includes the
  // gap between the two.
  expectRect(a.union_(Rectangle(20, -5, 5, 5)), 0, -5, 25, 15);
  // An empty rectangle adds nothing, wherever it is.
  expectRect(a.union_(Rectangle(100, 100, 0, 0)), 0, 0, 10, 10);
  // A width of 0 makes the first rectangle empty despite its height of 3, so its position does not
  // stretch the result.
  expectRect(Rectangle(-50, -50, 0, 3).union_(a), 0, 0, 10, 10);
}

TEST(Rectangle, InflateAndContainsRect) {
  Rectangle r(10, 10, 10, 10);
  // Each side moves outwards, so the size grows by twice the amount: x 10-2 = 8 and width 10+4 =
  // 14, y 10-3 = 7 and height 10+6 = 16.
  r.inflate(2, 3);
  expectRect(r, 8, 7, 14, 16);
  // A rectangle contains one of equal size, although a point on the right or bottom edge is not
  // inside.
  EXPECT_TRUE(r.containsRect(Rectangle(8, 7, 14, 16)));
  EXPECT_FALSE(r.containsRect(Rectangle(8, 7, 14.5, 16)));
}

}  // namespace
}  // namespace host::geom
