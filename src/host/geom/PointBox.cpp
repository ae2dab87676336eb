/*
 * Describes the boxed point to the object system and prints it; both named properties read and
 * write the held `value` through the box's accessors.
 */
#include "host/geom/PointBox.h"

#include "host/core/Value.h"

namespace host::geom {

const host::ClassInfo& PointBox::staticClassInfo() {
  // A single record, created on first use; the parent's is obtained during its construction and so
  // exists beforehand.
  static const host::ClassInfo info("host.geom::Point", &host::Object::staticClassInfo(),
                                    host::ClassKind::Sealed, [](host::PropertyTable& t) {
                                      t.add("x", &PointBox::x, &PointBox::setX);
                                      t.add("y", &PointBox::y, &PointBox::setY);
                                    });
  return info;
}

const host::ClassInfo& PointBox::classInfo() const { return staticClassInfo(); }

std::string PointBox::toString() const {
  return "(x=" + host::numberToString(value.x) + ", y=" + host::numberToString(value.y) + ")";
}

}  // namespace host::geom
