/*
 * Adds repeats, yoyo, events, property rounding, batch creation and global control to the property
 * tween. A render maps the total time onto a position inside one cycle, initialises on first need,
 * writes the records, then sends callbacks and events in a fixed order. Options are read from
 * `vars` after the render at construction and again by invalidate(); totalDuration() is derived
 * from them and cached until the dirty flag is set. The static functions run the one-time class
 * setup first, and the global ones work on a snapshot of the per-target lists, which killing a
 * tween can change.
 */
#include "com/tweenkit/ExtendedTween.h"

#include <cmath>

#include "com/tweenkit/OverwriteManager.h"
#include "com/tweenkit/TweenRuntime.h"
#include "com/tweenkit/core/SimpleTimeline.h"
#include "com/tweenkit/events/TweenEvent.h"
#include "com/tweenkit/plugins/AutoAlphaPlugin.h"
#include "com/tweenkit/plugins/BezierPlugin.h"
#include "com/tweenkit/plugins/ColorMatrixFilterPlugin.h"
#include "com/tweenkit/plugins/EndArrayPlugin.h"
#include "com/tweenkit/plugins/FilterPlugin.h"
#include "com/tweenkit/plugins/FramePlugin.h"
#include "com/tweenkit/plugins/HexColorsPlugin.h"
#include "com/tweenkit/plugins/RoundPropsPlugin.h"
#include "com/tweenkit/plugins/ShortRotationPlugin.h"
#include "com/tweenkit/plugins/TintPlugin.h"
#include "com/tweenkit/plugins/TweenPlugin.h"
#include "com/tweenkit/plugins/VisiblePlugin.h"
#include "com/tweenkit/plugins/VolumePlugin.h"
#include "host/core/ClassInfo.h"
#include "host/display/DisplayObjectContainer.h"
#include "host/utils/TimerFunctions.h"

namespace com::tweenkit {

using core::PropTween;
using core::SimpleTimeline;
using core::TweenCore;

namespace {

// The total duration reported for a tween that repeats without end (`_repeat` of -1), so that
// comparisons with the total time need no special case.
constexpr double kEndless = 999999999999;

// The listener keys with their event types, in registration order.
constexpr std::pair<std::string_view, std::string_view> kListenerKeys[] = {
    {"onInitListener", events::TweenEvent::INIT},
    {"onStartListener", events::TweenEvent::START},
    {"onUpdateListener", events::TweenEvent::UPDATE},
    {"onCompleteListener", events::TweenEvent::COMPLETE},
    {"onRepeatListener", events::TweenEvent::REPEAT},
    {"onReverseCompleteListener", events::TweenEvent::REVERSE_COMPLETE},
};

// Passes `vars` through unchanged. Being called in the argument list of the base constructor, it
// makes the class setup run before any of BasicTween's construction.
const host::Ref<host::PlainObject>& initialisedClass(const host::Ref<host::PlainObject>& vars) {
  ExtendedTween::initExtendedClass();
  return vars;
}

// A delayed call is a tween whose target is its own completion callback.
bool isDelayedCall(const BasicTween& tween) {
  // Strict equality, so a tween whose callback merely resembles its target is not taken for a
  // delayed call.
  return host::strictEquals(tween.target, tween.vars->get("onComplete"));
}

// Filters by kind. With `tweens` alone a delayed call fails both tests and is left out; with
// `delayedCalls` alone an ordinary tween fails both; with the two flags set, either kind passes
// one of the tests.
bool selected(const BasicTween& tween, bool tweens, bool delayedCalls) {
  const bool dc = isDelayedCall(tween);
  return dc == delayedCalls || dc != tweens;
}

}  // namespace

const host::ClassInfo& ExtendedTween::staticClassInfo() {
  // Publishing `timeScale` in the property table lets another tween animate the speed of this one,
  // each write going through setTimeScale(), which keeps the position.
  static const host::ClassInfo info("com.tweenkit::ExtendedTween", &BasicTween::staticClassInfo(),
                                    host::ClassKind::Sealed, [](host::PropertyTable& t) {
                                      t.add("timeScale", &ExtendedTween::timeScale,
                                            &ExtendedTween::setTimeScale);
                                    });
  return info;
}
const host::ClassInfo& ExtendedTween::classInfo() const { return staticClassInfo(); }

// Runs once per runtime. The flag is set before the work, so a nested call made during the setup
// returns at once, and every entry point can call this cheaply.
void ExtendedTween::initExtendedClass() {
  TweenRuntime& rt = runtime();
  if (rt.extendedClassInitted) return;
  rt.extendedClassInitted = true;
  // A mode already chosen by an enabled OverwriteManager is kept; only otherwise is the manager
  // started, with mode 2.
  rt.extendedOverwriteMode =
      OverwriteManager::enabled() ? OverwriteManager::mode() : OverwriteManager::init(2);
  const host::ClassInfo* const list[] = {
      &plugins::AutoAlphaPlugin::staticClassInfo(),
      &plugins::EndArrayPlugin::staticClassInfo(),
      &plugins::FramePlugin::staticClassInfo(),
      &plugins::RemoveTintPlugin::staticClassInfo(),
      &plugins::TintPlugin::staticClassInfo(),
      &plugins::VisiblePlugin::staticClassInfo(),
      &plugins::VolumePlugin::staticClassInfo(),
      &plugins::BevelFilterPlugin::staticClassInfo(),
      &plugins::BezierPlugin::staticClassInfo(),
      &plugins::BezierThroughPlugin::staticClassInfo(),
      &plugins::BlurFilterPlugin::staticClassInfo(),
      &plugins::ColorMatrixFilterPlugin::staticClassInfo(),
      &plugins::ColorTransformPlugin::staticClassInfo(),
      &plugins::DropShadowFilterPlugin::staticClassInfo(),
      &plugins::FrameLabelPlugin::staticClassInfo(),
      &plugins::GlowFilterPlugin::staticClassInfo(),
      &plugins::HexColorsPlugin::staticClassInfo(),
      &plugins::RoundPropsPlugin::staticClassInfo(),
      &plugins::ShortRotationPlugin::staticClassInfo(),
      nullptr,  // the list's closing entry, which is no plugin
  };
  plugins::TweenPlugin::activate(list);
}

int32_t ExtendedTween::overwriteModeAtInit() { return runtime().extendedOverwriteMode; }

// The render is deferred because a virtual call made inside the base constructor would reach
// BasicTween's renderTime(). Here, in the body, it reaches this class's override.
ExtendedTween::ExtendedTween(const host::Value& target_, double duration,
                             const host::Ref<host::PlainObject>& vars_)
    : BasicTween(target_, duration, initialisedClass(vars_), DeferRender{}) {
  renderAtConstruction();
  try {
    yoyo = vars->get("yoyo").toBoolean();
    const host::Value repeatValue = vars->get("repeat");
    _repeat = repeatValue.toBoolean() ? host::toInt32(repeatValue.toNumber()) : 0;
    const host::Value delayValue = vars->get("repeatDelay");
    _repeatDelay = delayValue.toBoolean() ? delayValue.toNumber() : 0;
    // The render above may have cached a total duration computed before the repeat options were
    // read, so it must be worked out again.
    cacheIsDirty = true;
    bool hasListener = false;
    for (const auto& [key, type] : kListenerKeys) {
      if (vars->get(key).toBoolean()) hasListener = true;
    }
    if (hasListener) {
      initDispatcher();
      // The dispatcher did not exist during the render at construction, so dispatch() dropped its
      // events then. A tween with neither duration nor delay gets its update and complete events
      // here instead.
      if (duration == 0 && _delay == 0) {
        dispatch(events::TweenEvent::UPDATE);
        dispatch(events::TweenEvent::COMPLETE);
      }
    }
    const host::Value scale = vars->get("timeScale");
    // If the target is itself a tween or timeline, `timeScale` in `vars` is the property to
    // animate, not the speed of this tween. A missing or zero value leaves the default speed.
    if (scale.toBoolean() && !target.as<TweenCore>()) cachedTimeScale = scale.toNumber();
  } catch (...) {
    // The base part is already linked into its timeline and its target's list, which must not keep
    // an object whose constructor throws.
    abandonConstruction();
    throw;
  }
}

ExtendedTween::~ExtendedTween() = default;

void ExtendedTween::dispatch(std::string_view type) {
  // Without a dispatcher no event object is created, so tweens without listeners pay only for the
  // test.
  if (_dispatcher) _dispatcher->dispatchEvent(host::make<events::TweenEvent>(std::string(type)));
}

// Keeps an existing dispatcher and registers those listener options that are functions; other
// values are passed over. The update flag is separate because renderTime() tests it on each render
// before building an event.
void ExtendedTween::initDispatcher() {
  if (!_dispatcher) _dispatcher = host::make<host::events::EventDispatcher>(this);
  for (const auto& [key, type] : kListenerKeys) {
    const host::Value listener = vars->get(key);
    if (!listener.isFunction()) continue;
    _dispatcher->addEventListener(type, listener.toFunction(), false, 0, true);
    if (type == events::TweenEvent::UPDATE) _hasUpdateListener = true;
  }
}

void ExtendedTween::init() {
  const host::Value startAtValue = vars->get("startAt");
  // A zero-duration tween writes the `startAt` values to the target at once. This must come before
  // BasicTween::init(), which then reads them as the starting values. The two options it needs are
  // set in the `startAt` map itself.
  if (startAtValue.toBoolean()) {
    const host::Ref<host::PlainObject> startAt = startAtValue.as<host::PlainObject>();
    if (!startAt) throw host::runtime_errors::typeConversion(startAtValue.className(), "Object");
    startAt->set("overwrite", 0);
    startAt->set("immediateRender", true);
    host::make<ExtendedTween>(target, 0, startAt);
  }
  dispatch(events::TweenEvent::INIT);
  BasicTween::init();
  // Finds the ease among the known fast ones by comparing Functions. Without a match, type and
  // power keep their previous values.
  for (const auto& [ease, entry] : runtime().fastEaseLookup) {
    if (ease == _ease) {
      _easeType = entry.first;
      _easePower = entry.second;
      break;
    }
  }
  // Has to come last, since it rearranges the records that BasicTween::init() has just built.
  roundProperties();
}

// For each listed name, walks the records and picks one of three ways. A plugin record of that
// name gets its `round` flag; a plain record is moved into a single RoundPropsPlugin shared by all
// plain names; a plugin covering several properties is flagged if the name is among them. Missing
// options, an unregistered plugin or a value that is not an Array leave the records untouched.
void ExtendedTween::roundProperties() {
  const host::Value listed = vars->get("roundProps");
  if (listed.isNullish()) return;
  const auto registered = runtime().plugins.find("roundProps");
  if (registered == runtime().plugins.end()) return;
  const auto names = listed.as<host::Array>();
  if (!names) return;
  host::Ref<plugins::RoundPropsPlugin> rp;
  host::Ref<PropTween> rpRecord;
  for (uint32_t i = names->length(); i-- > 0;) {
    const std::string p = names->at(i).toString();
    host::Ref<PropTween> pt = cachedPT1;
    while (pt) {
      // Taken before the record can be unlinked below, so the walk goes on from the right place.
      host::Ref<PropTween> next = pt->nextNode;
      plugins::TweenPlugin* plugin = pt->isPlugin ? pluginOf(*pt) : nullptr;
      if (pt->name == p) {
        if (plugin) {
          plugin->round = true;
        } else {
          // The first plain property creates the plugin and puts its record at the head of the
          // list, with `changeFactor` running from 0 to 1; later ones are only added to it. The
          // start and change are handed over before the plain record is removed, and the name is
          // then pointed at the shared record so that lookups by property still find it.
          if (!rp) {
            rp = host::refCast<plugins::RoundPropsPlugin>(registered->second->newInstance());
            host::notNull(rp.get())->add(pt->target, p, pt->start, pt->change);
            _hasPlugins = true;
            rpRecord = insertPropTween(host::Value(rp), "changeFactor", 0, host::Value(1),
                                       "_MULTIPLE_", true, cachedPT1);
            cachedPT1 = rpRecord;
          } else {
            rp->add(pt->target, p, pt->start, pt->change);
          }
          removePropTween(pt.get());
          setPropTween(p, rpRecord);
        }
      } else if (plugin && pt->name == "_MULTIPLE_" && !plugin->round) {
        // The spaces around names force whole-name matches: with " scaleX " as the joined text,
        // looking for " scale " finds nothing, though "scale" alone would.
        std::string joined = " ";
        for (const std::string& name : plugin->overwriteProps) joined += name + " ";
        if (joined.find(" " + p + " ") != std::string::npos) plugin->round = true;
      }
      pt = std::move(next);
    }
  }
}

// First settles `cachedTime` and `ratio` for the current cycle, then initialises, writes and
// notifies. `setRatio` stays true only while the ease still has to be evaluated; where the
// position is clamped to an end, the ratio is set directly to 0 or 1.
void ExtendedTween::renderTime(double time, bool suppressEvents, bool force) {
  const double prevTime = cachedTime;
  bool isComplete = false;
  bool setRatio = false;
  bool repeated = false;
  const double totalDur = cacheIsDirty ? totalDuration() : cachedTotalDuration;
  setRatio = placeRenderTime(time, totalDur, prevTime, force, isComplete);

  if (_repeat != 0) {
    if (isComplete) {
      // With an odd repeat count the last yoyo cycle runs backwards, so the tween finishes at its
      // start values: a repeat of 1 goes there and back.
      if (yoyo && _repeat % 2 != 0) ratio = cachedTime = 0;
    } else if (time > 0) {
      const uint32_t prevCycles = _cyclesComplete;
      // A cycle is the duration plus the pause after it. With duration 2 and repeat delay 1, total
      // time 7 gives a quotient of 2.33: two cycles are complete and the position is 1.
      const double cycle = cachedDuration + _repeatDelay;
      const double quotient = cachedTotalTime / cycle;
      _cyclesComplete = host::toUint32(quotient);
      // A time exactly on a boundary belongs to the cycle that ends there.
      if (_cyclesComplete == quotient) _cyclesComplete -= 1;
      cachedTime = cycle * ((cachedTotalTime / cycle) - _cyclesComplete);
      repeated = _cyclesComplete != prevCycles;
      // Odd cycles run backwards: at total time 3.5 the position 0.5 becomes 1.5. In the pause
      // after such a cycle the result is negative (5.5 gives 2 - 2.5), and the clamp to 0 below
      // holds the start values.
      if (yoyo && _cyclesComplete % 2 != 0) {
        cachedTime = cachedDuration - cachedTime;
      } else if (cachedTime >= cachedDuration) {
        cachedTime = cachedDuration;
        ratio = 1;
        setRatio = false;
      }
      if (cachedTime <= 0) {
        cachedTime = ratio = 0;
        setRatio = false;
      }
    }
  }

  // An unchanged position ends the render here, so during a repeat delay nothing is written and no
  // update is reported, unless forced.
  if (prevTime == cachedTime && !force) return;
  // Start values are read as late as this, at the first render that has something to write.
  // updateTo() clears `initted` to have them read again here.
  if (!initted) init();
  if (!active && !cachedPaused) active = true;
  if (setRatio) {
    ratio = easeRatio(cachedTime, cachedDuration);
  }
  // The start callback and event come before the values are written, the update ones after. In
  // each pair the callback precedes the event.
  if (prevTime == 0 && cachedTotalTime != 0 && !suppressEvents) {
    if (vars->get("onStart").toBoolean()) callOption("onStart", "onStartParams");
    dispatch(events::TweenEvent::START);
  }
  writeRecords();
  if (_hasUpdate && !suppressEvents) callOption("onUpdate", "onUpdateParams");
  if (_hasUpdateListener && !suppressEvents) dispatch(events::TweenEvent::UPDATE);
  // Completion is handled last and takes precedence over a repeat, so the final render does not
  // report both. `true` tells complete() that the values are already in place.
  if (isComplete) {
    TweenRuntime& rt = runtime();
    if (_hasPlugins && cachedPT1 && rt.onPluginEvent) rt.onPluginEvent("onComplete", *this);
    complete(true, suppressEvents);
  } else if (repeated && !suppressEvents) {
    if (vars->get("onRepeat").toBoolean()) callOption("onRepeat", "onRepeatParams");
    dispatch(events::TweenEvent::REPEAT);
  }
}

// Without `skipRender` the call only goes to the base: the events belong to the pass that
// renderTime() makes with `skipRender` once it reaches an end, and sending them here too would
// double them.
void ExtendedTween::complete(bool skipRender, bool suppressEvents) {
  if (!skipRender) {
    TweenCore::complete(false, suppressEvents);
    return;
  }
  TweenCore::complete(true, suppressEvents);
  if (suppressEvents || !_dispatcher) return;
  // Tested after the base's completion, so the time and direction it leaves behind decide the
  // event. If the tween is then at neither end, none is sent.
  if (cachedTotalTime == cachedTotalDuration && !cachedReversed) {
    dispatch(events::TweenEvent::COMPLETE);
  } else if (cachedReversed && cachedTotalTime == 0) {
    dispatch(events::TweenEvent::REVERSE_COMPLETE);
  }
}

// Reads the repeat options again from `vars`, so changes made to the map take effect, and marks
// the total duration as stale before the base discards its own state.
void ExtendedTween::invalidate() {
  yoyo = host::looseEquals(vars->get("yoyo"), host::Value(true));
  const host::Value repeatValue = vars->get("repeat");
  _repeat = repeatValue.toBoolean() ? host::toInt32(std::trunc(repeatValue.toNumber())) : 0;
  const host::Value delayValue = vars->get("repeatDelay");
  _repeatDelay = delayValue.toBoolean() ? delayValue.toNumber() : 0;
  _hasUpdateListener = false;
  if (!vars->get("onCompleteListener").isNullish() || !vars->get("onUpdateListener").isNullish() ||
      !vars->get("onStartListener").isNullish()) {
    initDispatcher();
  }
  setDirtyCache(true);
  BasicTween::invalidate();
}

// Merges new options into a tween that may be running. With `resetDuration` it starts over from
// the parent's current time and initialises at its next render; without, it keeps its place in
// time and its records are refitted at once.
void ExtendedTween::updateTo(const host::Ref<host::PlainObject>& newVars, bool resetDuration) {
  // Saved as the ratio at which the target's present values were written; the refit below needs
  // it.
  const double r = ratio;
  SimpleTimeline* parent = timeline.get();
  if (resetDuration && parent && cachedStartTime < parent->cachedTime) {
    cachedStartTime = parent->cachedTime;
    setDirtyCache(false);
    // A disabled tween has to be enabled to return to its timeline; an enabled one is added again
    // so that the parent places it by its new start time.
    if (gc) {
      setEnabled(true, false);
    } else {
      parent->addChild(host::Ref<TweenCore>(this));
    }
  }
  for (const std::string& key : newVars->keys()) vars->set(key, newVars->get(key));
  // Before the first initialisation, merging is enough: init() will read the new options when it
  // comes.
  if (!initted) return;
  initted = false;
  if (resetDuration) return;
  init();
  if (cachedTime > 0 && cachedTime < cachedDuration) {
    // init() has taken the present value as the start, but the tween is already at ratio r.
    // Stretching the change by 1 / (1 - r) and moving the start back keeps the value continuous
    // and the end exact. At ratio 0.5 with value 50 and new end 200, the change 150 becomes 300
    // and the start -100: half way gives 50, the end 200.
    for (PropTween* pt = cachedPT1.get(); pt; pt = pt->nextNode.get()) {
      const double end = pt->start + pt->change;
      pt->change /= 1 - r;
      pt->start = end - pt->change;
    }
  }
}

void ExtendedTween::setDestination(std::string_view property, const host::Value& value,
                                   bool adjustStartValues) {
  auto changed = host::make<host::PlainObject>();
  changed->set(property, value);
  // The flag is inverted: adjusting the start values means keeping the timing, which is updateTo()
  // without a reset.
  updateTo(changed, !adjustStartValues);
}

void ExtendedTween::killProperties(std::span<const std::string> names) {
  auto killed = host::make<host::PlainObject>();
  for (const std::string& name : names) killed->set(name, true);
  killVars(killed, true);
}

// Creates a record and enters it in the lookup, but does not make it the head of the list; the
// caller must assign `cachedPT1`, as roundProperties() does.
host::Ref<PropTween> ExtendedTween::insertPropTween(const host::Value& object,
                                                    const std::string& property, double start,
                                                    const host::Value& end, const std::string& name,
                                                    bool isPlugin,
                                                    const host::Ref<PropTween>& nextNode) {
  // A number is an end value, anything else a relative change: from 100, the number 150 and the
  // string "50" both give a change of 50.
  const double change = end.isNumber() ? end.toNumber() - start : end.toNumber();
  auto pt = host::make<PropTween>(object, property, start, change, name, isPlugin, nextNode);
  plugins::TweenPlugin* plugin = isPlugin ? pluginOf(*pt) : nullptr;
  if (plugin && name == "_MULTIPLE_") {
    // A record covering several properties is entered under each of them, so that any one can be
    // found and killed by its name.
    for (const std::string& p : plugin->overwriteProps) setPropTween(p, pt);
  } else {
    setPropTween(name, pt);
  }
  return pt;
}

// Unlinks the record but leaves the name lookup to the caller. The result is true only when a
// plugin was disabled that changes its target in doing so.
bool ExtendedTween::removePropTween(PropTween* propTween) {
  // Holds the record, since unlinking may drop the last other reference while its plugin is still
  // needed below.
  const host::Ref<PropTween> pt(propTween);
  unlinkPropTween(pt.get());
  if (pt->isPlugin) {
    plugins::TweenPlugin* plugin = pluginOf(*pt);
    if (plugin && plugin->onDisable) {
      plugin->onDisable.call();
      return plugin->activeDisable;
    }
  }
  return false;
}

void ExtendedTween::addEventListener(std::string_view type, const host::Function& listener,
                                     bool useCapture, int32_t priority, bool useWeakReference) {
  // Going through initDispatcher() registers the listeners named in `vars` before this one is
  // added.
  if (!_dispatcher) initDispatcher();
  if (type == events::TweenEvent::UPDATE) _hasUpdateListener = true;
  _dispatcher->addEventListener(type, listener, useCapture, priority, useWeakReference);
}

void ExtendedTween::removeEventListener(std::string_view type, const host::Function& listener,
                                        bool useCapture) {
  if (_dispatcher) _dispatcher->removeEventListener(type, listener, useCapture);
}

bool ExtendedTween::hasEventListener(std::string_view type) const {
  return _dispatcher && _dispatcher->hasEventListener(type);
}

bool ExtendedTween::willTrigger(std::string_view type) const {
  return _dispatcher && _dispatcher->willTrigger(type);
}

bool ExtendedTween::dispatchEvent(const host::Ref<host::events::Event>& event) {
  return _dispatcher && _dispatcher->dispatchEvent(event);
}

double ExtendedTween::currentProgress() const { return cachedTime / duration(); }

void ExtendedTween::setCurrentProgress(double n) {
  setTotalTime(duration() * n + _cyclesComplete * cachedDuration, false);
}

double ExtendedTween::totalProgress() { return cachedTotalTime / totalDuration(); }

void ExtendedTween::setTotalProgress(double n) { setTotalTime(totalDuration() * n, false); }

// Moves within the current cycle, so the cycles already complete are added to the time. In a
// backward yoyo cycle the position is mirrored first: with duration 2, repeat delay 1, one cycle
// complete and n of 0.5, the total is 1.5 + 3 = 4.5, which renderTime() maps back to 0.5.
void ExtendedTween::setCurrentTime(double n) {
  if (_cyclesComplete == 0) {
    setTotalTime(n, false);
  } else if (yoyo && _cyclesComplete % 2 == 1) {
    setTotalTime((duration() - n) + _cyclesComplete * (cachedDuration + _repeatDelay), false);
  } else {
    setTotalTime(n + _cyclesComplete * (duration() + _repeatDelay), false);
  }
}

// There is one more cycle than repeats, and no delay after the last: duration 2, repeat 3 and
// delay 1 give 2 * 4 + 1 * 3 = 11. The 1.0 keeps the sum in floating point, where the largest
// repeat count cannot overflow.
double ExtendedTween::totalDuration() {
  if (cacheIsDirty) {
    cachedTotalDuration =
        _repeat == -1 ? kEndless : cachedDuration * (_repeat + 1.0) + _repeatDelay * _repeat;
    cacheIsDirty = false;
  }
  return cachedTotalDuration;
}

// The inverse of totalDuration(): a total of 11 with repeat 3 and delay 1 gives (11 - 3) / 4 = 2.
// An endless tween has no total to divide, so the call does nothing.
void ExtendedTween::setTotalDuration(double n) {
  if (_repeat == -1) return;
  setDuration((n - _repeat * _repeatDelay) / (_repeat + 1.0));
}

// Changes the speed without moving the tween, by shifting its start time. At timeline time 10 with
// start 4 and scale 1 it is 6 in; for scale 2 the start becomes 7, and (10 - 7) * 2 is still 6.
// Zero is replaced because the scale is a divisor.
void ExtendedTween::setTimeScale(double n) {
  if (n == 0) n = 0.0001;
  SimpleTimeline* parent = timeline.get();
  const double tlTime =
      !std::isnan(_pauseTime) ? _pauseTime : (parent ? parent->cachedTotalTime : 0);
  cachedStartTime = tlTime - ((tlTime - cachedStartTime) * cachedTimeScale / n);
  cachedTimeScale = n;
  setDirtyCache(false);
}

void ExtendedTween::setRepeat(int32_t n) {
  _repeat = n;
  setDirtyCache(true);
}

void ExtendedTween::setRepeatDelay(double n) {
  _repeatDelay = n;
  setDirtyCache(true);
}

// ---- batches, queries and global control ----

host::Ref<ExtendedTween> ExtendedTween::to(const host::Value& target, double duration,
                                           const host::Ref<host::PlainObject>& vars) {
  initExtendedClass();
  return host::make<ExtendedTween>(target, duration, vars);
}

host::Ref<ExtendedTween> ExtendedTween::from(const host::Value& target, double duration,
                                             const host::Ref<host::PlainObject>& vars) {
  initExtendedClass();
  // Must precede the construction, which reads these marks from the map and may already render.
  markFrom(vars);
  return host::make<ExtendedTween>(target, duration, vars);
}

host::Ref<ExtendedTween> ExtendedTween::fromTo(const host::Value& target, double duration,
                                               const host::Ref<host::PlainObject>& fromVars,
                                               const host::Ref<host::PlainObject>& toVars) {
  initExtendedClass();
  markFromTo(fromVars, toVars);
  return host::make<ExtendedTween>(target, duration, toVars);
}

// The from-values travel as the `startAt` option, which init() applies before reading the start
// values. A request for immediate rendering is lifted to `toVars`, since the main tween has to
// render for `startAt` to be applied.
void ExtendedTween::markFromTo(const host::Ref<host::PlainObject>& fromVars,
                               const host::Ref<host::PlainObject>& toVars) {
  host::notNull(toVars.get());
  toVars->set("startAt", host::Value(fromVars));
  if (host::notNull(fromVars.get())->get("immediateRender").toBoolean()) {
    toVars->set("immediateRender", true);
  }
}

host::Ref<host::PlainObject> ExtendedTween::copyVars(const host::Ref<host::PlainObject>& vars) {
  auto copy = host::make<host::PlainObject>();
  for (const std::string& key : vars->keys()) copy->set(key, vars->get(key));
  return copy;
}

// Creates one tween per target, each delayed by `stagger` more than the one before: delay 1 and
// stagger 0.5 give 1, 1.5 and 2. Each gets its own copy of the options because the delay differs,
// and the caller's map is not written here.
std::vector<host::Ref<ExtendedTween>> ExtendedTween::allTo(
    std::span<const host::Value> targets, double duration, const host::Ref<host::PlainObject>& vars,
    double stagger, const host::Function& onCompleteAll,
    const host::Ref<host::Array>& onCompleteAllParams) {
  initExtendedClass();
  host::notNull(vars.get());
  const size_t l = targets.size();
  std::vector<host::Ref<ExtendedTween>> result;
  result.reserve(l);
  double curDelay = vars->has("delay") ? vars->get("delay").toNumber() : 0;
  const host::Value onComplete = vars->get("onComplete");
  const host::Value onCompleteParams = vars->get("onCompleteParams");
  // The tween that ends last carries `onCompleteAll`: the final one for a positive stagger, the
  // first otherwise, as a negative stagger gives it the longest delay. With no targets, l - 1
  // wraps around, but the loop does not run.
  const size_t lastIndex = stagger <= 0 ? 0 : l - 1;
  for (size_t i = 0; i < l; ++i) {
    auto copy = copyVars(vars);
    copy->set("delay", curDelay);
    if (i == lastIndex && onCompleteAll) {
      // Takes any arguments: the copy still names the per-tween parameters.
      copy->set("onComplete",
                host::Value(host::Function([onComplete, onCompleteParams, onCompleteAll,
                                            onCompleteAllParams](std::span<const host::Value>) {
                  // The tween's own callback is kept and runs first, with its own parameters. If
                  // it is set but is not a function, the throw prevents `onCompleteAll` from
                  // running.
                  if (!onComplete.isNullish()) {
                    const host::Function f = onComplete.toFunction();
                    if (!f) throw host::runtime_errors::notAFunction();
                    const auto params = onCompleteParams.as<host::Array>();
                    const std::vector<host::Value> args =
                        params ? params->items() : std::vector<host::Value>();
                    f.call(std::span<const host::Value>(args));
                  }
                  const std::vector<host::Value> args = onCompleteAllParams
                                                            ? onCompleteAllParams->items()
                                                            : std::vector<host::Value>();
                  onCompleteAll.call(std::span<const host::Value>(args));
                })));
    }
    result.push_back(host::make<ExtendedTween>(targets[i], duration, copy));
    curDelay += stagger;
  }
  return result;
}

std::vector<host::Ref<ExtendedTween>> ExtendedTween::allFrom(
    std::span<const host::Value> targets, double duration, const host::Ref<host::PlainObject>& vars,
    double stagger, const host::Function& onCompleteAll,
    const host::Ref<host::Array>& onCompleteAllParams) {
  initExtendedClass();
  // Marked once in the shared map before allTo() copies it, so every copy carries the marks.
  markFrom(vars);
  return allTo(targets, duration, vars, stagger, onCompleteAll, onCompleteAllParams);
}

std::vector<host::Ref<ExtendedTween>> ExtendedTween::allFromTo(
    std::span<const host::Value> targets, double duration,
    const host::Ref<host::PlainObject>& fromVars, const host::Ref<host::PlainObject>& toVars,
    double stagger, const host::Function& onCompleteAll,
    const host::Ref<host::Array>& onCompleteAllParams) {
  initExtendedClass();
  markFromTo(fromVars, toVars);
  return allTo(targets, duration, toVars, stagger, onCompleteAll, onCompleteAllParams);
}

host::Ref<ExtendedTween> ExtendedTween::delayedCall(double delay, const host::Function& onComplete,
                                                    const host::Ref<host::Array>& onCompleteParams,
                                                    bool useFrames) {
  initExtendedClass();
  // The callback serves as target too: that is how isDelayedCall() recognises the tween and how it
  // can be found or killed by its function.
  return host::make<ExtendedTween>(host::Value(onComplete), 0,
                                   delayedCallVars(delay, onComplete, onCompleteParams, useFrames));
}

// The result runs from newest to oldest, the reverse of the stored list, and leaves out tweens
// flagged `gc`. It holds references of its own, so later changes to the list do not affect it.
std::vector<host::Ref<BasicTween>> ExtendedTween::getTweensOf(const host::Value& target) {
  initExtendedClass();
  std::vector<host::Ref<BasicTween>> result;
  if (const MasterList::List* list = runtime().masterList.find(target)) {
    for (size_t i = list->size(); i-- > 0;) {
      if (!(*list)[i]->gc) result.push_back((*list)[i]);
    }
  }
  return result;
}

bool ExtendedTween::isTweening(const host::Value& target) {
  for (const host::Ref<BasicTween>& tween : getTweensOf(target)) {
    if (tween->active) return true;
    // A tween due to start exactly at the parent's current time counts as tweening although no
    // render has made it active yet, provided the parent is active.
    const SimpleTimeline* parent = tween->timeline.get();
    if (parent && tween->cachedStartTime == parent->cachedTime && parent->active) return true;
  }
  return false;
}

std::vector<host::Ref<BasicTween>> ExtendedTween::getAllTweens() {
  initExtendedClass();
  std::vector<host::Ref<BasicTween>> result;
  MasterList& masterList = runtime().masterList;
  for (const host::Value& target : masterList.targets()) {
    const MasterList::List* list = masterList.find(target);
    for (size_t i = list->size(); i-- > 0;) {
      if (!(*list)[i]->gc) result.push_back((*list)[i]);
    }
  }
  return result;
}

void ExtendedTween::killAll(bool complete, bool tweens, bool delayedCalls) {
  // Works on a snapshot: completing or disabling tweens can run callbacks and change the lists,
  // and the references keep the tweens alive meanwhile.
  const std::vector<host::Ref<BasicTween>> all = getAllTweens();
  for (size_t i = all.size(); i-- > 0;) {
    BasicTween& tween = *all[i];
    if (!selected(tween, tweens, delayedCalls)) continue;
    if (complete) {
      tween.complete(false);
    } else {
      tween.setEnabled(false, false);
    }
  }
}

void ExtendedTween::killChildTweensOf(const host::display::DisplayObjectContainer* parent,
                                      bool complete) {
  const std::vector<host::Ref<BasicTween>> all = getAllTweens();
  for (size_t i = all.size(); i-- > 0;) {
    BasicTween& tween = *all[i];
    const auto object = tween.target.as<host::display::DisplayObject>();
    if (!object) continue;
    // Climbs from the target's parent upwards, so descendants at any depth match while a tween of
    // the container itself does not. Targets that are not display objects were skipped above.
    for (const host::display::DisplayObject* p = object->parent(); p; p = p->parent()) {
      if (p != parent) continue;
      if (complete) {
        tween.complete(false);
      } else {
        tween.setEnabled(false, false);
      }
    }
  }
}

void ExtendedTween::pauseAll(bool tweens, bool delayedCalls) {
  changePause(true, tweens, delayedCalls);
}

void ExtendedTween::resumeAll(bool tweens, bool delayedCalls) {
  changePause(false, tweens, delayedCalls);
}

// Uses a snapshot for the same reason as killAll(), and setPaused() is reached only for the
// selected kinds.
void ExtendedTween::changePause(bool pause, bool tweens, bool delayedCalls) {
  const std::vector<host::Ref<BasicTween>> all = getAllTweens();
  for (size_t i = all.size(); i-- > 0;) {
    if (selected(*all[i], tweens, delayedCalls)) all[i]->setPaused(pause);
  }
}

double ExtendedTween::globalTimeScale() {
  initExtendedClass();
  const SimpleTimeline* root = BasicTween::rootTimeline();
  return root ? root->cachedTimeScale : 1;
}

void ExtendedTween::setGlobalTimeScale(double n) {
  initExtendedClass();
  // The roots do not exist before the first tween, so an empty one with a throwaway target is made
  // to start the ticker.
  if (!BasicTween::rootTimeline()) {
    BasicTween::to(host::Value(host::make<host::PlainObject>()), 0,
                   host::make<host::PlainObject>());
  }
  if (n == 0) n = 0.0001;
  TweenRuntime& rt = runtime();
  SimpleTimeline& seconds = *rt.rootTimeline;
  double now = host::utils::getTimer() * 0.001;
  // Shifts the root's start as setTimeScale() does, so the global time does not jump: at time 10
  // with start 0, going from scale 1 to 0.5 gives start -10, and 20 * 0.5 is still 10. Both starts
  // must be computed before the scales are overwritten below, as they use the old ones.
  seconds.cachedStartTime = now - ((now - seconds.cachedStartTime) * seconds.cachedTimeScale / n);
  SimpleTimeline& frames = *rt.rootFramesTimeline;
  // The second root counts frames, not seconds, so its reference is the frame counter.
  now = rt.rootFrame;
  frames.cachedStartTime = now - ((now - frames.cachedStartTime) * frames.cachedTimeScale / n);
  seconds.cachedTimeScale = n;
  frames.cachedTimeScale = n;
}

void ExtendedTween::killTweensOf(const host::Value& target, bool complete,
                                 const host::Ref<host::PlainObject>& vars) {
  initExtendedClass();
  BasicTween::killTweensOf(target, complete, vars);
}

// A delayed call has its function as target, so killing it is the same operation as killing the
// tweens of a target.
void ExtendedTween::killDelayedCallsTo(const host::Value& target, bool complete,
                                       const host::Ref<host::PlainObject>& vars) {
  initExtendedClass();
  BasicTween::killTweensOf(target, complete, vars);
}

}  // namespace com::tweenkit
