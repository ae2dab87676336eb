// Static helpers for 2D affine matrices and 3D matrices: conversions between
// them, point transforms and the prepending steps the render code uses.
//
// A result argument is optional: when given it is filled and its value is
// returned as well; otherwise a fresh value is returned.
#pragma once

#include "host/geom/Matrix.h"
#include "host/geom/Matrix3D.h"
#include "host/geom/Point.h"
#include "host/geom/Vector3D.h"

namespace engine::utils {

class MatrixUtil {
 public:
  // A holder of static members only: it cannot be instantiated.
  MatrixUtil() = delete;

  // The 2D matrix as a 3D one: a, b, c, d, tx, ty go to raw entries
  // 0, 1, 4, 5, 12, 13; everything else is the identity.
  static host::geom::Matrix3D convertTo3D(const host::geom::Matrix& matrix,
                                          host::geom::Matrix3D* resultMatrix = nullptr);
  // Reads raw entries 0, 1, 4, 5, 12, 13 back into a 2D matrix.
  static host::geom::Matrix convertTo2D(const host::geom::Matrix3D& matrix3D,
                                        host::geom::Matrix* resultMatrix = nullptr);

  static host::geom::Point transformPoint(const host::geom::Matrix& matrix,
                                          const host::geom::Point& point,
                                          host::geom::Point* resultPoint = nullptr);
  static host::geom::Vector3D transformPoint3D(const host::geom::Matrix3D& matrix,
                                               const host::geom::Vector3D& point,
                                               host::geom::Vector3D* resultPoint = nullptr);
  static host::geom::Point transformCoords(const host::geom::Matrix& matrix, double x, double y,
                                           host::geom::Point* resultPoint = nullptr);
  // Maps (x, y, z, 1); all four components of the result are written.
  static host::geom::Vector3D transformCoords3D(const host::geom::Matrix3D& matrix, double x,
                                                double y, double z,
                                                host::geom::Vector3D* resultPoint = nullptr);

  // Appends a skew (radians): applied after the existing transform.
  static void skew(host::geom::Matrix& matrix, double skewX, double skewY);
  // `prep` is applied first, then `base`; the product is stored in `base`.
  // Inline: the render state prepends a matrix for every object it draws.
  static void prependMatrix(host::geom::Matrix& base, const host::geom::Matrix& prep) {
    base.setTo(base.a * prep.a + base.c * prep.b, base.b * prep.a + base.d * prep.b,
               base.a * prep.c + base.c * prep.d, base.b * prep.c + base.d * prep.d,
               base.tx + base.a * prep.tx + base.c * prep.ty,
               base.ty + base.b * prep.tx + base.d * prep.ty);
  }
  static void prependTranslation(host::geom::Matrix& matrix, double tx, double ty);
  static void prependScale(host::geom::Matrix& matrix, double sx, double sy);
  static void prependRotation(host::geom::Matrix& matrix, double angle);            // radians
  static void prependSkew(host::geom::Matrix& matrix, double skewX, double skewY);  // radians
};

}  // namespace engine::utils
