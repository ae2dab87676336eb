/*
 * Fades the volume held in a target's sound transform. onInitTween keeps the target and its
 * transform and registers a tween on the transform's volume; setChangeFactor relies on both, so it
 * may run only after onInitTween has returned true.
 */
#include "com/tweenkit/plugins/VolumePlugin.h"

#include <cmath>

namespace com::tweenkit::plugins {

const host::ClassInfo& VolumePlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::VolumePlugin",
                                    &TweenPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<VolumePlugin>);
  return info;
}
const host::ClassInfo& VolumePlugin::classInfo() const { return staticClassInfo(); }

VolumePlugin::VolumePlugin() {
  propName = "volume";
  overwriteProps = {"volume"};
}

bool VolumePlugin::onInitTween(const host::Value& target, const host::Value& value, BasicTween&) {
  host::Object* object = target.objectPointer();
  if (std::isnan(value.toNumber()) || !object || !object->hasProperty("soundTransform")) {
    return false;
  }
  _target = object;
  _st = host::notNull(object->getProperty("soundTransform").toObject());
  addTween(host::Value(_st), "volume", _st->getProperty("volume").toNumber(), value, "volume");
  return true;
}

void VolumePlugin::setChangeFactor(double n) {
  // The volume in _st has to move before the assignment below; in the other order the target would
  // be handed the transform before this render's change.
  updateTweens(n);
  _target->setProperty("soundTransform", host::Value(_st));
}

}  // namespace com::tweenkit::plugins
