/*
 * Turns lists of points into chains of quadratic segments, one chain per property, and writes the
 * interpolated values onto the target. Both onInitTween() methods go through init(), which gathers
 * the points and lets parseBeziers() cut them into segments. After that, setChangeFactor() calls
 * place() for the position and, with orientation on, calls it again slightly ahead to find the
 * heading. init() fills _target, _beziers and _orientData, so it has to run before
 * setChangeFactor().
 */
#include "com/tweenkit/plugins/BezierPlugin.h"

#include <algorithm>
#include <cmath>

#include "com/tweenkit/BasicTween.h"

namespace com::tweenkit::plugins {

using core::PropTween;

namespace {

// A path point: a number is absolute, anything else a change from the start.
double pointValue(const host::Value& v, double start) {
  return v.isNumber() ? v.toNumber() : start + v.toNumber();
}

}  // namespace

const host::ClassInfo& BezierPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::BezierPlugin",
                                    &TweenPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<BezierPlugin>);
  return info;
}
const host::ClassInfo& BezierPlugin::classInfo() const { return staticClassInfo(); }

// overwriteProps is filled in init(), because the affected names are known only once the points
// have been read.
BezierPlugin::BezierPlugin() { propName = "bezier"; }

bool BezierPlugin::onInitTween(const host::Value&, const host::Value& value, BasicTween& tween) {
  const auto list = value.as<host::Array>();
  if (!list) return false;
  init(tween, list, false);
  return true;
}

void BezierPlugin::init(BasicTween& tween, const host::Ref<host::Array>& beziers, bool through) {
  _target = tween.target;
  host::Ref<host::PlainObject> options = tween.vars;
  // With isTV set, the plain options are looked up in exposedVars and removed from there.
  if (host::looseEquals(options->get("isTV"), host::Value(true))) {
    options = host::notNull(options->get("exposedVars").as<host::PlainObject>());
  }
  const host::Value orient = options->get("orientToBezier");
  if (host::looseEquals(orient, host::Value(true))) {
    // An entry holds two position properties, the property to turn, the degrees to add and the
    // look-ahead in tween progress.
    _orientData = host::Array::of({host::Array::of({"x", "y", "rotation", 0, 0.01})});
    _orient = true;
  } else if (const auto list = orient.as<host::Array>()) {
    _orientData = list;
    _orient = true;
  }

  Points props;
  auto pointsOf = [&props](const std::string& p) -> std::vector<double>* {
    for (auto& [name, points] : props) {
      if (name == p) return &points;
    }
    return nullptr;
  };
  for (const host::Value& entry : host::notNull(beziers.get())->items()) {
    const auto map = entry.as<host::PlainObject>();
    if (!map) continue;
    for (const std::string& p : map->keys()) {
      // The start value goes in front when a property is first met, so each list has at least two
      // numbers. Maps may name different properties, and the lists then differ in length.
      const double start = PropTween::read(_target, p).toNumber();
      std::vector<double>* points = pointsOf(p);
      if (!points) {
        props.emplace_back(p, std::vector<double>{start});
        // Taken after emplace_back(), which may move the elements and leave older pointers
        // dangling.
        points = &props.back().second;
      }
      points->push_back(pointValue(map->get(p), start));
    }
  }
  for (auto& [p, points] : props) {
    overwriteProps.push_back(p);
    const host::Value end = options->get(p);
    if (end.isNullish()) continue;
    points.push_back(pointValue(end, PropTween::read(_target, p).toNumber()));
    // The option now serves as the path's last point, so it is withdrawn as an ordinary end value.
    auto killed = host::make<host::PlainObject>();
    killed->set(p, true);
    tween.killVars(killed, false);
    options->remove(p);
  }
  _beziers = parseBeziers(props, through);
}

BezierPlugin::Segments BezierPlugin::parseBeziers(const Points& props, bool through) {
  Segments all;
  for (const auto& [p, a] : props) {
    std::vector<Segment> b;
    const size_t n = a.size();
    if (through) {
      if (n > 2) {
        // The first control lies before a[1] by a quarter of the span from a[0] to a[2]. Later
        // controls mirror the previous one about the shared point, which keeps the direction
        // unbroken there. Points 0, 10, 20 give [0, 5, 10] and [10, 15, 20].
        b.push_back({a[0], a[1] - ((a[2] - a[0]) / 4), a[1]});
        for (size_t i = 1; i < n - 1; ++i) {
          b.push_back({a[i], a[i] + (a[i] - b[i - 1][1]), a[i + 1]});
        }
      } else if (n == 2) {
        b.push_back({a[0], (a[0] + a[1]) * 0.5, a[1]});
      }
    } else if (n > 3) {
      // Inner points act as controls, and segments join halfway between neighbouring controls.
      // Points 0, 10, 20, 30, 40 give [0, 10, 15], [15, 20, 25] and [25, 30, 40].
      b.push_back({a[0], a[1], (a[1] + a[2]) * 0.5});
      for (size_t i = 2; i < n - 2; ++i) {
        b.push_back({b[i - 2][2], a[i], (a[i] + a[i + 1]) * 0.5});
      }
      b.push_back({b.back()[2], a[n - 2], a[n - 1]});
    } else if (n == 3) {
      b.push_back({a[0], a[1], a[2]});
    } else if (n == 2) {
      // A control in the middle makes the formula in place() linear, so the path is a straight,
      // even move.
      b.push_back({a[0], (a[0] + a[1]) * 0.5, a[1]});
    }
    all.emplace_back(p, std::move(b));
  }
  return all;
}

void BezierPlugin::place(const host::Value& target, double n) {
  if (n == 1) {
    for (const auto& [p, segments] : _beziers) {
      if (!segments.empty()) PropTween::assign(target, p, host::Value(segments.back()[2]));
    }
    return;
  }
  for (const auto& [p, segments] : _beziers) {
    const size_t s = segments.size();
    if (s == 0) continue;
    size_t i;
    // Outside 0 to 1 the first or last segment is extended, which lets an overshooting ease run
    // past the ends. With two segments, n = 0.75 gives segment 1 at t = 0.5, and n = 1.1 gives
    // segment 1 at t = 1.2.
    if (n < 0) {
      i = 0;
    } else if (n >= 1) {
      i = s - 1;
    } else {
      i = static_cast<size_t>(double(s) * n);
    }
    const double t = (n - double(i) / double(s)) * double(s);
    const Segment& b = segments[i];
    double value = b[0] + t * (2 * (1 - t) * (b[1] - b[0]) + t * (b[2] - b[0]));
    if (round) value = value > 0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5);
    PropTween::assign(target, p, host::Value(value));
  }
}

void BezierPlugin::setChangeFactor(double n) {
  _changeFactor = n;
  place(_target, n);
  if (!_orient) return;
  const auto& entries = _orientData->items();
  std::vector<std::pair<double, double>> noted(entries.size());
  for (size_t j = entries.size(); j-- > 0;) {
    const auto entry = host::notNull(entries[j].as<host::Array>());
    // Positions are read for all entries before the first angle is written, so one entry's result
    // cannot disturb another's input.
    noted[j] = {PropTween::read(_target, entry->at(0).toString()).toNumber(),
                PropTween::read(_target, entry->at(1).toString()).toNumber()};
  }
  const bool savedRound = round;
  // Rounding could put the point ahead on the same whole number as the current one and lose the
  // direction.
  round = false;
  _orient = false;
  for (size_t j = entries.size(); j-- > 0;) {
    const auto entry = entries[j].as<host::Array>();
    const double lookAhead = entry->at(4).toBoolean() ? entry->at(4).toNumber() : 0.01;
    const double add = entry->at(3).toBoolean() ? entry->at(3).toNumber() : 0;
    // The look-ahead lands in the scratch object _future, so the target keeps its position at n.
    // At n = 1 the last segment is extended, which still gives a heading.
    place(host::Value(_future), n + lookAhead);
    const double fx = _future->get(entry->at(0).toString()).toNumber();
    const double fy = _future->get(entry->at(1).toString()).toNumber();
    PropTween::assign(
        _target, entry->at(2).toString(),
        host::Value(std::atan2(fy - noted[j].second, fx - noted[j].first) * _RAD2DEG + add));
  }
  round = savedRound;
  _orient = true;
}

void BezierPlugin::killProps(const host::Ref<host::PlainObject>& lookup) {
  // Without its segments a killed property is no longer written by place().
  std::erase_if(_beziers, [&lookup](const auto& entry) { return lookup->has(entry.first); });
  TweenPlugin::killProps(lookup);
}

const host::ClassInfo& BezierThroughPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::BezierThroughPlugin",
                                    &BezierPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<BezierThroughPlugin>);
  return info;
}
const host::ClassInfo& BezierThroughPlugin::classInfo() const { return staticClassInfo(); }

BezierThroughPlugin::BezierThroughPlugin() { propName = "bezierThrough"; }

bool BezierThroughPlugin::onInitTween(const host::Value&, const host::Value& value,
                                      BasicTween& tween) {
  const auto list = value.as<host::Array>();
  if (!list) return false;
  init(tween, list, true);
  return true;
}

}  // namespace com::tweenkit::plugins
