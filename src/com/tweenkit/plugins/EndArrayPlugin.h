// "endArray": tweens the numbers of a list in place, element by element;
// elements equal at the start, or missing at the start, are left alone. Also
// the engine of the colour-matrix filter plugin.
#pragma once

#include <cstdint>
#include <vector>

#include "com/tweenkit/plugins/TweenPlugin.h"
#include "host/core/Array.h"

namespace com::tweenkit::plugins {

class EndArrayPlugin : public TweenPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // One element on its way.
  struct ArrayTweenInfo {
    uint32_t index;
    double start;
    double change;
  };

  EndArrayPlugin();
  // Takes a list target and a list value only.
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
  void init(const host::Ref<host::Array>& start, const host::Ref<host::Array>& end);
  void setChangeFactor(double n) override;

 private:
  host::Ref<host::Array> _a;
  std::vector<ArrayTweenInfo> _info;
};

}  // namespace com::tweenkit::plugins
