/*
 * Holds the clock arithmetic of a tween: its place on the parent's time line is a start time, and
 * seeking, reversing and resuming all work by moving that start. The constructor reads the
 * options, starts the shared runtime if needed and links the tween into a parent. Afterwards `gc`
 * tells whether it is disabled, `cachedOrphan` whether it is unlinked, and `active` whether it is
 * part-way through and running. setEnabled() keeps these in step with the parent's list.
 */
#include "com/tweenkit/core/TweenCore.h"

#include <cmath>

#include "com/tweenkit/BasicTween.h"
#include "com/tweenkit/TweenRuntime.h"
#include "com/tweenkit/core/SimpleTimeline.h"
#include "host/core/Array.h"
#include "host/core/ClassInfo.h"

namespace com::tweenkit::core {

const host::ClassInfo& TweenCore::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.core::TweenCore",
                                    &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& TweenCore::classInfo() const { return staticClassInfo(); }

TweenCore::TweenCore(double duration, const host::Ref<host::PlainObject>& vars_)
    : vars(vars_ ? vars_ : host::make<host::PlainObject>()) {
  cachedDuration = cachedTotalDuration = duration;
  const host::Value delayValue = vars->get("delay");
  _delay = delayValue.toBoolean() ? delayValue.toNumber() : 0;
  const host::Value scaleValue = vars->get("timeScale");
  // A falsy timeScale counts as 1; setTotalTime() divides by this value.
  cachedTimeScale = scaleValue.toBoolean() ? scaleValue.toNumber() : 1;
  // A tween with no duration and no delay starts active, unless immediateRender equals false, so
  // its parent renders it without checking the start time.
  active = duration == 0 && _delay == 0 &&
           !host::looseEquals(vars->get("immediateRender"), host::Value(false));
  cachedTime = cachedTotalTime = 0;
  data = vars->get("data");

  TweenRuntime& rt = runtime();
  ++rt.tweensMade;
  if (!rt.coreClassInitted) {
    if (!std::isnan(rt.rootFrame)) return;  // a root made by initClass: no parent
    BasicTween::initClass();
    rt.coreClassInitted = true;
  }

  host::Ref<SimpleTimeline> parent = vars->get("timeline").as<SimpleTimeline>();
  if (!parent) {
    parent = vars->get("useFrames").toBoolean() ? rt.rootFramesTimeline : rt.rootTimeline;
  }
  // With the parent at 5 and a delay of 2, the tween starts at 7.
  cachedStartTime = parent->cachedTotalTime + _delay;
  parent->addChild(host::Ref<TweenCore>(this));
  // Set directly: setReversed() would also move the start time and might render.
  if (vars->get("reversed").toBoolean()) cachedReversed = true;
  // Must follow addChild(), since setPaused() needs the parent to record the pause time.
  if (vars->get("paused").toBoolean()) setPaused(true);
}

TweenCore::~TweenCore() {
  // Stale sibling links of long lists are released one at a time.
  host::Ref<TweenCore> next = std::move(nextNode);
  while (next && next->refCount() == 1) next = std::move(next->nextNode);
}

SimpleTimeline* TweenCore::timelinePointer() const { return timeline.get(); }

void TweenCore::play() {
  setReversed(false);
  setPaused(false);
}

void TweenCore::pause() { setPaused(true); }

void TweenCore::resume() { setPaused(false); }

void TweenCore::restart(bool includeDelay, bool suppressEvents) {
  setReversed(false);
  setPaused(false);
  // Done last, because a tween still paused or reversed would get a different start time. With a
  // delay of 2, scale 1 and the parent at 10, including the delay gives a start of 12.
  setTotalTime(includeDelay ? -_delay : 0, suppressEvents);
}

void TweenCore::reverse(bool forceResume) {
  setReversed(true);
  if (forceResume) {
    setPaused(false);
  } else if (gc) {
    setEnabled(true, false);
  }
}

void TweenCore::renderTime(double, bool, bool) {}

void TweenCore::complete(bool skipRender, bool suppressEvents) {
  if (!skipRender) {
    // This path calls no callback itself and leaves `active` to the render.
    renderTime(totalDuration(), suppressEvents, false);
    return;
  }
  SimpleTimeline* parent = timeline.get();
  if (parent && parent->autoRemoveChildren) {
    setEnabled(false, false);
  } else {
    active = false;
  }
  if (suppressEvents) return;
  // The times must match exactly, so a tween completed part-way with skipRender calls nothing.
  if (vars->get("onComplete").toBoolean() && cachedTotalTime == cachedTotalDuration &&
      !cachedReversed) {
    callOption("onComplete", "onCompleteParams");
  } else if (cachedReversed && cachedTotalTime == 0 && vars->get("onReverseComplete").toBoolean()) {
    callOption("onReverseComplete", "onReverseCompleteParams");
  }
}

void TweenCore::invalidate() {}

bool TweenCore::setEnabled(bool enabled, bool ignoreTimeline) {
  // Set before addChild() below, which would otherwise see a disabled tween and call back here.
  gc = !enabled;
  SimpleTimeline* parent = timeline.get();
  if (enabled) {
    // True strictly between the ends: with a total of 5, a time of 2 is active, but 0 and 5 are
    // not.
    active = !cachedPaused && cachedTotalTime > 0 && cachedTotalTime < cachedTotalDuration;
    if (!ignoreTimeline && cachedOrphan && parent) parent->addChild(host::Ref<TweenCore>(this));
  } else {
    active = false;
    if (!ignoreTimeline && !cachedOrphan && parent) parent->remove(this, true);
  }
  return false;
}

void TweenCore::kill() { setEnabled(false, false); }

void TweenCore::setDirtyCache(bool includeSelf) {
  TweenCore* tween = includeSelf ? this : timeline.get();
  while (tween) {
    tween->cacheIsDirty = true;
    tween = tween->timeline.get();
  }
}

void TweenCore::setTotalTime(double time, bool suppressEvents) {
  SimpleTimeline* parent = timeline.get();
  if (!parent) return;
  // While paused, the parent's clock counts as stopped at _pauseTime.
  const double tlTime = std::isnan(_pauseTime) ? parent->cachedTotalTime : _pauseTime;
  if (cachedReversed) {
    const double dur = cacheIsDirty ? totalDuration() : cachedTotalDuration;
    // Inverts the parent's reversed formula: parent at 10, duration 5, time 2 and scale 1 give a
    // start of 7, and 5 - (10 - 7) is 2 again.
    cachedStartTime = tlTime - ((dur - time) / cachedTimeScale);
  } else {
    cachedStartTime = tlTime - (time / cachedTimeScale);
  }
  // A parent already dirty is taken to have dirty ancestors, so the walk up is skipped.
  if (!parent->cacheIsDirty) setDirtyCache(false);
  if (cachedTotalTime != time) renderTime(time, suppressEvents, false);
}

void TweenCore::setDelay(double n) {
  // Moves the start by the difference: a delay going from 1 to 3 starts the tween 2 later. It must
  // run before _delay is overwritten.
  setStartTime(cachedStartTime + (n - _delay));
  _delay = n;
}

void TweenCore::setDuration(double n) {
  cachedDuration = cachedTotalDuration = n;
  setDirtyCache(false);
}

double TweenCore::totalDuration() { return cachedTotalDuration; }

void TweenCore::setTotalDuration(double n) { setDuration(n); }

void TweenCore::setCurrentTime(double n) { setTotalTime(n, false); }

void TweenCore::setStartTime(double n) {
  SimpleTimeline* parent = timeline.get();
  const bool changed = n != cachedStartTime || gc;
  cachedStartTime = n;
  // Links the tween again at the head, even if it was linked already, and enables it if it was
  // disabled.
  if (parent && changed) parent->addChild(host::Ref<TweenCore>(this));
}

void TweenCore::setReversed(bool b) {
  if (b == cachedReversed) return;
  cachedReversed = b;
  // The local time stays the same; the start moves so that it runs the other way from here.
  setTotalTime(cachedTotalTime, true);
}

void TweenCore::setPaused(bool b) {
  SimpleTimeline* parent = timeline.get();
  if (b != cachedPaused && parent) {
    if (b) {
      _pauseTime = parent->rawTime();
    } else {
      // Skips the time spent paused: paused at 10 and resumed at 14, the start moves 4 later.
      cachedStartTime += parent->rawTime() - _pauseTime;
      _pauseTime = host::kNaN;
      setDirtyCache(false);
    }
  }
  cachedPaused = b;
  active = !cachedPaused && cachedTotalTime > 0 && cachedTotalTime < cachedTotalDuration;
  if (!b && gc) {
    // A disabled tween may have missed time, so its start is matched to the parent's clock before
    // it is linked again.
    setTotalTime(cachedTotalTime, false);
    setEnabled(true, false);
  }
}

void TweenCore::callOption(std::string_view key, std::string_view paramsKey) const {
  const host::Value f = vars->get(key);
  if (!f.toBoolean()) return;
  const host::Function function = f.toFunction();
  // A missing or falsy option is ignored above, but a truthy value that is no function is an
  // error.
  if (!function) throw host::runtime_errors::notAFunction();
  const host::Ref<host::Array> params = vars->get(paramsKey).as<host::Array>();
  if (params) {
    // A copy: the callback may change its own parameter list.
    const std::vector<host::Value> args = params->items();
    function.call(std::span<const host::Value>(args));
  } else {
    function.call();
  }
}

}  // namespace com::tweenkit::core
