// The base of the property plugins: a plugin takes one options key of a tween
// (its `propName`), builds its own records from the tween's target and the
// key's value in onInitTween, and renders them whenever the tween writes its
// `changeFactor` (the tween's eased ratio). The static `activate` fills the
// tween's plugin registry; `onTweenEvent` is the hook the tweens call.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "com/tweenkit/core/PropTween.h"
#include "host/core/ClassInfo.h"
#include "host/core/Function.h"
#include "host/core/Object.h"
#include "host/core/PlainObject.h"

namespace com::tweenkit {
class BasicTween;
}

namespace com::tweenkit::plugins {

class TweenPlugin : public host::Object {
 public:
  static constexpr double VERSION = 1.31;
  static constexpr double API = 1.0;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  TweenPlugin();
  ~TweenPlugin() override;

  // Takes the key's value for `target`; false refuses it (the tween then
  // treats the key as a plain property).
  virtual bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween);
  double changeFactor() const { return _changeFactor; }
  virtual void setChangeFactor(double n);
  // Forgets the records named in `lookup` and drops those names from
  // overwriteProps.
  virtual void killProps(const host::Ref<host::PlainObject>& lookup);

  // Registers each plugin class under its propName; entries that are not
  // plugin classes are skipped. Returns true.
  static bool activate(std::span<const host::ClassInfo* const> plugins);
  // The tweens' plugin hook: "onInit" sorts the records by priority;
  // "onComplete", "onEnable" and "onDisable" reach the plugins' hooks.
  static bool onTweenEvent(std::string_view type, BasicTween& tween);

  std::string propName;
  std::vector<std::string> overwriteProps;
  bool round = false;
  int32_t priority = 0;
  bool activeDisable = false;
  host::Function onComplete;
  host::Function onEnable;
  host::Function onDisable;

 protected:
  // Adds a record for `propName` of `object` from `start` to `end` (a number,
  // or any other value as a relative change); no record for a null end or
  // no change.
  void addTween(const host::Value& object, const std::string& propName, double start,
                const host::Value& end, const std::string& overwriteProp = std::string());
  // Writes every record at `changeFactor`, rounded when `round` is set.
  void updateTweens(double changeFactor);

  std::vector<host::Ref<core::PropTween>> _tweens;
  double _changeFactor = 0;
};

}  // namespace com::tweenkit::plugins
