// A point or direction in three dimensions with a fourth component `w`: a
// plain value with public fields. Operations on directions use x, y and z
// only; `w` is carried along where noted.
#pragma once

namespace host::geom {

class Vector3D {
 public:
  double x = 0;
  double y = 0;
  double z = 0;
  double w = 0;

  static const Vector3D X_AXIS;  // (1, 0, 0)
  static const Vector3D Y_AXIS;  // (0, 1, 0)
  static const Vector3D Z_AXIS;  // (0, 0, 1)

  constexpr Vector3D() = default;
  constexpr Vector3D(double x, double y, double z, double w = 0) : x(x), y(y), z(z), w(w) {}

  double length() const;
  double lengthSquared() const { return x * x + y * y + z * z; }

  void setTo(double x, double y, double z);  // w is kept
  void copyFrom(const Vector3D& source);     // x, y and z; w is kept
  Vector3D clone() const { return *this; }
  // Compares x, y and z, and w too when `allFour` is set.
  bool equals(const Vector3D& other, bool allFour = false) const;
  bool nearEquals(const Vector3D& other, double tolerance, bool allFour = false) const;

  Vector3D add(const Vector3D& a) const;
  Vector3D subtract(const Vector3D& a) const;
  Vector3D crossProduct(const Vector3D& a) const;
  double dotProduct(const Vector3D& a) const;
  void incrementBy(const Vector3D& a);
  void decrementBy(const Vector3D& a);
  void scaleBy(double s);
  void negate();
  // Scales x, y and z to length 1 and returns the former length; a zero
  // vector stays zero.
  double normalize();
  // Divides x, y and z by w.
  void project();

  static double distance(const Vector3D& pt1, const Vector3D& pt2);
  // Radians between two directions.
  static double angleBetween(const Vector3D& a, const Vector3D& b);
};

inline constexpr Vector3D Vector3D::X_AXIS{1, 0, 0};
inline constexpr Vector3D Vector3D::Y_AXIS{0, 1, 0};
inline constexpr Vector3D Vector3D::Z_AXIS{0, 0, 1};

}  // namespace host::geom
