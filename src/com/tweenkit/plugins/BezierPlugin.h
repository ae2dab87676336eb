// "bezier": moves properties along quadratic Bézier curves whose control
// points are given as a list of maps (property → point; numbers absolute,
// other values relative to the start). A plain option of the same property
// becomes the path's last point. With "orientToBezier" the target turns to
// face along the path. BezierThroughPlugin takes points the curve passes.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "com/tweenkit/plugins/TweenPlugin.h"
#include "host/core/Array.h"

namespace com::tweenkit::plugins {

class BezierPlugin : public TweenPlugin {
 public:
  static constexpr double API = 1.0;
  static constexpr double _RAD2DEG = 57.29577951308232;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // [start, control, end].
  using Segment = std::array<double, 3>;
  // Property name → its segments, in the order the names were met.
  using Segments = std::vector<std::pair<std::string, std::vector<Segment>>>;
  using Points = std::vector<std::pair<std::string, std::vector<double>>>;

  BezierPlugin();
  // Refuses a value that is no list.
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
  void init(BasicTween& tween, const host::Ref<host::Array>& beziers, bool through);
  static Segments parseBeziers(const Points& props, bool through = false);
  void setChangeFactor(double n) override;
  void killProps(const host::Ref<host::PlainObject>& lookup) override;

 private:
  // Writes every property at n onto `target`.
  void place(const host::Value& target, double n);

  host::Value _target;
  host::Ref<host::Array> _orientData;
  bool _orient = false;
  host::Ref<host::PlainObject> _future = host::make<host::PlainObject>();
  Segments _beziers;
};

class BezierThroughPlugin : public BezierPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  BezierThroughPlugin();
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
};

}  // namespace com::tweenkit::plugins
