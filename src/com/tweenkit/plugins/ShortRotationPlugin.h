// "shortRotation": turns each named angle property (degrees) the short way
// round, through at most 180 degrees; a map of property → end (a number) or
// change (any other value).
#pragma once

#include <string>

#include "com/tweenkit/plugins/TweenPlugin.h"

namespace com::tweenkit::plugins {

class ShortRotationPlugin : public TweenPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  ShortRotationPlugin();
  // Refuses a plain number.
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
  void initRotation(const host::Value& target, const std::string& propName, double start,
                    double end);
};

}  // namespace com::tweenkit::plugins
