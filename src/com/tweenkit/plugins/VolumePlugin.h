// "volume": fades the volume of anything with a "soundTransform" (a sound
// channel, a movie clip), writing the transform back on every render.
#pragma once

#include "com/tweenkit/plugins/TweenPlugin.h"

namespace com::tweenkit::plugins {

class VolumePlugin : public TweenPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  VolumePlugin();
  // Refuses a value that is no number and a target without a sound transform.
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
  void setChangeFactor(double n) override;

 private:
  host::Ref<host::Object> _target;
  host::Ref<host::Object> _st;
};

}  // namespace com::tweenkit::plugins
