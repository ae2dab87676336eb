/*
 * Rounds ordinary properties by turning each one passed to add into a base record and setting the
 * flag that updateTweens checks.
 */
#include "com/tweenkit/plugins/RoundPropsPlugin.h"

namespace com::tweenkit::plugins {

const host::ClassInfo& RoundPropsPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::RoundPropsPlugin",
                                    &TweenPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<RoundPropsPlugin>);
  return info;
}
const host::ClassInfo& RoundPropsPlugin::classInfo() const { return staticClassInfo(); }

RoundPropsPlugin::RoundPropsPlugin() {
  propName = "roundProps";
  round = true;
}

void RoundPropsPlugin::add(const host::Value& object, const std::string& property, double start,
                           double change) {
  // The end is passed as a number, so addTween subtracts the start again. A zero change adds no
  // record, though the name is still listed below.
  addTween(object, property, start, host::Value(start + change), property);
  overwriteProps.push_back(property);
}

}  // namespace com::tweenkit::plugins
