// "tint": tints a native display object towards a 0xRRGGBB colour through
// its colour transform (null, or "removeTint" true in the options, tints
// back to none), leaving its alpha to whatever else changes it.
// RemoveTintPlugin ("removeTint") tints back to none; ColorTransformPlugin
// ("colorTransform") tweens any mix of the transform's members, with tint
// strength, exposure and brightness shortcuts.
#pragma once

#include "com/tweenkit/plugins/TweenPlugin.h"
#include "host/display/DisplayObject.h"
#include "host/geom/ColorTransform.h"
#include "host/geom/Transform.h"

namespace com::tweenkit::plugins {

class TintPlugin : public TweenPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  TintPlugin();
  // Refuses a target that is no native display object.
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
  void init(host::display::DisplayObject& target, const host::geom::ColorTransform& end);
  void setChangeFactor(double n) override;

 protected:
  host::Ref<host::geom::Transform> _transform;
  host::Ref<host::geom::ColorTransform> _ct;
  bool _ignoreAlpha = false;
};

class RemoveTintPlugin : public TintPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  RemoveTintPlugin();
};

class ColorTransformPlugin : public TintPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  ColorTransformPlugin();
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
};

}  // namespace com::tweenkit::plugins
