/*
 * Gives a container a drawing of its own: contentBounds covers that drawing alone and leaves the
 * children out, so code that needs the whole tree must walk them itself.
 */
#include "host/display/Sprite.h"

#include "host/core/ClassInfo.h"

namespace host::display {

Sprite::Sprite() : mGraphics([this] { invalidate(); }) {}

const ClassInfo& Sprite::staticClassInfo() {
  static const ClassInfo info("host.display::Sprite", &DisplayObjectContainer::staticClassInfo());
  return info;
}
const ClassInfo& Sprite::classInfo() const { return staticClassInfo(); }

geom::Rectangle Sprite::contentBounds() const { return mGraphics.bounds(); }

void Sprite::drawContent(NativeCanvas& canvas, const geom::Matrix& toCanvas, double alpha) const {
  mGraphics.draw(canvas, toCanvas, alpha);
}

}  // namespace host::display
