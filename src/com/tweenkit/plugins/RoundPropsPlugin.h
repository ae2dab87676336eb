// "roundProps": writes the plain properties the extended tween hands over
// (add) as whole numbers, halves away from zero.
#pragma once

#include <string>

#include "com/tweenkit/plugins/TweenPlugin.h"

namespace com::tweenkit::plugins {

class RoundPropsPlugin : public TweenPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  RoundPropsPlugin();
  void add(const host::Value& object, const std::string& propName, double start, double change);
};

}  // namespace com::tweenkit::plugins
