/*
 * Animates a target through a linked list of records, each holding a start and a change, and
 * writes start plus ratio times change on a render. The constructor enters the tween in its
 * target's master list, where overwriting and killTweensOf find it; init builds the records at the
 * first render that gets past the time check. On each frame event updateAll drives the two root
 * timelines, which initClass must have created. Setters and callbacks may change records or lists
 * midway, so walks work on copies or hold on to what they unlink.
 */
#include "com/tweenkit/BasicTween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "com/tweenkit/OverwriteManager.h"
#include "com/tweenkit/TweenRuntime.h"
#include "com/tweenkit/core/BlockPool.h"
#include "com/tweenkit/core/SimpleTimeline.h"
#include "com/tweenkit/easing/Linear.h"
#include "com/tweenkit/plugins/TweenPlugin.h"
#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/display/Shape.h"
#include "host/events/Event.h"
#include "host/utils/TimerFunctions.h"

namespace com::tweenkit {

using core::PropTween;
using core::SimpleTimeline;
using core::TweenCore;

namespace {

// Keys of vars that are options and not properties to animate. init makes one exception: timeScale
// is animated when the target is itself a tween.
constexpr std::array<std::string_view, 35> kReservedKeys = {"ease",
                                                            "delay",
                                                            "overwrite",
                                                            "onComplete",
                                                            "onCompleteParams",
                                                            "useFrames",
                                                            "runBackwards",
                                                            "startAt",
                                                            "onUpdate",
                                                            "onUpdateParams",
                                                            "roundProps",
                                                            "onStart",
                                                            "onStartParams",
                                                            "onInit",
                                                            "onInitParams",
                                                            "onReverseComplete",
                                                            "onReverseCompleteParams",
                                                            "onRepeat",
                                                            "onRepeatParams",
                                                            "proxiedEase",
                                                            "easeParams",
                                                            "yoyo",
                                                            "onCompleteListener",
                                                            "onUpdateListener",
                                                            "onStartListener",
                                                            "onReverseCompleteListener",
                                                            "onRepeatListener",
                                                            "orientToBezier",
                                                            "timeScale",
                                                            "immediateRender",
                                                            "repeat",
                                                            "repeatDelay",
                                                            "timeline",
                                                            "data",
                                                            "paused"};

// The overwrite policy's "mode" and "enabled".
void readPolicy(int32_t& mode, bool& enabled) {
  const TweenRuntime& rt = runtime();
  if (rt.overwritePolicy == OverwritePolicy::Manager) {
    mode = rt.overwriteMode;
    enabled = rt.overwriteEnabled;
  } else {
    // Under any other policy a tween falls back to mode 1, and the constructor turns explicit
    // modes above 1 into this one.
    mode = 1;
    enabled = false;
  }
}

double callEase(const host::Function& ease, double t, double d) {
  // The ease runs from 0 with a change of 1, so its result is a ratio that every record can scale
  // by its own change.
  return ease.call({host::Value(t), host::Value(0), host::Value(1), host::Value(d)}).toNumber();
}

}  // namespace

const host::ClassInfo& BasicTween::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit::BasicTween", &TweenCore::staticClassInfo());
  return info;
}
const host::ClassInfo& BasicTween::classInfo() const { return staticClassInfo(); }

// Blocks come from the pool and have to go back to it, so this operator and the matching delete
// must change together.
void* BasicTween::operator new(std::size_t size) { return core::pooledNew(size); }
void BasicTween::operator delete(void* block, std::size_t size) noexcept {
  core::pooledDelete(block, size);
}

BasicTween::BasicTween(const host::Value& target_, double duration,
                       const host::Ref<host::PlainObject>& vars_)
    : BasicTween(target_, duration, vars_, DeferRender{}) {
  // The constructor taking DeferRender leaves this step out; code that uses it must call
  // renderAtConstruction itself, or immediateRender has no effect.
  renderAtConstruction();
}

BasicTween::BasicTween(const host::Value& target_, double duration,
                       const host::Ref<host::PlainObject>& vars_, DeferRender)
    : TweenCore(duration, vars_), target(target_) {
  TweenRuntime& rt = runtime();
  // Here timeScale names a property of the target tween, so it must not also speed up this one.
  if (target.as<TweenCore>() && vars->get("timeScale").toBoolean()) cachedTimeScale = 1;
  _ease = rt.defaultEase;

  int32_t mode = 1;
  bool enabled = false;
  readPolicy(mode, enabled);
  const host::Value overwrite = vars->get("overwrite");
  const double v = overwrite.toNumber();
  // Written as a negated comparison so that NaN, the result for a missing value, also takes the
  // default mode. With the manager disabled an overwrite of 2 becomes the default too, while 0 and
  // 1 are kept.
  if (!(v > -1) || (!enabled && v > 1)) {
    _overwrite = static_cast<uint32_t>(mode);
  } else {
    _overwrite = host::toUint32(std::trunc(v));
  }

  MasterList::List& list = rt.masterList.listFor(target);
  if (list.empty()) {
    list.push_back(host::Ref<BasicTween>(this));
  } else if (_overwrite == 1) {
    // Replaced before the others are disabled: their hooks may reach the lists.
    MasterList::List old = std::move(list);
    list.assign(1, host::Ref<BasicTween>(this));
    // Walks the detached list from newest to oldest and skips tweens that are already marked gc.
    // By now the target's list holds only this tween.
    for (size_t i = old.size(); i-- > 0;) {
      if (!old[i]->gc) old[i]->setEnabled(false, false);
    }
  } else {
    // Mode 0 leaves the other tweens alone. Modes above 1 are settled later, in init, when the
    // animated properties are known.
    list.push_back(host::Ref<BasicTween>(this));
  }
}

BasicTween::~BasicTween() = default;

void BasicTween::renderAtConstruction() {
  if (!active && !vars->get("immediateRender").toBoolean()) return;
  try {
    // Forced, because a render at time 0 does not move cachedTime and would otherwise return
    // before init and the first write.
    renderTime(0, false, true);
  } catch (...) {
    abandonConstruction();
    throw;
  }
}

void BasicTween::abandonConstruction() {
  // The object goes with the exception: nothing may keep pointing at it.
  if (SimpleTimeline* parent = timeline.get(); parent && !cachedOrphan) {
    parent->remove(this, true);
  }
  if (MasterList::List* list = runtime().masterList.find(target)) {
    std::erase_if(*list, [this](const host::Ref<BasicTween>& t) { return t.get() == this; });
  }
}

bool BasicTween::isReservedKey(std::string_view key) {
  // The set holds views into string literals, which last for the whole program, so nothing has to
  // be copied.
  static const std::unordered_set<std::string_view> keys(kReservedKeys.begin(),
                                                         kReservedKeys.end());
  return keys.count(key) != 0;
}

// Works for a begin of 0 and a change of 1 only, which is why those two parameters have no names.
// At t = 50 of d = 100 the result is 1 - 0.5 * 0.5 = 0.75.
double BasicTween::easeOut(double t, double, double, double d) {
  t = 1 - (t / d);
  return 1 - t * t;
}

const host::Function& BasicTween::easeOutFunction() {
  static const host::Function f(&BasicTween::easeOut);
  return f;
}

double BasicTween::easeRatio(double t, double d) {
  // The built-in eases' Functions live as long as the program, so the address of one seen
  // before still names that ease.
  const void* seen = _ease.impl().get();
  if (seen != _easeSeen) {
    using easing::Linear;
    static const std::array<std::pair<const host::Function*, PlainEase>, 5> kBuiltIn = {{
        {&easeOutFunction(), &BasicTween::easeOut},
        {&Linear::easeNoneFunction(), &Linear::easeNone},
        {&Linear::easeInFunction(), &Linear::easeIn},
        {&Linear::easeOutFunction(), &Linear::easeOut},
        {&Linear::easeInOutFunction(), &Linear::easeInOut},
    }};
    // Remembered even when no built-in ease matches, so the table is searched once per change of
    // ease. A custom ease at a reused address is still handled correctly, since a null _plainEase
    // just means that the current Function is called.
    _easeSeen = seen;
    _plainEase = nullptr;
    for (const auto& [function, plain] : kBuiltIn) {
      if (function->impl().get() == seen) _plainEase = plain;
    }
  }
  if (_plainEase) return _plainEase(t, 0, 1, d);
  return callEase(_ease, t, d);
}

// Stands in for the real ease when easeParams is given: init stores that ease under proxiedEase,
// and this method calls it with the usual four arguments followed by the extra ones. It throws if
// the stored value is not a function.
double BasicTween::easeProxy(double t, double b, double c, double d) {
  std::vector<host::Value> args = {host::Value(t), host::Value(b), host::Value(c), host::Value(d)};
  if (const auto params = vars->get("easeParams").as<host::Array>()) {
    args.insert(args.end(), params->items().begin(), params->items().end());
  }
  const host::Function proxied = vars->get("proxiedEase").toFunction();
  if (!proxied) throw host::runtime_errors::notAFunction();
  return proxied.call(std::span<const host::Value>(args)).toNumber();
}

// Several names can lead to the same record, because a plugin that handles more than one property
// is entered under each of them.
PropTween* BasicTween::findPropTween(std::string_view name) const {
  for (const auto& [key, pt] : propTweenLookup) {
    if (key == name) return pt.get();
  }
  return nullptr;
}

void BasicTween::setPropTween(std::string_view name, const host::Ref<PropTween>& pt) {
  for (auto& [key, existing] : propTweenLookup) {
    if (key == name) {
      existing = pt;
      return;
    }
  }
  propTweenLookup.emplace_back(std::string(name), pt);
}

bool BasicTween::erasePropTween(std::string_view name) {
  auto it = std::find_if(propTweenLookup.begin(), propTweenLookup.end(),
                         [name](const auto& entry) { return entry.first == name; });
  if (it == propTweenLookup.end()) return false;
  propTweenLookup.erase(it);
  return true;
}

host::Ref<host::PlainObject> BasicTween::propTweenNames() const {
  auto names = host::make<host::PlainObject>();
  for (const auto& entry : propTweenLookup) names->set(entry.first, 1);
  return names;
}

plugins::TweenPlugin* BasicTween::pluginOf(const PropTween& pt) {
  return dynamic_cast<plugins::TweenPlugin*>(pt.target.objectPointer());
}

void BasicTween::unlinkPropTween(PropTween* pt) {
  // Keeps the record alive while its neighbours are relinked, since they may hold the last
  // reference. Its own nextNode is left in place, so a walk standing on it can go on.
  const host::Ref<PropTween> keep(pt);
  if (pt->nextNode) pt->nextNode->prevNode = pt->prevNode;
  if (pt->prevNode) {
    pt->prevNode->nextNode = pt->nextNode;
  } else if (cachedPT1.get() == pt) {
    cachedPT1 = pt->nextNode;
  }
  holdWhileWriting(keep);
}

void BasicTween::init() {
  TweenRuntime& rt = runtime();
  if (vars->get("onInit").toBoolean()) callOption("onInit", "onInitParams");
  const host::Value ease = vars->get("ease");
  if (ease.isFunction()) _ease = ease.toFunction();
  if (vars->get("easeParams").toBoolean()) {
    vars->set("proxiedEase", host::Value(_ease));
    _ease = host::Function(this, &BasicTween::easeProxy);
  }
  // init can run more than once, so records and names of an earlier run are cleared before new
  // ones are built.
  dropPropTweens();
  propTweenLookup.clear();
  bool reorder = false;
  const bool targetIsTween = target.as<TweenCore>() != nullptr;

  const std::vector<std::string> keys = vars->keys();
  const auto animated = [targetIsTween](const std::string& p) {
    return !isReservedKey(p) || (p == "timeScale" && targetIsTween);
  };
  // The records are added at the head: made from one run of the pool, the
  // list lies in memory in the order a render walks it.
  const core::BlockPool::Run run(sizeof(PropTween), PropTween::kLineOffset,
                                 std::count_if(keys.begin(), keys.end(), animated));
  for (const std::string& p : keys) {
    if (!animated(p)) continue;
    if (!vars->has(p)) continue;  // removed meanwhile (a path took it as its last point)
    const host::Value value = vars->get(p);
    if (auto it = rt.plugins.find(p); it != rt.plugins.end()) {
      const host::Ref<plugins::TweenPlugin> plugin =
          host::refCast<plugins::TweenPlugin>(it->second->newInstance());
      // A plugin that turns the target or value down is dropped, and the key is then animated as a
      // plain property below.
      if (plugin && plugin->onInitTween(target, value, *this)) {
        // A plugin with exactly one property lends its name to the record. Otherwise the record
        // gets the marker _MULTIPLE_, and killVars must ask the plugin before it may unlink it.
        const std::string name =
            plugin->overwriteProps.size() == 1 ? plugin->overwriteProps[0] : "_MULTIPLE_";
        // The record animates the plugin's changeFactor from 0 to 1, so the plugin receives the
        // ratio itself and sets the real properties.
        cachedPT1 =
            host::make<PropTween>(host::Value(plugin), "changeFactor", 0, 1, name, true, cachedPT1);
        if (name == "_MULTIPLE_") {
          for (size_t i = plugin->overwriteProps.size(); i-- > 0;) {
            setPropTween(plugin->overwriteProps[i], cachedPT1);
          }
        } else {
          setPropTween(name, cachedPT1);
        }
        if (plugin->priority != 0) {
          cachedPT1->priority = plugin->priority;
          reorder = true;
        }
        if (plugin->onDisable || plugin->onEnable) _notifyPluginsOfEnabled = true;
        _hasPlugins = true;
        continue;
      }
    }
    const double start = PropTween::read(target, p).toNumber();
    // A number is an end value, anything else an offset. From a start of 100, the number 20 gives
    // a change of -80 and ends at 20, while the text "20" gives a change of 20 and ends at 120.
    const double change = value.isNumber() ? value.toNumber() - start : value.toNumber();
    cachedPT1 = host::make<PropTween>(target, p, start, change, p, false, cachedPT1);
    setPropTween(p, cachedPT1);
  }

  if (reorder && rt.onPluginEvent) rt.onPluginEvent("onInit", *this);
  // Swaps the two ends of each record: start 0 with change 100 becomes start 100 with change -100,
  // so the tween runs from the given value back to the current one.
  if (vars->get("runBackwards").toBoolean()) {
    for (PropTween* pt = cachedPT1.get(); pt; pt = pt->nextNode.get()) {
      pt->start += pt->change;
      pt->change = -pt->change;
    }
  }
  _hasUpdate = !vars->get("onUpdate").isNullish();
  // Applies kills that were recorded earlier, possibly before any record existed. A tween left
  // with nothing to animate is disabled.
  if (_overwrittenProps) {
    killVars(_overwrittenProps, true);
    if (!cachedPT1) setEnabled(false, false);
  }
  if (_overwrite > 1 && cachedPT1) {
    if (MasterList::List* list = rt.masterList.find(target); list && list->size() > 1) {
      const MasterList::List others = *list;  // the manager may change the lists
      // When the manager reports a change, the records are built again with newly read start
      // values. The nested call sets initted, so this one returns.
      if (OverwriteManager::manageOverwrites(*this, propTweenNames(), others, _overwrite)) {
        init();
        return;
      }
    }
  }
  initted = true;
}

void BasicTween::writeRecords() {
  // No record is let go of while the walk runs (see _heldWhileWriting): a record
  // unlinked by a setter still leads on to the records that followed it.
  struct Writing {
    BasicTween& tween;
    explicit Writing(BasicTween& t) : tween(t) { ++tween._writing; }
    ~Writing() {
      // Only the outermost of nested writes lets go. The held records move to a local first, so
      // they are released after the tween's own fields have been reset.
      if (--tween._writing == 0 && tween._holding) {
        const std::vector<host::Ref<PropTween>> held = std::move(tween._heldWhileWriting);
        tween._heldWhileWriting.clear();
        tween._holding = false;
      }
    }
  } writing(*this);
  for (PropTween* pt = cachedPT1.get(); pt; pt = pt->nextNode.get()) {
    // With start 10, change 40 and ratio 0.25 this writes 20. The next record is looked up only
    // after the write, so changes made by a setter are taken into account.
    pt->write(pt->start + ratio * pt->change);
  }
}

void BasicTween::dropPropTweens() {
  // Holding the head is enough, because each record owns the one after it.
  holdWhileWriting(cachedPT1);
  cachedPT1 = nullptr;
}

void BasicTween::holdWhileWriting(const host::Ref<PropTween>& pt) {
  if (!_writing || !pt) return;
  _heldWhileWriting.push_back(pt);
  _holding = true;
}

// Clamps the time to the tween's range and sets the cached times. It returns true only strictly
// between the two ends, where the caller still has to work out the ratio; at the ends the ratio is
// set here to 1 or 0.
bool BasicTween::placeRenderTime(double time, double end, double prevTime, bool& force,
                                 bool& isComplete) {
  if (time >= end) {
    cachedTotalTime = end;
    cachedTime = cachedDuration;
    ratio = 1;
    isComplete = true;
    if (cachedDuration == 0) {
      // Without a duration cachedTime never moves, so the raw time decides whether the tween has
      // been passed. Going from -1 to 5 forces a render; going from 3 to 5 does not, and
      // renderTime returns early.
      if ((time == 0 || _rawPrevTime < 0) && _rawPrevTime != time) force = true;
      _rawPrevTime = time;
    }
    return false;
  }
  if (time <= 0) {
    ratio = cachedTime = cachedTotalTime = 0;
    if (time < 0) {
      active = false;
      if (cachedDuration == 0) {
        // Going back over a tween without duration, say from 5 to -1, has to render its start
        // values and counts as complete.
        if (_rawPrevTime > 0) {
          force = true;
          isComplete = true;
        }
        _rawPrevTime = time;
      }
    }
    // A reversed tween is finished when it arrives at its start, but not when it was already
    // there.
    if (cachedReversed && prevTime != 0) isComplete = true;
    return false;
  }
  cachedTotalTime = cachedTime = time;
  return true;
}

// The order matters: init must have built the records before they are written, onStart runs before
// the first values change, onUpdate sees the written values, and completion comes last.
void BasicTween::renderTime(double time, bool suppressEvents, bool force) {
  const double prevTime = cachedTime;
  bool isComplete = false;
  if (placeRenderTime(time, cachedDuration, prevTime, force, isComplete)) {
    ratio = easeRatio(time, cachedDuration);
  }

  if (cachedTime == prevTime && !force) return;
  if (!initted) {
    init();
    // The first ratio came from the default ease.
    if (!isComplete && cachedTime != 0) ratio = easeRatio(cachedTime, cachedDuration);
  }
  // A paused tween can be rendered, for instance when it is moved to another time, without
  // becoming active.
  if (!active && !cachedPaused) active = true;
  if (prevTime == 0 && cachedTime != 0 && !suppressEvents && vars->get("onStart").toBoolean()) {
    callOption("onStart", "onStartParams");
  }
  writeRecords();
  if (_hasUpdate && !suppressEvents) callOption("onUpdate", "onUpdateParams");
  if (isComplete) {
    TweenRuntime& rt = runtime();
    if (_hasPlugins && cachedPT1 && rt.onPluginEvent) rt.onPluginEvent("onComplete", *this);
    complete(true, suppressEvents);
  }
}

void BasicTween::invalidate() {
  TweenRuntime& rt = runtime();
  // The plugins are told while the records still exist, since the event hands them this tween.
  if (_notifyPluginsOfEnabled && cachedPT1 && rt.onPluginEvent) {
    rt.onPluginEvent("onDisable", *this);
  }
  dropPropTweens();
  // Earlier kills are forgotten too, so the next render runs init again and may animate those
  // properties once more.
  _overwrittenProps = nullptr;
  _hasUpdate = initted = active = _notifyPluginsOfEnabled = false;
  propTweenLookup.clear();
}

bool BasicTween::setEnabled(bool enabled, bool ignoreTimeline) {
  TweenRuntime& rt = runtime();
  if (enabled) {
    // Appended once: a tween resumed or restarted again and again must not
    // pile up in its target's list (a disabled tween is dropped by the purge,
    // an enabled one never is).
    MasterList::List& list = rt.masterList.listFor(target);
    if (std::none_of(list.begin(), list.end(),
                     [this](const host::Ref<BasicTween>& t) { return t.get() == this; })) {
      list.push_back(host::Ref<BasicTween>(this));
    }
  }
  TweenCore::setEnabled(enabled, ignoreTimeline);
  if (_notifyPluginsOfEnabled && cachedPT1 && rt.onPluginEvent) {
    // The result comes from the plugin hook; without plugins to notify it is false, whatever the
    // new state.
    return rt.onPluginEvent(enabled ? "onEnable" : "onDisable", *this);
  }
  return false;
}

// Removes the named properties from this tween. The result is true only if a plugin with
// activeDisable was switched off, not whenever a property was removed.
bool BasicTween::killVars(const host::Ref<host::PlainObject>& killed, bool permanent) {
  bool changed = false;
  if (!_overwrittenProps) _overwrittenProps = host::make<host::PlainObject>();
  for (const std::string& p : killed->keys()) {
    if (PropTween* found = findPropTween(p)) {
      const host::Ref<PropTween> pt(found);
      if (pt->isPlugin && pt->name == "_MULTIPLE_") {
        if (plugins::TweenPlugin* plugin = pluginOf(*pt)) {
          // The plugin gets the whole set at once. When it has no property left, the marker name
          // is cleared, so the check below unlinks its record.
          plugin->killProps(killed);
          if (plugin->overwriteProps.empty()) pt->name.clear();
        }
      }
      if (pt->name != "_MULTIPLE_") {
        unlinkPropTween(pt.get());
        if (pt->isPlugin) {
          plugins::TweenPlugin* plugin = pluginOf(*pt);
          if (plugin && plugin->onDisable) {
            plugin->onDisable.call();
            if (plugin->activeDisable) changed = true;
          }
        }
        erasePropTween(p);
      }
    }
    // Recorded so that a later init leaves the property out again. The comparison skips this when
    // init passes in the recorded set itself.
    if (permanent && killed != _overwrittenProps) _overwrittenProps->set(p, 1);
  }
  return changed;
}

host::Ref<BasicTween> BasicTween::to(const host::Value& target, double duration,
                                     const host::Ref<host::PlainObject>& vars) {
  return host::make<BasicTween>(target, duration, vars);
}

host::Ref<BasicTween> BasicTween::from(const host::Value& target, double duration,
                                       const host::Ref<host::PlainObject>& vars) {
  markFrom(vars);
  return host::make<BasicTween>(target, duration, vars);
}

void BasicTween::markFrom(const host::Ref<host::PlainObject>& vars) {
  // The caller's own object is changed here, so it must not be null and should not be reused for a
  // forward tween. An explicit immediateRender of false is kept.
  host::notNull(vars.get());
  vars->set("runBackwards", true);
  if (!vars->has("immediateRender")) vars->set("immediateRender", true);
}

host::Ref<host::PlainObject> BasicTween::delayedCallVars(double delay,
                                                         const host::Function& onComplete,
                                                         const host::Ref<host::Array>& params,
                                                         bool useFrames) {
  auto vars = host::make<host::PlainObject>();
  vars->set("delay", delay);
  vars->set("onComplete", host::Value(onComplete));
  vars->set("onCompleteParams", host::Value(params));
  vars->set("immediateRender", false);
  vars->set("useFrames", useFrames);
  // Mode 0 lets several delayed calls of the same function wait side by side, although they share
  // one target.
  vars->set("overwrite", 0);
  return vars;
}

host::Ref<BasicTween> BasicTween::delayedCall(double delay, const host::Function& onComplete,
                                              const host::Ref<host::Array>& onCompleteParams,
                                              bool useFrames) {
  // The function is both target and onComplete of a tween without duration, so killTweensOf with
  // that function cancels the call. Its vars hold only reserved keys, so nothing is animated.
  return host::make<BasicTween>(host::Value(onComplete), 0,
                                delayedCallVars(delay, onComplete, onCompleteParams, useFrames));
}

void BasicTween::killTweensOf(const host::Value& target, bool complete,
                              const host::Ref<host::PlainObject>& vars) {
  MasterList& masterList = runtime().masterList;
  const MasterList::List* list = masterList.find(target);
  if (!list) return;
  const MasterList::List tweens = *list;  // callbacks may change the lists
  for (size_t i = tweens.size(); i-- > 0;) {
    BasicTween& tween = *tweens[i];
    if (tween.gc) continue;
    if (complete) tween.complete(false, false);
    if (vars) tween.killVars(vars, true);
    // With vars given, a tween is disabled only when it has been initialised and has no records
    // left. One not yet initialised also has none, but init may still build them.
    if (!vars || (!tween.cachedPT1 && tween.initted)) tween.setEnabled(false, false);
  }
  // Looked up again by target, because the callbacks above may have made the earlier list pointer
  // stale.
  if (!vars) masterList.erase(target);
}

void BasicTween::initClass() {
  TweenRuntime& rt = runtime();
  rt.rootFrame = 0;
  rt.rootTimeline = host::make<SimpleTimeline>(nullptr);
  rt.rootFramesTimeline = host::make<SimpleTimeline>(nullptr);
  // In seconds, so the root timeline begins at 0: a timer at 2500 gives a start time of 2.5.
  rt.rootTimeline->cachedStartTime = host::utils::getTimer() * 0.001;
  rt.rootFramesTimeline->cachedStartTime = rt.rootFrame;
  rt.rootTimeline->autoRemoveChildren = true;
  rt.rootFramesTimeline->autoRemoveChildren = true;
  if (!rt.shape) rt.shape = host::make<host::display::Shape>();
  rt.shape->addEventListener(host::events::Event::ENTER_FRAME,
                             host::Function([]() { BasicTween::updateAll(); }), false, 0, true);
  // Fills in a policy only where none has been chosen, so one set before this call is kept.
  if (rt.overwritePolicy == OverwritePolicy::None) rt.overwritePolicy = OverwritePolicy::PlainMap;
}

void BasicTween::updateAll() {
  TweenRuntime& rt = runtime();
  // These references keep both timelines alive even if a callback replaces the runtime's own
  // during the render.
  const host::Ref<SimpleTimeline> seconds = rt.rootTimeline;
  const host::Ref<SimpleTimeline> frames = rt.rootFramesTimeline;
  if (!seconds || !frames) return;
  // With the timer at 4500, a start of 2.5 and a time scale of 2, the timeline is rendered at (4.5
  // - 2.5) * 2 = 4 seconds.
  seconds->renderTime(
      (host::utils::getTimer() * 0.001 - seconds->cachedStartTime) * seconds->cachedTimeScale,
      false, false);
  // Counted after the seconds timeline has run and before the frames one, so callbacks of the
  // first still see the previous frame number.
  rt.rootFrame += 1;
  frames->renderTime((rt.rootFrame - frames->cachedStartTime) * frames->cachedTimeScale, false,
                     false);
  if (std::fmod(rt.rootFrame, 60) == 0) rt.masterList.purge();
}

double BasicTween::rootFrame() { return runtime().rootFrame; }
SimpleTimeline* BasicTween::rootTimeline() { return runtime().rootTimeline.get(); }
SimpleTimeline* BasicTween::rootFramesTimeline() { return runtime().rootFramesTimeline.get(); }

std::vector<host::Ref<BasicTween>> BasicTween::masterListOf(const host::Value& target) {
  const MasterList::List* list = runtime().masterList.find(target);
  // Returns a copy, so the caller can disable or kill tweens while walking it; a target without a
  // list gives an empty one.
  return list ? *list : std::vector<host::Ref<BasicTween>>();
}

}  // namespace com::tweenkit
