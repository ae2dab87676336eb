// What a package's frame driver steps: movie clips and particle systems. The driver calls
// `update` once per tick while `stage` is set.
#pragma once

#include "host/core/Object.h"

namespace engine::display {
class Stage;
}

namespace tovan::engine::sym::display {

class ISymAnimation : public virtual host::Object {
 public:
  // Advances by one tick.
  virtual void update() = 0;
  // The stage the object is on, or null while it is outside the display tree.
  virtual ::engine::display::Stage* stage() const = 0;
};

}  // namespace tovan::engine::sym::display
