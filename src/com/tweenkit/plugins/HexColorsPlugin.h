// "hexColors": tweens properties holding 0xRRGGBB colours channel by
// channel, so a colour does not pass through unrelated hues. Channels are
// truncated to whole numbers and not clamped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "com/tweenkit/plugins/TweenPlugin.h"

namespace com::tweenkit::plugins {

class HexColorsPlugin : public TweenPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  HexColorsPlugin();
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
  void initColor(const host::Value& target, const std::string& propName, uint32_t start,
                 uint32_t end);
  void setChangeFactor(double n) override;
  void killProps(const host::Ref<host::PlainObject>& lookup) override;

 private:
  struct ColorRecord {
    host::Value target;
    std::string property;
    double red, redChange, green, greenChange, blue, blueChange;
  };
  std::vector<ColorRecord> _colors;
};

}  // namespace com::tweenkit::plugins
