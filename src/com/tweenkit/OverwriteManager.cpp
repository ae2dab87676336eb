/*
 * Decides which other tweens of a target give way when one of them initialises. Modes 4 and 5 go
 * by the target's list alone; lower modes first gather the tweens that overlap the new one's
 * start, in its own timeline or in others. Mode 2 then takes only the named properties from those,
 * while the other modes disable them whole.
 */
#include "com/tweenkit/OverwriteManager.h"

#include "com/tweenkit/BasicTween.h"
#include "com/tweenkit/TweenRuntime.h"
#include "com/tweenkit/core/SimpleTimeline.h"

namespace com::tweenkit {

using core::SimpleTimeline;
using core::TweenCore;

int32_t OverwriteManager::mode() { return runtime().overwriteMode; }
bool OverwriteManager::enabled() { return runtime().overwriteEnabled; }

int32_t OverwriteManager::init(int32_t defaultMode) {
  TweenRuntime& rt = runtime();
  rt.overwritePolicy = OverwritePolicy::Manager;
  rt.overwriteMode = defaultMode;
  rt.overwriteEnabled = true;
  return rt.overwriteMode;
}

bool OverwriteManager::getGlobalPaused(const TweenCore& tween) {
  for (const TweenCore* t = &tween; t; t = t->timeline.get()) {
    if (t->cachedPaused) return true;
  }
  return false;
}

bool OverwriteManager::manageOverwrites(BasicTween& tween,
                                        const host::Ref<host::PlainObject>& props,
                                        const std::vector<host::Ref<BasicTween>>& targetTweens,
                                        uint32_t mode) {
  bool changed = false;
  if (mode >= 4) {
    // The list runs from oldest to newest. For A, B, tween, D, mode 4 disables A, B and D, while
    // mode 5 stops at the tween and disables only A and B.
    for (const host::Ref<BasicTween>& other : targetTweens) {
      if (other.get() == &tween) {
        if (mode == 5) break;
        continue;
      }
      if (other->setEnabled(false, false)) changed = true;
    }
    return changed;
  }

  // The same tiny amount is added to the other tween's end below, so tweens played back to back
  // don't overlap. With a start of 2, one running from 0 to 2 is left alone, and one from 1 to 3
  // is caught.
  const double startTime = tween.cachedStartTime + 0.0000000001;
  std::vector<BasicTween*> overlaps;
  std::vector<BasicTween*> cousins;
  SimpleTimeline* const timeline = tween.timeline.get();
  for (size_t i = targetTweens.size(); i-- > 0;) {
    BasicTween* other = targetTweens[i].get();
    if (other == &tween || other->gc) continue;
    if (other->timeline.get() != timeline) {
      if (!getGlobalPaused(*other)) cousins.push_back(other);
    } else if (other->cachedStartTime <= startTime &&
               other->cachedStartTime + other->totalDuration() + 0.0000000001 > startTime &&
               !getGlobalPaused(*other)) {
      overlaps.push_back(other);
    }
  }

  if (!cousins.empty()) {
    // Local times of different timelines can't be compared directly, so scales are multiplied and
    // starts added up to the root, for the tween and for each cousin. A start of 3 in a timeline
    // with start 2 and scale 2 gives 2 * 5 = 10.
    double combinedScale = tween.cachedTimeScale;
    double combinedStart = startTime;
    for (const TweenCore* tl = tween.timeline.get(); tl; tl = tl->timeline.get()) {
      combinedScale *= tl->cachedTimeScale;
      combinedStart += tl->cachedStartTime;
    }
    const double rootStart = combinedScale * combinedStart;
    for (size_t i = cousins.size(); i-- > 0;) {
      BasicTween* cousin = cousins[i];
      double scale = cousin->cachedTimeScale;
      double start = cousin->cachedStartTime;
      for (const TweenCore* tl = cousin->timeline.get(); tl; tl = tl->timeline.get()) {
        scale *= tl->cachedTimeScale;
        start += tl->cachedStartTime;
      }
      const double cousinStart = scale * start;
      // A cousin of zero duration has no span to reach past the start, so it counts however long
      // ago it began.
      if (cousinStart <= rootStart &&
          (cousinStart + scale * cousin->totalDuration() + 0.0000000001 > rootStart ||
           cousin->cachedDuration == 0)) {
        overlaps.push_back(cousin);
      }
    }
  }

  if (overlaps.empty()) return false;
  // The entries stay alive: targetTweens is the caller's snapshot.
  for (size_t i = overlaps.size(); i-- > 0;) {
    BasicTween* other = overlaps[i];
    if (mode == 2) {
      if (other->killVars(props, true)) changed = true;
      // An empty property list means nothing is left to animate only after initialisation; a tween
      // not yet initialised stays enabled.
      if (!other->cachedPT1 && other->initted) other->setEnabled(false, false);
    } else if (other->setEnabled(false, false)) {
      changed = true;
    }
  }
  return changed;
}

}  // namespace com::tweenkit
