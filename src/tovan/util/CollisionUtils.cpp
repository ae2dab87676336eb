/*
 * Answers hit questions with signs of cross products and with interval comparisons, keeping no
 * state. The point version compares the winding of three triangles built around the tested point,
 * while the integer version asks on which side of each edge the point lies. The angle helper
 * yields corner points that such tests can take. The rectangle test looks for a gap on either
 * axis.
 */
#include "tovan/util/CollisionUtils.h"

#include <cmath>
#include <numbers>

#include "host/core/RuntimeErrors.h"
#include "host/core/Value.h"

namespace tovan::util {

using host::geom::Point;
using host::geom::Rectangle;

bool CollisionUtils::hitPoint(const Point* p1, const Point* p2, const Point* p3, const Point* p4) {
  const int32_t winding = hitTrianglePoint(p1, p2, p3);
  return hitTrianglePoint(p4, p2, p3) == winding && hitTrianglePoint(p1, p2, p4) == winding &&
         hitTrianglePoint(p1, p4, p3) == winding;
}

int32_t CollisionUtils::hitTrianglePoint(const Point* p1, const Point* p2, const Point* p3) {
  host::notNull(p1);
  host::notNull(p2);
  host::notNull(p3);
  // Sums the edges in the order p1, p2, p3, so swapping two points flips the sign. For (0,0),
  // (1,0), (0,1) the terms are 0, -1 and 0, which gives s = -1 and the result 1.
  const double s = (p2->x - p1->x) * (p2->y + p1->y) + (p3->x - p2->x) * (p2->y + p3->y) +
                   (p1->x - p3->x) * (p1->y + p3->y);
  return s < 0 ? 1 : 0;
}

std::vector<Point> CollisionUtils::trianglePointByAngle(double angle, double distance,
                                                        double fjaodu, double zjiaodu) {
  const double back = angle + (fjaodu / -180) * std::numbers::pi;
  const double forward = (zjiaodu / 180) * std::numbers::pi + angle;
  return {Point(std::cos(angle) * distance, std::sin(angle) * distance),
          Point(std::cos(back) * distance, std::sin(back) * distance),
          Point(std::cos(forward) * distance, std::sin(forward) * distance)};
}

bool CollisionUtils::pointHitTriangle(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2,
                                      int32_t y2, int32_t x3, int32_t y3) {
  // A point beyond all three corners on one side is ruled out before any product is computed.
  if ((px < x1 && px < x2 && px < x3) || (px > x1 && px > x2 && px > x3) ||
      (py < y1 && py < y2 && py < y3) || (py > y1 && py > y2 && py > y3)) {
    return false;
  }
  const int32_t q1 = quadrantJudging(px, py, x1, y1, x2, y2);
  const int32_t q2 = quadrantJudging(px, py, x2, y2, x3, y3);
  const int32_t q3 = quadrantJudging(px, py, x3, y3, x1, y1);
  // The edges are walked in one direction, so an inside point gives three equal signs whichever
  // way the triangle winds. Point (1,1) in (0,0), (4,0), (0,4) gives -4, -8 and -4, hence true; a
  // zero fails both groups.
  return (q1 > 0 && q2 > 0 && q3 > 0) || (q1 < 0 && q2 < 0 && q3 < 0);
}

int32_t CollisionUtils::quadrantJudging(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                                        int32_t y3) {
  const double d = (double(x1) - x2) * (double(y3) - y2) - (double(y1) - y2) * (double(x3) - x2);
  return host::toInt32(d);
}

int32_t CollisionUtils::corssJudging(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                                     int32_t y3) {
  const double d = (double(x1) - x2) * (double(y1) - y3) - (double(y1) - y2) * (double(x1) - x3);
  return host::toInt32(d);
}

bool CollisionUtils::isIntersectingRect(const Rectangle* rectA, const Rectangle* rectB) {
  const Rectangle& a = *host::notNull(rectA);
  const Rectangle& b = *host::notNull(rectB);
  // Strict comparisons let shared borders through: with a from 0 to 10 and b starting at 10, 10 >
  // 10 is false and the test goes on to the x axis.
  if (b.y + b.height < a.y || b.y > a.y + a.height) return false;
  return !(b.x + b.width < a.x || b.x > a.x + a.width);
}

}  // namespace tovan::util
