#pragma once

#include "host/geom/Rectangle.h"

namespace engine::display {
class DisplayObject;
}

namespace widgets::utils::display {

// The axis-aligned bounds in targetSpace of the rectangle `box` given in object's own space:
// the box itself when targetSpace is the object, else the span of its four transformed
// corners. Written into `result` and returned.
host::geom::Rectangle& transformedBounds(const engine::display::DisplayObject& object,
                                         const engine::display::DisplayObject* targetSpace,
                                         const host::geom::Rectangle& box,
                                         host::geom::Rectangle& result);

}  // namespace widgets::utils::display
