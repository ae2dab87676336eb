// Shakes one display object at a time: it walks the corners of a square of
// side `offset`, one corner per interval of `speed` ms, and stands at its
// starting place again after 4 × times + 2 intervals. A call while a shake
// runs is ignored, whatever the object.
#pragma once

#include <cstdint>

#include "engine/display/DisplayObject.h"

namespace com::quillmoth::components::utils {

class ShakeUtils {
 public:
  ShakeUtils() = delete;

  static bool isShake();
  static void shake(engine::display::DisplayObject* dis, uint32_t times, uint32_t offset,
                    uint32_t speed);

  // Ends a running shake with its object back at its starting place; none: nothing.
  static void stop();

  // internal:
  // Stops a running shake where it stands.
  static void resetForTests();
};

}  // namespace com::quillmoth::components::utils
