// A display object that can hold the keyboard focus (Stage::focus).
#pragma once

#include "host/display/DisplayObject.h"

namespace host::display {

class InteractiveObject : public DisplayObject {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

 protected:
  InteractiveObject() = default;
};

}  // namespace host::display
