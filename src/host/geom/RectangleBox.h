// A Rectangle placed in a host::Value: an Object holding the value, with the
// properties "x", "y", "width", "height" (read-write) and "right", "bottom"
// (read-only) reachable by name. Unbox with `value.as<RectangleBox>()`.
#pragma once

#include <string>

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"
#include "host/geom/Rectangle.h"

namespace host::geom {

class RectangleBox : public host::Object {
 public:
  Rectangle value;

  RectangleBox() = default;
  explicit RectangleBox(const Rectangle& value) : value(value) {}

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
  // "(x=0, y=0, w=10, h=20)".
  std::string toString() const override;

  double x() const { return value.x; }
  void setX(double v) { value.x = v; }
  double y() const { return value.y; }
  void setY(double v) { value.y = v; }
  double width() const { return value.width; }
  void setWidth(double v) { value.width = v; }
  double height() const { return value.height; }
  void setHeight(double v) { value.height = v; }
  double right() const { return value.right(); }
  double bottom() const { return value.bottom(); }
};

}  // namespace host::geom
