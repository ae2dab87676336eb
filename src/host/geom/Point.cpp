/*
 * Implements the point operations that need more than a one-line header body: changes in place,
 * and distances and directions built on length() or on cosine and sine.
 */
#include "host/geom/Point.h"

#include <cmath>

namespace host::geom {

double Point::length() const { return std::hypot(x, y); }

void Point::setTo(double newX, double newY) {
  x = newX;
  y = newY;
}

void Point::copyFrom(const Point& source) { *this = source; }

void Point::offset(double dx, double dy) {
  x += dx;
  y += dy;
}

void Point::normalize(double thickness) {
  double len = length();
  // Avoids dividing by zero. The point (3, 4) with thickness 10 has length 5, so f is 2 and the
  // result is (6, 8).
  if (len > 0) {
    double f = thickness / len;
    x *= f;
    y *= f;
  }
}

double Point::distance(const Point& pt1, const Point& pt2) { return pt1.subtract(pt2).length(); }

Point Point::interpolate(const Point& pt1, const Point& pt2, double f) {
  return Point(pt2.x + f * (pt1.x - pt2.x), pt2.y + f * (pt1.y - pt2.y));
}

Point Point::polar(double len, double angle) {
  return Point(len * std::cos(angle), len * std::sin(angle));
}

}  // namespace host::geom
