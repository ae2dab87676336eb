// Rectangle and triangle hit tests on plain numbers and points. Rectangles that only touch
// count as intersecting; a point on a triangle's edge or vertex is outside it. A missing
// rectangle or point throws the null-reference error.
#pragma once

#include <cstdint>
#include <vector>

#include "host/geom/Point.h"
#include "host/geom/Rectangle.h"

namespace tovan::util {

class CollisionUtils {
 public:
  CollisionUtils() = delete;

  // Whether p4 lies inside the triangle p1 p2 p3: each vertex replaced by p4 keeps the
  // triangle's winding (hitTrianglePoint).
  static bool hitPoint(const host::geom::Point* p1, const host::geom::Point* p2,
                       const host::geom::Point* p3, const host::geom::Point* p4);
  // 1 when twice the signed area of the triangle is negative, else 0 (also when it is flat).
  static int32_t hitTrianglePoint(const host::geom::Point* p1, const host::geom::Point* p2,
                                  const host::geom::Point* p3);
  // Three points at `distance` from the origin: towards `angle` (radians), turned back by
  // `fjaodu` degrees and forward by `zjiaodu` degrees.
  static std::vector<host::geom::Point> trianglePointByAngle(double angle, double distance,
                                                             double fjaodu, double zjiaodu);
  static bool pointHitTriangle(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2,
                               int32_t y2, int32_t x3, int32_t y3);
  // (P1 − P2) × (P3 − P2): the side of the line P2–P3 that P1 is on. Computed in doubles and
  // converted as ToInt32 (wrapping outside the int range).
  static int32_t quadrantJudging(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                                 int32_t y3);
  // (P1 − P2) × (P1 − P3), converted the same way.
  static int32_t corssJudging(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                              int32_t y3);
  static bool isIntersectingRect(const host::geom::Rectangle* rectA,
                                 const host::geom::Rectangle* rectB);
};

}  // namespace tovan::util
