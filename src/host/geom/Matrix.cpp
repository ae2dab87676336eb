/*
 * Does the arithmetic of a 2D affine transform held in six public fields. Operations that change
 * the whole transform compute all six results from the old fields and hand them to setTo, while
 * translate touches only the offsets. Points are mapped without changing the matrix, with or
 * without the offsets.
 */
#include "host/geom/Matrix.h"

#include <cmath>

#include "host/geom/SinCos.h"

namespace host::geom {

void Matrix::identity() { setTo(1, 0, 0, 1, 0, 0); }

void Matrix::copyFrom(const Matrix& source) { *this = source; }

bool Matrix::equals(const Matrix& o) const {
  return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
}

void Matrix::invert() {
  if (b == 0 && c == 0) {
    // Scale and translation only: invert each axis on its own, which keeps
    // exact results for exact inputs.
    double ia = 1 / a;
    double id = 1 / d;
    // For a = 2 and tx = 6, ia is 0.5 and the new tx is -3, so x = 1 maps to 8 and back to 1.
    setTo(ia, 0, 0, id, -ia * tx, -id * ty);
    return;
  }
  double det = a * d - b * c;
  double ia = d / det;
  double ib = -b / det;
  double ic = -c / det;
  double id = a / det;
  setTo(ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty));
}

// setTo takes its arguments by value, so every product is formed before a field is overwritten;
// `m` may therefore be this matrix itself.
void Matrix::concat(const Matrix& m) {
  setTo(m.a * a + m.c * b, m.b * a + m.d * b, m.a * c + m.c * d, m.b * c + m.d * d,
        m.a * tx + m.c * ty + m.tx, m.b * tx + m.d * ty + m.ty);
}

void Matrix::scale(double sx, double sy) {
  setTo(a * sx, b * sy, c * sx, d * sy, tx * sx, ty * sy);
}

void Matrix::rotate(double angle) {
  const auto [sin, cos] = sinCos(angle);
  setTo(a * cos - b * sin, a * sin + b * cos, c * cos - d * sin, c * sin + d * cos,
        tx * cos - ty * sin, tx * sin + ty * cos);
}

void Matrix::translate(double dx, double dy) {
  tx += dx;
  ty += dy;
}

void Matrix::createBox(double scaleX, double scaleY, double rotation, double ntx, double nty) {
  const auto [sin, cos] = sinCos(rotation);
  setTo(scaleX * cos, scaleY * sin, -scaleX * sin, scaleY * cos, ntx, nty);
}

Point Matrix::transformPoint(const Point& p) const {
  return Point(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty);
}

Point Matrix::deltaTransformPoint(const Point& p) const {
  return Point(a * p.x + c * p.y, b * p.x + d * p.y);
}

}  // namespace host::geom
