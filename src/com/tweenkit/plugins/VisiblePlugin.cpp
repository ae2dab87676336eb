/*
 * Switches visibility in one step instead of tweening it: onInitTween saves the initial and the
 * end state, and each render writes one of the two. It makes no records.
 */
#include "com/tweenkit/plugins/VisiblePlugin.h"

#include "com/tweenkit/BasicTween.h"

namespace com::tweenkit::plugins {

using core::PropTween;

const host::ClassInfo& VisiblePlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::VisiblePlugin",
                                    &TweenPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<VisiblePlugin>);
  return info;
}
const host::ClassInfo& VisiblePlugin::classInfo() const { return staticClassInfo(); }

VisiblePlugin::VisiblePlugin() {
  propName = "visible";
  overwriteProps = {"visible"};
}

bool VisiblePlugin::onInitTween(const host::Value& target, const host::Value& value,
                                BasicTween& tween) {
  _target = target;
  // Held weakly, so the plugin does not keep its tween alive.
  _tween = host::Weak<BasicTween>(&tween);
  _initVal = PropTween::read(target, "visible").toBoolean();
  _visible = value.toBoolean();
  return true;
}

void VisiblePlugin::setChangeFactor(double n) {
  const BasicTween* tween = _tween.get();
  // A ratio of 1 is not enough, since an ease may pass through 1 midway. The time must also be at
  // either end; if the tween is gone, the initial state is written.
  const bool atEnd =
      tween && (tween->cachedTime == tween->cachedDuration || tween->cachedTime == 0);
  PropTween::assign(_target, "visible", host::Value(n == 1 && atEnd ? _visible : _initVal));
}

}  // namespace com::tweenkit::plugins
