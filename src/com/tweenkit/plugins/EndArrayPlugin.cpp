/*
 * Records the elements that differ between two lists and writes interpolated numbers back into the
 * first. init() must come before setChangeFactor(), either through onInitTween() or called
 * directly by another plugin.
 */
#include "com/tweenkit/plugins/EndArrayPlugin.h"

#include <cmath>

namespace com::tweenkit::plugins {

const host::ClassInfo& EndArrayPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::EndArrayPlugin",
                                    &TweenPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<EndArrayPlugin>);
  return info;
}
const host::ClassInfo& EndArrayPlugin::classInfo() const { return staticClassInfo(); }

EndArrayPlugin::EndArrayPlugin() {
  propName = "endArray";
  overwriteProps = {"endArray"};
}

bool EndArrayPlugin::onInitTween(const host::Value& target, const host::Value& value, BasicTween&) {
  const auto start = target.as<host::Array>();
  const auto end = value.as<host::Array>();
  if (!start || !end) return false;
  init(start, end);
  return true;
}

void EndArrayPlugin::init(const host::Ref<host::Array>& start, const host::Ref<host::Array>& end) {
  // The caller's own list is kept, so writes in setChangeFactor() show up there.
  _a = host::notNull(start);
  for (uint32_t i = host::notNull(end.get())->length(); i-- > 0;) {
    const host::Value from = start->at(i);
    const host::Value to = end->at(i);
    // Going from [0, 5, 10] to [10, 5, 20] records indexes 2 and 0 only.
    if (!host::looseEquals(from, to) && !from.isNullish()) {
      _info.push_back({i, from.toNumber(), to.toNumber() - from.toNumber()});
    }
  }
}

void EndArrayPlugin::setChangeFactor(double n) {
  for (size_t i = _info.size(); i-- > 0;) {
    const ArrayTweenInfo& ti = _info[i];
    double value = ti.start + ti.change * n;
    // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    if (round) value = value > 0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5);
    _a->setAt(ti.index, host::Value(value));
  }
}

}  // namespace com::tweenkit::plugins
