/*
 * Arithmetic and comparison on the x, y and z of a vector. The methods that change a vector in
 * place go through setTo, which leaves w alone, while sums, differences and cross products are new
 * vectors whose w is the constructor's default 0.
 */
#include "host/geom/Vector3D.h"

#include <algorithm>
#include <cmath>

namespace host::geom {

double Vector3D::length() const { return std::sqrt(lengthSquared()); }

void Vector3D::setTo(double nx, double ny, double nz) {
  x = nx;
  y = ny;
  z = nz;
}

void Vector3D::copyFrom(const Vector3D& source) { setTo(source.x, source.y, source.z); }

bool Vector3D::equals(const Vector3D& o, bool allFour) const {
  return x == o.x && y == o.y && z == o.z && (!allFour || w == o.w);
}

// The test is strict, so with a tolerance of 0 even equal vectors are not near.
bool Vector3D::nearEquals(const Vector3D& o, double tolerance, bool allFour) const {
  auto near = [tolerance](double p, double q) { return std::abs(p - q) < tolerance; };
  return near(x, o.x) && near(y, o.y) && near(z, o.z) && (!allFour || near(w, o.w));
}

Vector3D Vector3D::add(const Vector3D& a) const { return Vector3D(x + a.x, y + a.y, z + a.z); }

Vector3D Vector3D::subtract(const Vector3D& a) const { return Vector3D(x - a.x, y - a.y, z - a.z); }

Vector3D Vector3D::crossProduct(const Vector3D& a) const {
  return Vector3D(y * a.z - z * a.y, z * a.x - x * a.z, x * a.y - y * a.x);
}

double Vector3D::dotProduct(const Vector3D& a) const { return x * a.x + y * a.y + z * a.z; }

void Vector3D::incrementBy(const Vector3D& a) { setTo(x + a.x, y + a.y, z + a.z); }

void Vector3D::decrementBy(const Vector3D& a) { setTo(x - a.x, y - a.y, z - a.z); }

void Vector3D::scaleBy(double s) { setTo(x * s, y * s, z * s); }

void Vector3D::negate() { setTo(-x, -y, -z); }

// For example (3, 4, 0) has length 5 and is scaled by 1/5 to (0.6, 0.8, 0).
double Vector3D::normalize() {
  double len = length();
  if (len > 0) scaleBy(1 / len);
  return len;
}

// w itself is kept: (2, 4, 6) with w = 2 becomes (1, 2, 3) still with w = 2, so a second call
// divides again.
void Vector3D::project() { setTo(x / w, y / w, z / w); }

double Vector3D::distance(const Vector3D& pt1, const Vector3D& pt2) {
  return pt1.subtract(pt2).length();
}

double Vector3D::angleBetween(const Vector3D& a, const Vector3D& b) {
  double cos = a.dotProduct(b) / (a.length() * b.length());
  // Rounding can push the cosine of parallel vectors just past ±1.
  return std::acos(std::clamp(cos, -1.0, 1.0));
}

}  // namespace host::geom
