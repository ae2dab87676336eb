// A point in two dimensions: a plain value with public coordinates.
#pragma once

namespace host::geom {

class Point {
 public:
  double x = 0;
  double y = 0;

  constexpr Point() = default;
  constexpr Point(double x, double y) : x(x), y(y) {}

  // Distance from the origin.
  double length() const;

  void setTo(double x, double y);
  void copyFrom(const Point& source);
  Point clone() const { return *this; }
  bool equals(const Point& other) const { return x == other.x && y == other.y; }

  Point add(const Point& v) const { return Point(x + v.x, y + v.y); }
  Point subtract(const Point& v) const { return Point(x - v.x, y - v.y); }
  void offset(double dx, double dy);

  // Scales the point so that its distance from the origin becomes `thickness`.
  // A point at the origin stays there.
  void normalize(double thickness);

  static double distance(const Point& pt1, const Point& pt2);
  // The point at fraction `f` of the way from pt2 to pt1 (f = 1 gives pt1).
  static Point interpolate(const Point& pt1, const Point& pt2, double f);
  // The point at distance `len` from the origin in direction `angle` (radians).
  static Point polar(double len, double angle);
};

}  // namespace host::geom
