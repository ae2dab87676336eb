// Colour constants (0xRRGGBB) and helpers that split and build 32-bit colour
// values (0xAARRGGBB).
#pragma once

#include <cstdint>

namespace engine::utils {

class Color {
 public:
  static constexpr uint32_t WHITE = 0xFFFFFF;
  static constexpr uint32_t SILVER = 0xC0C0C0;
  static constexpr uint32_t GRAY = 0x808080;
  static constexpr uint32_t BLACK = 0x000000;
  static constexpr uint32_t RED = 0xFF0000;
  static constexpr uint32_t MAROON = 0x800000;
  static constexpr uint32_t YELLOW = 0xFFFF00;
  static constexpr uint32_t OLIVE = 0x808000;
  static constexpr uint32_t LIME = 0x00FF00;
  static constexpr uint32_t GREEN = 0x008000;
  static constexpr uint32_t AQUA = 0x00FFFF;
  static constexpr uint32_t TEAL = 0x008080;
  static constexpr uint32_t BLUE = 0x0000FF;
  static constexpr uint32_t NAVY = 0x000080;
  static constexpr uint32_t FUCHSIA = 0xFF00FF;
  static constexpr uint32_t PURPLE = 0x800080;

  // A holder of static members only: it cannot be instantiated.
  Color() = delete;

  static constexpr int getAlpha(uint32_t color) { return (color >> 24) & 0xFF; }
  static constexpr int getRed(uint32_t color) { return (color >> 16) & 0xFF; }
  static constexpr int getGreen(uint32_t color) { return (color >> 8) & 0xFF; }
  static constexpr int getBlue(uint32_t color) { return color & 0xFF; }

  // Components are not masked: one outside 0..255 spills into the
  // neighbouring bits (computed modulo 2^32).
  static constexpr uint32_t rgb(int red, int green, int blue) {
    return (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) |
           static_cast<uint32_t>(blue);
  }
  static constexpr uint32_t argb(int alpha, int red, int green, int blue) {
    return (static_cast<uint32_t>(alpha) << 24) | rgb(red, green, blue);
  }
};

}  // namespace engine::utils
