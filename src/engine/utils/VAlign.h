// Names of vertical alignments.
#pragma once

#include <string_view>

namespace engine::utils {

class VAlign {
 public:
  static constexpr const char* TOP = "top";
  static constexpr const char* CENTER = "center";
  static constexpr const char* BOTTOM = "bottom";

  // A holder of static members only: it cannot be instantiated.
  VAlign() = delete;

  // True exactly for one of the three names (case-sensitive).
  static bool isValid(std::string_view vAlign);
};

}  // namespace engine::utils
