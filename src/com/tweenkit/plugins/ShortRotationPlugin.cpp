/*
 * Turns each angle in the map into a base record whose end is shifted by whole turns to shorten
 * the rotation. After that the base class does the rendering and the killing of records.
 */
#include "com/tweenkit/plugins/ShortRotationPlugin.h"

#include <cmath>

namespace com::tweenkit::plugins {

using core::PropTween;

const host::ClassInfo& ShortRotationPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::ShortRotationPlugin",
                                    &TweenPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<ShortRotationPlugin>);
  return info;
}
const host::ClassInfo& ShortRotationPlugin::classInfo() const { return staticClassInfo(); }

ShortRotationPlugin::ShortRotationPlugin() { propName = "shortRotation"; }

bool ShortRotationPlugin::onInitTween(const host::Value& target, const host::Value& value,
                                      BasicTween&) {
  if (value.isNumber()) return false;
  if (const auto map = value.as<host::PlainObject>()) {
    for (const std::string& p : map->keys()) {
      const double start = PropTween::read(target, p).toNumber();
      const host::Value v = map->get(p);
      // From a start of 30, the number 90 ends at 90, while the string "90" ends at 120.
      initRotation(target, p, start, v.isNumber() ? v.toNumber() : start + v.toNumber());
    }
  }
  return true;
}

void ShortRotationPlugin::initRotation(const host::Value& target, const std::string& property,
                                       double start, double end) {
  double dif = std::fmod(end - start, 360);  // keeps the sign of end − start
  // From 350 to 10, dif is -340, which becomes 20, so the property runs to 370 and not back to 10.
  // A difference of exactly 180 becomes -180, and whole turns vanish: 0 to 720 gives no change.
  if (dif != std::fmod(dif, 180)) dif = dif < 0 ? dif + 360 : dif - 360;
  addTween(target, property, start, host::Value(start + dif), property);
  overwriteProps.push_back(property);
}

}  // namespace com::tweenkit::plugins
