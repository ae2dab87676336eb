// A display object that can hold the keyboard focus (Stage::focus) and be the target of mouse
// events.
#pragma once

#include "host/display/DisplayObject.h"

namespace host::display {

class InteractiveObject : public DisplayObject {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // False: the object itself is never the target of a mouse event (its children may be).
  bool mouseEnabled() const { return mMouseEnabled; }
  void setMouseEnabled(bool value) { mMouseEnabled = value; }

 protected:
  InteractiveObject() = default;

 private:
  bool mMouseEnabled = true;
};

}  // namespace host::display
