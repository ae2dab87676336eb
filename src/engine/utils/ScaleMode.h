// Names of the ways a rectangle is fitted into another (RectangleUtil::fit).
#pragma once

#include <string_view>

namespace engine::utils {

class ScaleMode {
 public:
  // The size stays as it is.
  static constexpr const char* NONE = "none";
  // Scaled to fill the area; parts may lie outside it.
  static constexpr const char* NO_BORDER = "noBorder";
  // Scaled to lie within the area; parts of it may stay uncovered.
  static constexpr const char* SHOW_ALL = "showAll";

  // A holder of static members only: it cannot be instantiated.
  ScaleMode() = delete;

  // True exactly for one of the three names (case-sensitive).
  static bool isValid(std::string_view scaleMode);
};

}  // namespace engine::utils
