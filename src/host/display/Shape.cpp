/*
 * Ties a Graphics to a display object: bounds and drawing are passed straight to it, and the
 * callback handed over at construction lets it invalidate this object.
 */
#include "host/display/Shape.h"

#include "host/core/ClassInfo.h"

namespace host::display {

Shape::Shape() : mGraphics([this] { invalidate(); }) {}

const ClassInfo& Shape::staticClassInfo() {
  static const ClassInfo info("host.display::Shape", &DisplayObject::staticClassInfo());
  return info;
}
const ClassInfo& Shape::classInfo() const { return staticClassInfo(); }

geom::Rectangle Shape::contentBounds() const { return mGraphics.bounds(); }

void Shape::drawContent(NativeCanvas& canvas, const geom::Matrix& toCanvas, double alpha) const {
  mGraphics.draw(canvas, toCanvas, alpha);
}

}  // namespace host::display
