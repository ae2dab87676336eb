/*
 * Converts between 2D and 3D matrices, maps points through them and changes 2D matrices in place.
 * The point overloads unpack their coordinates and hand them to the coordinate versions, which do
 * the arithmetic. Appending transforms the translation too, while prepending a scale, rotation or
 * skew leaves it alone. No state is kept between calls.
 */
#include "engine/utils/MatrixUtil.h"

#include <cmath>

#include "host/geom/SinCos.h"

namespace engine::utils {

using host::geom::Matrix;
using host::geom::Matrix3D;
using host::geom::Point;
using host::geom::Vector3D;

Matrix3D MatrixUtil::convertTo3D(const Matrix& m, Matrix3D* resultMatrix) {
  // Raw data is stored column by column, so the translation sits in entries 12 to 14.
  Matrix3D::RawData raw{m.a, m.b, 0, 0, m.c, m.d, 0, 0, 0, 0, 1, 0, m.tx, m.ty, 0, 1};
  if (!resultMatrix) return Matrix3D(raw);
  resultMatrix->setRawData(raw);
  return *resultMatrix;
}

Matrix MatrixUtil::convertTo2D(const Matrix3D& matrix3D, Matrix* resultMatrix) {
  const Matrix3D::RawData& r = matrix3D.rawData();
  // Entries for z and perspective are dropped, so only a flat matrix survives the round trip
  // unchanged.
  Matrix result(r[0], r[1], r[4], r[5], r[12], r[13]);
  if (resultMatrix) *resultMatrix = result;
  return result;
}

Point MatrixUtil::transformPoint(const Matrix& matrix, const Point& point, Point* resultPoint) {
  return transformCoords(matrix, point.x, point.y, resultPoint);
}

Vector3D MatrixUtil::transformPoint3D(const Matrix3D& matrix, const Vector3D& point,
                                      Vector3D* resultPoint) {
  return transformCoords3D(matrix, point.x, point.y, point.z, resultPoint);
}

Point MatrixUtil::transformCoords(const Matrix& m, double x, double y, Point* resultPoint) {
  Point result(m.tx + m.a * x + m.c * y, m.ty + m.b * x + m.d * y);
  if (resultPoint) *resultPoint = result;
  return result;
}

Vector3D MatrixUtil::transformCoords3D(const Matrix3D& matrix, double x, double y, double z,
                                       Vector3D* resultPoint) {
  const Matrix3D::RawData& r = matrix.rawData();
  // The fourth component is the resulting w; x, y and z are not divided by it.
  Vector3D result(r[0] * x + r[4] * y + r[8] * z + r[12], r[1] * x + r[5] * y + r[9] * z + r[13],
                  r[2] * x + r[6] * y + r[10] * z + r[14], r[3] * x + r[7] * y + r[11] * z + r[15]);
  if (resultPoint) *resultPoint = result;
  return result;
}

void MatrixUtil::skew(Matrix& m, double skewX, double skewY) {
  double sinX = std::sin(skewX);
  double cosX = std::cos(skewX);
  double sinY = std::sin(skewY);
  double cosY = std::cos(skewY);
  // All six values are computed from the old entries before setTo stores them.
  m.setTo(m.a * cosY - m.b * sinX, m.a * sinY + m.b * cosX, m.c * cosY - m.d * sinX,
          m.c * sinY + m.d * cosX, m.tx * cosY - m.ty * sinX, m.tx * sinY + m.ty * cosX);
}

void MatrixUtil::prependTranslation(Matrix& m, double tx, double ty) {
  // The offset passes through the matrix first: with a = 2, c = 0 and tx = 10, prepending 3 gives
  // 16.
  m.tx += m.a * tx + m.c * ty;
  m.ty += m.b * tx + m.d * ty;
}

void MatrixUtil::prependScale(Matrix& m, double sx, double sy) {
  m.setTo(m.a * sx, m.b * sx, m.c * sy, m.d * sy, m.tx, m.ty);
}

void MatrixUtil::prependRotation(Matrix& m, double angle) {
  const auto [sin, cos] = host::geom::sinCos(angle);
  // A quarter turn on the identity gives about a = 0, b = 1, c = -1, d = 0, taking (1, 0) to (0,
  // 1).
  m.setTo(cos * m.a + sin * m.c, cos * m.b + sin * m.d, cos * m.c - sin * m.a,
          cos * m.d - sin * m.b, m.tx, m.ty);
}

void MatrixUtil::prependSkew(Matrix& m, double skewX, double skewY) {
  double sinX = std::sin(skewX);
  double cosX = std::cos(skewX);
  double sinY = std::sin(skewY);
  double cosY = std::cos(skewY);
  // Equal skewX and skewY give the same formula as prependRotation with that angle.
  m.setTo(cosY * m.a + sinY * m.c, cosY * m.b + sinY * m.d, cosX * m.c - sinX * m.a,
          cosX * m.d - sinX * m.b, m.tx, m.ty);
}

}  // namespace engine::utils
