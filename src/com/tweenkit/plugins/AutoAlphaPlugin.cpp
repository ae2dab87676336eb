/*
 * Tweens a target's alpha and, after each change, shows or hides the target to match.
 * onInitTween() records the target and sets up the alpha tween that setChangeFactor() then drives.
 */
#include "com/tweenkit/plugins/AutoAlphaPlugin.h"

namespace com::tweenkit::plugins {

using core::PropTween;

const host::ClassInfo& AutoAlphaPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::AutoAlphaPlugin",
                                    &TweenPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<AutoAlphaPlugin>);
  return info;
}
const host::ClassInfo& AutoAlphaPlugin::classInfo() const { return staticClassInfo(); }

AutoAlphaPlugin::AutoAlphaPlugin() {
  propName = "autoAlpha";
  overwriteProps = {"alpha", "visible"};
}

bool AutoAlphaPlugin::onInitTween(const host::Value& target, const host::Value& value,
                                  BasicTween&) {
  _target = target;
  // Starts from the alpha the target has now.
  addTween(target, "alpha", PropTween::read(target, "alpha").toNumber(), value, "alpha");
  return true;
}

void AutoAlphaPlugin::setChangeFactor(double n) {
  // Runs first, since the visibility below is read back from the alpha it writes: 0 hides, 0.01
  // shows.
  updateTweens(n);
  if (_ignoreVisible) return;
  PropTween::assign(_target, "visible",
                    host::Value(PropTween::read(_target, "alpha").toNumber() != 0));
}

void AutoAlphaPlugin::killProps(const host::Ref<host::PlainObject>& lookup) {
  TweenPlugin::killProps(lookup);
  // The key's presence counts, not its value; alpha may go on tweening while visibility is left
  // alone.
  _ignoreVisible = lookup->has("visible");
}

}  // namespace com::tweenkit::plugins
