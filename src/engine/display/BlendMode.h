// Blend modes: short names for how a drawn pixel combines with the render target, and for
// each name the pair of GPU blend factors (source, destination), kept once for straight and
// once for premultiplied alpha. "auto" has no factors: an object with it is drawn with the
// mode in force for its parent.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine::display {

class BlendMode {
 public:
  // A holder of static members only.
  BlendMode() = delete;

  static constexpr const char* AUTO = "auto";
  static constexpr const char* NONE = "none";
  static constexpr const char* NORMAL = "normal";
  static constexpr const char* ADD = "add";
  static constexpr const char* MULTIPLY = "multiply";
  static constexpr const char* SCREEN = "screen";
  static constexpr const char* ERASE = "erase";
  static constexpr const char* BELOW = "below";

  using Factors = std::array<std::string, 2>;  // source factor, destination factor

  // The stored pair itself; a mode without factors in the chosen table (also "auto") throws
  // ArgumentError "Invalid blend mode".
  static const Factors& getBlendFactors(std::string_view mode, bool premultipliedAlpha = true);
  // Stores the pair under `name` for the chosen alpha mode, and for the other mode too when
  // that has no entry for the name yet. The factor names are not checked.
  static void register_(std::string_view name, std::string_view sourceFactor,
                        std::string_view destFactor, bool premultipliedAlpha = true);

  // internal:
  // Back to the seven built-in modes.
  static void resetForTests();
};

}  // namespace engine::display
