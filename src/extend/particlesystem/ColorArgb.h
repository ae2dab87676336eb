// A colour as four fractional channels, nominally 0 to 1.
#pragma once

#include <cstdint>

#include "host/core/Object.h"

namespace extend::particlesystem {

class ColorArgb : public host::Object {
 public:
  explicit ColorArgb(double red = 0, double green = 0, double blue = 0, double alpha = 0)
      : red(red), green(green), blue(blue), alpha(alpha) {}

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Red, green and blue from bits 16-23, 8-15 and 0-7; alpha unchanged.
  void fromRgb(uint32_t color);
  // As fromRgb, and alpha from bits 24-31.
  void fromArgb(uint32_t color);
  // Each channel clamped to 0-1 and scaled to 0-255 (a channel that is not a number gives 0).
  uint32_t toRgb() const { return channel(red) << 16 | channel(green) << 8 | channel(blue); }
  uint32_t toArgb() const;
  void copyFrom(const ColorArgb& argb);

  // New colours filled by the operations above (so the static fromRgb yields alpha 0).
  static host::Ref<ColorArgb> newFromRgb(uint32_t color);
  static host::Ref<ColorArgb> newFromArgb(uint32_t color);

  double red, green, blue, alpha;

 private:
  static uint32_t channel(double value) {
    if (!(value >= 0)) return 0;
    if (value > 1) return 255;
    return uint32_t(value * 255);
  }
};

}  // namespace extend::particlesystem
