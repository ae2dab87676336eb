// Applies a blend-mode name from package data to a display object, when it is one of the
// engine's eight modes; any other name (also "undefined" from a missing entry) is ignored.
#pragma once

#include <string_view>

namespace engine::display {
class DisplayObject;
}

namespace tovan::engine::sym::blendmode {

class SymBlendMode {
 public:
  SymBlendMode() = delete;

  // The accepted names: "auto", "none", "normal", "add", "multiply", "screen", "erase",
  // "below".
  static bool isMode(std::string_view name);
  // A null display with an accepted name throws the null-reference error.
  static void setBlendMode(::engine::display::DisplayObject* display, std::string_view blendMode);
};

}  // namespace tovan::engine::sym::blendmode
