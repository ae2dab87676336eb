/*
 * Describes the boxed rectangle to the object system and prints it. Position and size are bound to
 * getter and setter pairs on the held `value`, while the far edges are computed from it on each
 * read.
 */
#include "host/geom/RectangleBox.h"

#include "host/core/Value.h"

namespace host::geom {

const host::ClassInfo& RectangleBox::staticClassInfo() {
  // One record serves every caller: it is built on the first call, after the parent's record has
  // been obtained.
  static const host::ClassInfo info("host.geom::Rectangle", &host::Object::staticClassInfo(),
                                    host::ClassKind::Sealed, [](host::PropertyTable& t) {
                                      t.add("x", &RectangleBox::x, &RectangleBox::setX);
                                      t.add("y", &RectangleBox::y, &RectangleBox::setY);
                                      t.add("width", &RectangleBox::width, &RectangleBox::setWidth);
                                      t.add("height", &RectangleBox::height,
                                            &RectangleBox::setHeight);
                                      // Registered with a getter alone, as the edge is not stored;
                                      // writing x or width by name moves it.
                                      t.add("right", &RectangleBox::right);
                                      t.add("bottom", &RectangleBox::bottom);
                                    });
  return info;
}

const host::ClassInfo& RectangleBox::classInfo() const { return staticClassInfo(); }

std::string RectangleBox::toString() const {
  return "(x=" + host::numberToString(value.x) + ", y=" + host::numberToString(value.y) +
         ", w=" + host::numberToString(value.width) + ", h=" + host::numberToString(value.height) +
         ")";
}

}  // namespace host::geom
