/*
 * Converts colours between packed integers, eight bits to a channel, and fractions of 255.
 * Unpacking 0xFF0033 gives red 1, green 0 and blue 0.2, while packing cuts off what is left below
 * a whole step, so 0.5 becomes 127.
 */
#include "extend/particlesystem/ColorArgb.h"

#include "host/core/ClassInfo.h"

namespace extend::particlesystem {

const host::ClassInfo& ColorArgb::staticClassInfo() {
  static const host::ClassInfo info("extend.particlesystem::ColorArgb",
                                    &host::Object::staticClassInfo());
  return info;
}

const host::ClassInfo& ColorArgb::classInfo() const { return staticClassInfo(); }

void ColorArgb::fromRgb(uint32_t color) {
  red = (color >> 16 & 0xFF) / 255.0;
  green = (color >> 8 & 0xFF) / 255.0;
  blue = (color & 0xFF) / 255.0;
}

void ColorArgb::fromArgb(uint32_t color) {
  fromRgb(color);
  alpha = (color >> 24 & 0xFF) / 255.0;
}

// channel gives at most 255, so the shifted alpha stays within bits 24 to 31 and cannot disturb
// the colour bits.
uint32_t ColorArgb::toArgb() const { return channel(alpha) << 24 | toRgb(); }

void ColorArgb::copyFrom(const ColorArgb& argb) {
  red = argb.red;
  green = argb.green;
  blue = argb.blue;
  alpha = argb.alpha;
}

host::Ref<ColorArgb> ColorArgb::newFromRgb(uint32_t color) {
  host::Ref<ColorArgb> result = host::make<ColorArgb>();
  result->fromRgb(color);
  return result;
}

host::Ref<ColorArgb> ColorArgb::newFromArgb(uint32_t color) {
  host::Ref<ColorArgb> result = host::make<ColorArgb>();
  result->fromArgb(color);
  return result;
}

}  // namespace extend::particlesystem
