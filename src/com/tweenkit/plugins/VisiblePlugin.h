// "visible": sets the target's visibility at the tween's real end (or at
// time 0 for a tween played back to its start), keeping the initial value
// until then, also while an overshooting ease passes 1.
#pragma once

#include "com/tweenkit/plugins/TweenPlugin.h"

namespace com::tweenkit::plugins {

class VisiblePlugin : public TweenPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  VisiblePlugin();
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
  void setChangeFactor(double n) override;

 private:
  host::Value _target;
  host::Weak<BasicTween> _tween;  // the tween owns this plugin
  bool _visible = false;
  bool _initVal = false;
};

}  // namespace com::tweenkit::plugins
