/*
 * Counts parent links up to the object without a parent; the stage test comes first, so detached
 * trees give -1.
 */
#include "widgets/utils/display/getDisplayObjectDepthFromStage.h"

#include "engine/display/DisplayObjectContainer.h"

namespace widgets::utils::display {

int32_t getDisplayObjectDepthFromStage(const engine::display::DisplayObject& target) {
  if (!target.stage()) return -1;
  int32_t depth = 0;
  for (const engine::display::DisplayObject* o = &target; o->parent(); o = o->parent()) ++depth;
  return depth;
}

}  // namespace widgets::utils::display
