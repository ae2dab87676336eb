// A display object's transform as the runtime hands it out: each read of
// colorTransform gives a copy of the object's colour transform, each write
// stores a copy on the object.
#pragma once

#include "host/core/Object.h"
#include "host/geom/ColorTransform.h"

namespace host::display {
class DisplayObject;
}

namespace host::geom {

class Transform : public Object {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  explicit Transform(display::DisplayObject* owner);

  Ref<ColorTransform> colorTransform() const;
  void setColorTransform(const Ref<ColorTransform>& value);

 private:
  Ref<display::DisplayObject> mOwner;
};

}  // namespace host::geom
