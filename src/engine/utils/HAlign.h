// Names of horizontal alignments.
#pragma once

#include <string_view>

namespace engine::utils {

class HAlign {
 public:
  static constexpr const char* LEFT = "left";
  static constexpr const char* CENTER = "center";
  static constexpr const char* RIGHT = "right";

  // A holder of static members only: it cannot be instantiated.
  HAlign() = delete;

  // True exactly for one of the three names (case-sensitive).
  static bool isValid(std::string_view hAlign);
};

}  // namespace engine::utils
