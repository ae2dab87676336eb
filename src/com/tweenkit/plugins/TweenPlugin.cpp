/*
 * Keeps a plugin's values as records of a start and a change, so rendering is one sum for each
 * record at the given ratio. Subclasses fill the same list through addTween or directly, and may
 * override the setter to pass the results on after updateTweens. The static half works on the
 * tween's own linked list of records, sorting it at the start and later walking it to call plugin
 * hooks.
 */
#include "com/tweenkit/plugins/TweenPlugin.h"

#include <algorithm>
#include <cmath>

#include "com/tweenkit/BasicTween.h"
#include "com/tweenkit/TweenRuntime.h"
#include "host/core/ClassInfo.h"

namespace com::tweenkit::plugins {

using core::PropTween;

const host::ClassInfo& TweenPlugin::staticClassInfo() {
  static const host::ClassInfo info(
      "com.tweenkit.plugins::TweenPlugin", &host::Object::staticClassInfo(),
      host::ClassKind::Sealed, [](host::PropertyTable& t) {
        // The setter is virtual, so writing this property by name reaches the override of the
        // concrete plugin.
        t.add("changeFactor", &TweenPlugin::changeFactor, &TweenPlugin::setChangeFactor);
      });
  return info;
}
const host::ClassInfo& TweenPlugin::classInfo() const { return staticClassInfo(); }

TweenPlugin::TweenPlugin() = default;
TweenPlugin::~TweenPlugin() = default;

bool TweenPlugin::onInitTween(const host::Value& target, const host::Value& value, BasicTween&) {
  addTween(target, propName, PropTween::read(target, propName).toNumber(), value, propName);
  return true;
}

void TweenPlugin::addTween(const host::Value& object, const std::string& property, double start,
                           const host::Value& end, const std::string& overwriteProp) {
  if (end.isNullish()) return;
  // From a start of 100, the number 150 and the string "50" both give a change of 50.
  const double change = end.isNumber() ? end.toNumber() - start : end.toNumber();
  if (change == 0) return;
  _tweens.push_back(host::make<PropTween>(object, property, start, change,
                                          overwriteProp.empty() ? property : overwriteProp, false));
}

void TweenPlugin::updateTweens(double changeFactor) {
  // Records added later are written first, so if two share a property the earlier one has the last
  // word.
  for (size_t i = _tweens.size(); i-- > 0;) {
    const PropTween& pt = *_tweens[i];
    const double value = pt.start + pt.change * changeFactor;
    if (!round) {
      pt.write(value);
    } else {
      // Halves go away from zero; truncation keeps 0 at 0.
      pt.write(value > 0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5));
    }
  }
}

void TweenPlugin::setChangeFactor(double n) {
  updateTweens(n);
  // Stored only here: an override that calls updateTweens alone leaves the value returned by
  // changeFactor as it was.
  _changeFactor = n;
}

void TweenPlugin::killProps(const host::Ref<host::PlainObject>& lookup) {
  host::notNull(lookup.get());
  // Only the presence of a name counts, not its value. Both loops run backwards so that erasing
  // does not shift entries still to be checked.
  for (size_t i = overwriteProps.size(); i-- > 0;) {
    if (lookup->has(overwriteProps[i])) {
      overwriteProps.erase(overwriteProps.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (size_t i = _tweens.size(); i-- > 0;) {
    // Compares the record's overwrite name, which can differ from the property it writes.
    if (lookup->has(_tweens[i]->name)) {
      _tweens.erase(_tweens.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

bool TweenPlugin::activate(std::span<const host::ClassInfo* const> plugins) {
  TweenRuntime& rt = runtime();
  rt.onPluginEvent = &TweenPlugin::onTweenEvent;
  // Going backwards means that when two classes share a propName, the one earlier in the list is
  // stored last and wins. It also replaces any class already registered under that name.
  for (size_t i = plugins.size(); i-- > 0;) {
    const host::ClassInfo* info = plugins[i];
    // Only instantiable plugin classes count; anything else in the list is skipped.
    if (!info || !info->canInstantiate() || !info->isSubclassOf(staticClassInfo())) continue;
    // The propName is set by the constructor, so an instance is needed just to read it.
    const host::Ref<TweenPlugin> instance = host::refCast<TweenPlugin>(info->newInstance());
    if (!instance) continue;
    rt.plugins[instance->propName] = info;
  }
  return true;
}

bool TweenPlugin::onTweenEvent(std::string_view type, BasicTween& tween) {
  if (type == "onInit") {
    // These references keep every record alive while the links between them are rewritten.
    std::vector<host::Ref<PropTween>> records;
    for (PropTween* pt = tween.cachedPT1.get(); pt; pt = pt->nextNode.get()) {
      records.emplace_back(pt);
    }
    // Being stable, the sort keeps the list order among equals: A, B and C with priorities 0, 10
    // and 0 become B, A, C.
    std::stable_sort(records.begin(), records.end(),
                     [](const host::Ref<PropTween>& a, const host::Ref<PropTween>& b) {
                       return a->priority > b->priority;
                     });
    // Both ends are reset to null too, so no link from the old order survives.
    for (size_t i = 0; i < records.size(); ++i) {
      records[i]->nextNode = i + 1 < records.size() ? records[i + 1] : nullptr;
      records[i]->prevNode = i > 0 ? records[i - 1].get() : nullptr;
    }
    tween.cachedPT1 = records.empty() ? nullptr : records.front();
    return false;
  }
  bool changed = false;
  host::Ref<PropTween> pt = tween.cachedPT1;
  while (pt) {
    if (pt->isPlugin) {
      if (TweenPlugin* plugin = BasicTween::pluginOf(*pt)) {
        const host::Function& hook = type == "onComplete"  ? plugin->onComplete
                                     : type == "onEnable"  ? plugin->onEnable
                                     : type == "onDisable" ? plugin->onDisable
                                                           : host::Function();
        if (hook) {
          // The result becomes true only if a plugin with this flag had a hook to call for the
          // event.
          if (plugin->activeDisable) changed = true;
          const host::Function call = hook;  // the hook may replace itself
          call.call();
        }
      }
    }
    // Read after the hook has run, so a change it makes to the list is followed; pt itself holds
    // the current record meanwhile.
    pt = pt->nextNode;
  }
  return changed;
}

}  // namespace com::tweenkit::plugins
