// A fragment filter: draws a display object through shader passes into off-screen textures.
// Display objects own their filter; containers draw a child with a filter through it.
//
// Declared here as far as the display tree uses it; the passes, their textures and the
// filter modes arrive with the filters' own work.
#pragma once

#include "host/core/Object.h"

namespace engine::core {
class RenderSupport;
}
namespace engine::display {
class DisplayObject;
}

namespace engine::filters {

class FragmentFilter : public host::Object {
 public:
  // Releases the filter's GPU resources.
  virtual void dispose() {}
  // Draws `object` through the filter.
  virtual void render(display::DisplayObject& object, core::RenderSupport& support,
                      double parentAlpha) = 0;

 protected:
  FragmentFilter() = default;
};

}  // namespace engine::filters
