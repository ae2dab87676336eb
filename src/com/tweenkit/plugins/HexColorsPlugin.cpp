/*
 * Splits each colour into red, green and blue, tweens the three separately and packs them back
 * into one number on render. The colours live in their own list rather than in the base's records,
 * so both rendering and killProps are overridden to work on that list. A value that is not a plain
 * map is accepted but tweens nothing.
 */
#include "com/tweenkit/plugins/HexColorsPlugin.h"

namespace com::tweenkit::plugins {

using core::PropTween;

const host::ClassInfo& HexColorsPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::HexColorsPlugin",
                                    &TweenPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<HexColorsPlugin>);
  return info;
}
const host::ClassInfo& HexColorsPlugin::classInfo() const { return staticClassInfo(); }

HexColorsPlugin::HexColorsPlugin() { propName = "hexColors"; }

bool HexColorsPlugin::onInitTween(const host::Value& target, const host::Value& value,
                                  BasicTween&) {
  if (const auto map = value.as<host::PlainObject>()) {
    for (const std::string& p : map->keys()) {
      // The map's value is read as an end colour even when it is a string; there is no relative
      // form as in addTween.
      initColor(target, p, host::toUint32(PropTween::read(target, p).toNumber()),
                host::toUint32(map->get(p).toNumber()));
    }
  }
  return true;
}

void HexColorsPlugin::initColor(const host::Value& target, const std::string& property,
                                uint32_t start, uint32_t end) {
  // An unchanged colour gets no record and is not listed in overwriteProps.
  if (start == end) return;
  const double r = start >> 16;
  const double g = (start >> 8) & 0xFF;
  const double b = start & 0xFF;
  // From 0xFF0000 to 0x0000FF, red is 255 with change -255 and blue is 0 with change 255; halfway
  // both truncate to 127, giving 0x7F007F.
  _colors.push_back({target, property, r, double(end >> 16) - r, g, double((end >> 8) & 0xFF) - g,
                     b, double(end & 0xFF) - b});
  overwriteProps.push_back(property);
}

void HexColorsPlugin::setChangeFactor(double n) {
  for (size_t i = _colors.size(); i-- > 0;) {
    const ColorRecord& c = _colors[i];
    const int32_t r = host::toInt32(c.red + c.redChange * n);
    const int32_t g = host::toInt32(c.green + c.greenChange * n);
    const int32_t b = host::toInt32(c.blue + c.blueChange * n);
    PropTween::assign(c.target, c.property, host::Value((r << 16) | (g << 8) | b));
  }
}

void HexColorsPlugin::killProps(const host::Ref<host::PlainObject>& lookup) {
  // Going backwards, an erase does not shift the entries still to be checked.
  for (size_t i = _colors.size(); i-- > 0;) {
    if (!lookup->get(_colors[i].property).isNullish()) {
      _colors.erase(_colors.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  TweenPlugin::killProps(lookup);
}

}  // namespace com::tweenkit::plugins
