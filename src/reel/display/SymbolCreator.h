// Makes the display of one symbol of a library (internal to the package).
#pragma once

#include "engine/display/DisplayObject.h"

namespace reel::display {

class Library;

class SymbolCreator : public virtual host::Object {
 public:
  virtual host::Ref<engine::display::DisplayObject> create(Library& library) = 0;
};

}  // namespace reel::display
