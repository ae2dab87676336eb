// The auto-size modes of a text field. Only constants: constructing one throws
// AbstractClassError.
#pragma once

namespace engine::text {

class TextFieldAutoSize {
 public:
  static constexpr const char* NONE = "none";
  static constexpr const char* HORIZONTAL = "horizontal";
  static constexpr const char* VERTICAL = "vertical";
  static constexpr const char* BOTH_DIRECTIONS = "bothDirections";

  TextFieldAutoSize();
};

}  // namespace engine::text
