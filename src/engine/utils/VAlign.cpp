/*
 * Accepts a name when its text equals one of the three constants.
 */
#include "engine/utils/VAlign.h"

namespace engine::utils {

bool VAlign::isValid(std::string_view vAlign) {
  return vAlign == TOP || vAlign == CENTER || vAlign == BOTTOM;
}

}  // namespace engine::utils
