/*
 * Compares the text, not the pointer, with each of the names.
 */
#include "engine/utils/HAlign.h"

namespace engine::utils {

bool HAlign::isValid(std::string_view hAlign) {
  return hAlign == LEFT || hAlign == CENTER || hAlign == RIGHT;
}

}  // namespace engine::utils
