/*
 * Keeps child tweens in a doubly linked list and passes its time on to them, converted to each
 * child's local time. Forward links own the next sibling and backward links are plain pointers, so
 * both sides must change together. addChild() and remove() work with TweenCore::setEnabled(),
 * which can call either of them; the ignoreTimeline and skipDisable flags keep these calls from
 * going round in circles.
 */
#include "com/tweenkit/core/SimpleTimeline.h"

#include "host/core/ClassInfo.h"

namespace com::tweenkit::core {

const host::ClassInfo& SimpleTimeline::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.core::SimpleTimeline",
                                    &TweenCore::staticClassInfo());
  return info;
}
const host::ClassInfo& SimpleTimeline::classInfo() const { return staticClassInfo(); }

SimpleTimeline::SimpleTimeline(const host::Ref<host::PlainObject>& vars) : TweenCore(0, vars) {}

SimpleTimeline::~SimpleTimeline() {
  // Children are released one at a time, not by recursion down the list.
  host::Ref<TweenCore> child = std::move(_firstChild);
  while (child && child->refCount() == 1) child = std::move(child->nextNode);
}

void SimpleTimeline::addChild(const host::Ref<TweenCore>& tween) {
  if (!tween->cachedOrphan) {
    if (SimpleTimeline* old = tween->timeline.get()) old->remove(tween.get(), true);
  }
  tween->timeline = this;
  // The second argument stops setEnabled() from calling addChild() again for a tween still marked
  // as an orphan.
  if (tween->gc) tween->setEnabled(true, true);
  // The old head's back link is set first, because the move on the next line empties _firstChild.
  if (_firstChild) _firstChild->prevNode = tween.get();
  tween->nextNode = std::move(_firstChild);
  _firstChild = tween;
  tween->prevNode = nullptr;
  tween->cachedOrphan = false;
}

void SimpleTimeline::remove(TweenCore* tween, bool skipDisable) {
  if (tween->cachedOrphan) return;
  // Held for the unlinking: the list may be its last holder.
  const host::Ref<TweenCore> keep(tween);
  if (!skipDisable) tween->setEnabled(false, true);
  if (tween->nextNode) {
    tween->nextNode->prevNode = tween->prevNode;
  } else if (_lastChild == tween) {
    _lastChild = tween->prevNode;
  }
  if (tween->prevNode) {
    tween->prevNode->nextNode = tween->nextNode;
  } else if (_firstChild.get() == tween) {
    _firstChild = tween->nextNode;
  }
  tween->cachedOrphan = true;
}

void SimpleTimeline::renderTime(double time, bool suppressEvents, bool) {
  // Set before the children render, so a tween made in a callback takes its start from the new
  // time.
  cachedTotalTime = cachedTime = time;
  host::Ref<TweenCore> tween = _firstChild;
  while (tween) {
    // Read first: the child may unlink itself (or be unlinked) while it renders.
    host::Ref<TweenCore> next = tween->nextNode;
    // An active child renders without the start check; others must have started and be neither
    // paused nor disabled.
    if (tween->active || (time >= tween->cachedStartTime && !tween->cachedPaused && !tween->gc)) {
      if (!tween->cachedReversed) {
        tween->renderTime((time - tween->cachedStartTime) * tween->cachedTimeScale, suppressEvents,
                          false);
      } else {
        // A reversed child counts down: at time 10, with start 4, scale 2 and duration 20, it
        // renders at 20 - 12 = 8.
        const double dur =
            tween->cacheIsDirty ? tween->totalDuration() : tween->cachedTotalDuration;
        tween->renderTime(dur - ((time - tween->cachedStartTime) * tween->cachedTimeScale),
                          suppressEvents, false);
      }
    }
    tween = std::move(next);
  }
}

}  // namespace com::tweenkit::core
