// A Point placed in a host::Value: an Object holding the value, with the
// properties "x" and "y" reachable by name. Unbox with `value.as<PointBox>()`.
#pragma once

#include <string>

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"
#include "host/geom/Point.h"

namespace host::geom {

class PointBox : public host::Object {
 public:
  Point value;

  PointBox() = default;
  explicit PointBox(const Point& value) : value(value) {}

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
  // "(x=1, y=2)".
  std::string toString() const override;

  double x() const { return value.x; }
  void setX(double v) { value.x = v; }
  double y() const { return value.y; }
  void setY(double v) { value.y = v; }
};

}  // namespace host::geom
