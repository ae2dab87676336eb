/*
 * Presents a display object's colour transform as the property `colorTransform`, passing reads and
 * writes on to the owner, so a Transform holds no colour values of its own.
 */
#include "host/geom/Transform.h"

#include "host/core/ClassInfo.h"
#include "host/display/DisplayObject.h"

namespace host::geom {

const ClassInfo& Transform::staticClassInfo() {
  static const ClassInfo info(
      "host.geom::Transform", &Object::staticClassInfo(), ClassKind::Sealed, [](PropertyTable& t) {
        t.add("colorTransform", &Transform::colorTransform, &Transform::setColorTransform);
      });
  return info;
}
const ClassInfo& Transform::classInfo() const { return staticClassInfo(); }

Transform::Transform(display::DisplayObject* owner) : mOwner(notNull(owner)) {}

// Editing the returned clone changes nothing on the owner until it is assigned back.
Ref<ColorTransform> Transform::colorTransform() const { return mOwner->colorTransform().clone(); }

void Transform::setColorTransform(const Ref<ColorTransform>& value) {
  mOwner->setColorTransform(*notNull(value.get()));
}

}  // namespace host::geom
