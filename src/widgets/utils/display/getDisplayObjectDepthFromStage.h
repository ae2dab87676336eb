#pragma once

#include <cstdint>

namespace engine::display {
class DisplayObject;
}

namespace widgets::utils::display {

// Parent steps from `target` up to the stage (the stage itself 0); -1 off the stage.
int32_t getDisplayObjectDepthFromStage(const engine::display::DisplayObject& target);

}  // namespace widgets::utils::display
