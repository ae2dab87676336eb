// Static helpers for angles and a line/plane intersection.
#pragma once

#include "host/geom/Point.h"
#include "host/geom/Vector3D.h"

namespace engine::utils {

class MathUtil {
 public:
  static constexpr double TWO_PI = 6.283185307179586;

  // A holder of static members only: it cannot be instantiated.
  MathUtil() = delete;

  // Where the line through pointA and pointB meets the plane z = 0. A line
  // parallel to the plane gives non-finite coordinates.
  static host::geom::Point intersectLineWithXYPlane(const host::geom::Vector3D& pointA,
                                                    const host::geom::Vector3D& pointB,
                                                    host::geom::Point* resultPoint = nullptr);
  // The same angle (radians) within [−π, π]; π and −π stay as they are.
  static double normalizeAngle(double angle);
};

}  // namespace engine::utils
