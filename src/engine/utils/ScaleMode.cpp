/*
 * Accepts a name when its text equals one of the three constants.
 */
#include "engine/utils/ScaleMode.h"

namespace engine::utils {

bool ScaleMode::isValid(std::string_view scaleMode) {
  return scaleMode == NONE || scaleMode == NO_BORDER || scaleMode == SHOW_ALL;
}

}  // namespace engine::utils
