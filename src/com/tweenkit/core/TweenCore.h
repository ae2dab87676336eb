// The timing base of every tween: cached times, play state, linking into a
// parent timeline, and the play, pause, reverse, restart, complete and kill
// operations. Concrete tweens (BasicTween, ExtendedTween) render themselves;
// SimpleTimeline renders its children.
//
// Ownership: a timeline holds its linked children (each child holds the next
// sibling); a child names its parent weakly. Times are seconds, or frames
// for tweens on the frames root. An unset time holds NaN.
#pragma once

#include <limits>

#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/core/PlainObject.h"
#include "host/core/Value.h"

namespace com::tweenkit::core {

class SimpleTimeline;

class TweenCore : public host::Object {
 public:
  static constexpr double version = 1.382;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // `vars` null gives an empty options map. The first tween core made starts
  // the ticker; every other one is linked at the head of its parent.
  explicit TweenCore(double duration = 0, const host::Ref<host::PlainObject>& vars = nullptr);
  ~TweenCore() override;

  virtual void play();
  virtual void pause();
  virtual void resume();
  virtual void restart(bool includeDelay = false, bool suppressEvents = true);
  virtual void reverse(bool forceResume = true);
  // `time` is the local total time, scaled and mirrored by the parent.
  virtual void renderTime(double time, bool suppressEvents = false, bool force = false);
  virtual void complete(bool skipRender = false, bool suppressEvents = false);
  virtual void invalidate();
  virtual bool setEnabled(bool enabled, bool ignoreTimeline = false);
  virtual void kill();
  virtual void setDirtyCache(bool includeSelf = true);
  // Also the write of `totalTime`.
  virtual void setTotalTime(double time, bool suppressEvents = false);

  double delay() const { return _delay; }
  virtual void setDelay(double n);
  double duration() const { return cachedDuration; }
  virtual void setDuration(double n);
  virtual double totalDuration();
  virtual void setTotalDuration(double n);
  double currentTime() const { return cachedTime; }
  virtual void setCurrentTime(double n);
  double totalTime() const { return cachedTotalTime; }
  double startTime() const { return cachedStartTime; }
  virtual void setStartTime(double n);
  bool reversed() const { return cachedReversed; }
  virtual void setReversed(bool b);
  bool paused() const { return cachedPaused; }
  virtual void setPaused(bool b);

  // The parent timeline; null for the roots (and once a parent is gone).
  SimpleTimeline* timelinePointer() const;

  // What a render walk reads and writes comes first, next to the object's
  // header, so that stepping a tween touches as few cache lines as it can.
  host::Ref<TweenCore> nextNode;
  double cachedStartTime = host::kNaN;
  double cachedTimeScale = 1;
  double cachedTime = 0;
  double cachedTotalTime = 0;
  double cachedDuration = host::kNaN;
  double cachedTotalDuration = host::kNaN;
  double _rawPrevTime = -1;
  bool active = false;
  bool gc = false;
  bool initted = false;
  bool _hasUpdate = false;
  bool cachedReversed = false;
  bool cachedPaused = false;
  bool cacheIsDirty = false;
  bool cachedOrphan = false;
  TweenCore* prevNode = nullptr;  // valid while linked: the previous sibling holds this one
  double _delay = 0;
  double _pauseTime = host::kNaN;
  host::Ref<host::PlainObject> vars;
  host::Weak<SimpleTimeline> timeline;
  host::Value data;

  // internal:
  // Calls vars[key] (when truthy) with the elements of vars[paramsKey]: the
  // shared form of every callback of the options.
  void callOption(std::string_view key, std::string_view paramsKey) const;
};

}  // namespace com::tweenkit::core
