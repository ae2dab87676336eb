/*
 * Finds where a line crosses z = 0 by linear interpolation.
 */
#include "engine/utils/MathUtil.h"

#include <cmath>
#include <numbers>

namespace engine::utils {

using host::geom::Point;
using host::geom::Vector3D;

Point MathUtil::intersectLineWithXYPlane(const Vector3D& pointA, const Vector3D& pointB,
                                         Point* resultPoint) {
  // Fraction of the way from A to B: z values 4 and -4 give -4 / -8 = 0.5, the midpoint.
  double lambda = -pointA.z / (pointB.z - pointA.z);
  Point result(pointA.x + lambda * (pointB.x - pointA.x),
               pointA.y + lambda * (pointB.y - pointA.y));
  if (resultPoint) *resultPoint = result;
  return result;
}

}  // namespace engine::utils
