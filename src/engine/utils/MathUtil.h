// Static helpers for angles and a line/plane intersection.
#pragma once

#include <cmath>
#include <numbers>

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
  // Inline: every rotation and skew set goes through it.
  static double normalizeAngle(double angle) {
    // fmod keeps the sign of the angle, as the remainder operator does. It returns an angle of
    // less than a full turn unchanged, so those (nearly every call) skip it.
    if (!(angle > -TWO_PI && angle < TWO_PI)) angle = std::fmod(angle, TWO_PI);
    if (angle < -std::numbers::pi) angle += TWO_PI;
    if (angle > std::numbers::pi) angle -= TWO_PI;
    return angle;
  }
};

}  // namespace engine::utils
