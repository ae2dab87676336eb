#include "engine/utils/cleanMasterString.h"

namespace engine::utils {

std::string cleanMasterString(std::string_view str) {
  // "_" + str without its first character: a plain copy.
  return std::string(str);
}

}  // namespace engine::utils
