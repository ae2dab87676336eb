// "autoAlpha": fades the target's alpha and hides it (visible false) while
// its alpha is 0, showing it again as soon as alpha rises above 0.
#pragma once

#include "com/tweenkit/plugins/TweenPlugin.h"

namespace com::tweenkit::plugins {

class AutoAlphaPlugin : public TweenPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  AutoAlphaPlugin();
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
  void setChangeFactor(double n) override;
  void killProps(const host::Ref<host::PlainObject>& lookup) override;

 private:
  host::Value _target;
  bool _ignoreVisible = false;
};

}  // namespace com::tweenkit::plugins
