#include "engine/utils/MathUtil.h"

#include <cmath>
#include <numbers>

namespace engine::utils {

using host::geom::Point;
using host::geom::Vector3D;

Point MathUtil::intersectLineWithXYPlane(const Vector3D& pointA, const Vector3D& pointB,
                                         Point* resultPoint) {
  double lambda = -pointA.z / (pointB.z - pointA.z);
  Point result(pointA.x + lambda * (pointB.x - pointA.x),
               pointA.y + lambda * (pointB.y - pointA.y));
  if (resultPoint) *resultPoint = result;
  return result;
}

double MathUtil::normalizeAngle(double angle) {
  // fmod keeps the sign of the angle, as the remainder operator does. It returns an angle of
  // less than a full turn unchanged, so those (nearly every call) skip it.
  if (!(angle > -TWO_PI && angle < TWO_PI)) angle = std::fmod(angle, TWO_PI);
  if (angle < -std::numbers::pi) angle += TWO_PI;
  if (angle > std::numbers::pi) angle -= TWO_PI;
  return angle;
}

}  // namespace engine::utils
