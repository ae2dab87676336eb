// A 2D affine transform: a plain value with public fields. A point (x, y)
// maps to (a·x + c·y + tx, b·x + d·y + ty). The operations that add a step
// (concat, scale, rotate, translate) append it: the new step is applied after
// the transform already held.
#pragma once

#include "host/geom/Point.h"

namespace host::geom {

class Matrix {
 public:
  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double tx = 0;
  double ty = 0;

  // The identity.
  constexpr Matrix() = default;
  constexpr Matrix(double a, double b, double c, double d, double tx, double ty)
      : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

  void identity();
  void setTo(double na, double nb, double nc, double nd, double ntx, double nty) {
    a = na;
    b = nb;
    c = nc;
    d = nd;
    tx = ntx;
    ty = nty;
  }
  void copyFrom(const Matrix& source);
  Matrix clone() const { return *this; }
  bool equals(const Matrix& other) const;

  // Replaces the matrix by its inverse. A singular matrix (determinant 0) has
  // none: its entries become infinite or not-a-number, so every point mapped
  // with it is non-finite and no rectangle contains it.
  void invert();

  // Appends `m`: afterwards a point is mapped by this matrix, then by `m`.
  void concat(const Matrix& m);
  void scale(double sx, double sy);
  void rotate(double angle);  // radians
  void translate(double dx, double dy);

  // The same as identity(), rotate(rotation), scale(scaleX, scaleY) and
  // translate(tx, ty) in this order (rotation in radians).
  void createBox(double scaleX, double scaleY, double rotation = 0, double tx = 0, double ty = 0);

  Point transformPoint(const Point& point) const;
  // Maps a direction: the translation is left out.
  Point deltaTransformPoint(const Point& point) const;
};

}  // namespace host::geom
