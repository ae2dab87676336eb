// A Matrix placed in a host::Value: an Object holding the value, with the
// properties "a", "b", "c", "d", "tx" and "ty" reachable by name. Unbox with
// `value.as<MatrixBox>()`.
#pragma once

#include <string>

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"
#include "host/geom/Matrix.h"

namespace host::geom {

class MatrixBox : public host::Object {
 public:
  Matrix value;

  MatrixBox() = default;
  explicit MatrixBox(const Matrix& value) : value(value) {}

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
  // "(a=1, b=0, c=0, d=1, tx=0, ty=0)".
  std::string toString() const override;

  double a() const { return value.a; }
  void setA(double v) { value.a = v; }
  double b() const { return value.b; }
  void setB(double v) { value.b = v; }
  double c() const { return value.c; }
  void setC(double v) { value.c = v; }
  double d() const { return value.d; }
  void setD(double v) { value.d = v; }
  double tx() const { return value.tx; }
  void setTx(double v) { value.tx = v; }
  double ty() const { return value.ty; }
  void setTy(double v) { value.ty = v; }
};

}  // namespace host::geom
