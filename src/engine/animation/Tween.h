// Moves numeric properties of an object from their current values to given
// end values over a time, eased by a transition, with an optional start delay,
// repetitions (forwards or back and forth) and callbacks. A juggler advances
// it; when its last cycle ends it announces "removeFromJuggler" (before its
// `onComplete`), so every juggler holding it lets go and starts `nextTween`.
//
// Properties are read and written by name, through the target's property
// table (so subclass setters apply). The tween keeps its target alive while
// it runs, so a target held only by its tween finishes its animation; the
// tween lets go of it when it finishes or returns to its pool.
//
// Tweens made through a juggler come from a pool and go back to it the moment
// they complete; the pool reuses one only when it alone holds it, so a handle
// kept past that moment never reaches someone else's tween.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/IAnimatable.h"
#include "engine/events/EventDispatcher.h"
#include "host/core/Array.h"
#include "host/core/Function.h"
#include "host/core/Value.h"

namespace engine::animation {

class Tween : public events::EventDispatcher, public IAnimatable {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // `transition` is a registered name (a String) or an easing Function.
  Tween(const host::Ref<host::Object>& target, double time,
        const host::Value& transition = host::Value("linear"));

  // Starts over with a new target and time: no properties, no callbacks, no
  // delay or repetitions (the next tween stays). Returns this tween. Throws
  // ArgumentError for a transition that is neither a String nor a Function.
  Tween* reset(const host::Ref<host::Object>& target, double time,
               const host::Value& transition = host::Value("linear"));

  // Adds a property to animate to `endValue`; ignored when there is no target.
  void animate(std::string_view property, double endValue);
  // "scaleX" and "scaleY" to `factor`.
  void scaleTo(double factor);
  // "x" to `x`, then "y" to `y`.
  void moveTo(double x, double y);
  // "alpha" to `alpha`.
  void fadeTo(double alpha);

  void advanceTime(double time) override;

  // The end value of the first entry of `property`; ArgumentError when it is
  // not animated.
  double getEndValue(std::string_view property) const;

  bool isComplete() const;
  // Null once the target is gone (after the tween let go of it).
  host::Ref<host::Object> target() const { return mWeakTarget.lock(); }
  const std::string& transition() const { return mTransitionName; }
  // Looks the name up in Transitions; ArgumentError for an unknown name (the
  // name is kept, the function is then empty).
  void setTransition(std::string_view value);
  const host::Function& transitionFunc() const { return mTransitionFunc; }
  // Uses the function; the transition's name becomes "custom".
  void setTransitionFunc(const host::Function& value);
  double totalTime() const { return mTotalTime; }
  double currentTime() const { return mCurrentTime; }
  double progress() const { return mProgress; }
  double delay() const { return mDelay; }
  // Moves the current time by the difference (a fresh tween starts at minus
  // the delay).
  void setDelay(double value);
  int repeatCount() const { return mRepeatCount; }
  void setRepeatCount(int value) { mRepeatCount = value; }
  double repeatDelay() const { return mRepeatDelay; }
  void setRepeatDelay(double value) { mRepeatDelay = value; }
  bool reverse() const { return mReverse; }
  void setReverse(bool value) { mReverse = value; }
  bool roundToInt() const { return mRoundToInt; }
  void setRoundToInt(bool value) { mRoundToInt = value; }
  const host::Function& onStart() const { return mOnStart; }
  void setOnStart(const host::Function& value) { mOnStart = value; }
  const host::Function& onUpdate() const { return mOnUpdate; }
  void setOnUpdate(const host::Function& value) { mOnUpdate = value; }
  const host::Function& onRepeat() const { return mOnRepeat; }
  void setOnRepeat(const host::Function& value) { mOnRepeat = value; }
  const host::Function& onComplete() const { return mOnComplete; }
  void setOnComplete(const host::Function& value) { mOnComplete = value; }
  host::Ref<host::Array> onStartArgs() const { return mOnStartArgs; }
  void setOnStartArgs(const host::Ref<host::Array>& value) { mOnStartArgs = value; }
  host::Ref<host::Array> onUpdateArgs() const { return mOnUpdateArgs; }
  void setOnUpdateArgs(const host::Ref<host::Array>& value) { mOnUpdateArgs = value; }
  host::Ref<host::Array> onRepeatArgs() const { return mOnRepeatArgs; }
  void setOnRepeatArgs(const host::Ref<host::Array>& value) { mOnRepeatArgs = value; }
  host::Ref<host::Array> onCompleteArgs() const { return mOnCompleteArgs; }
  void setOnCompleteArgs(const host::Ref<host::Array>& value) { mOnCompleteArgs = value; }
  host::Ref<Tween> nextTween() const { return mNextTween; }
  void setNextTween(const host::Ref<Tween>& value) { mNextTween = value; }

  // internal:
  // The last pooled tween that nothing else holds, reset; or a new tween.
  static host::Ref<Tween> fromPool(const host::Ref<host::Object>& target, double time,
                                   const host::Value& transition = host::Value("linear"));
  // Drops callbacks, their arguments, the target, the easing function and
  // every listener, and keeps the tween for reuse (name, next tween and
  // properties stay until the next reset). Null throws the null-reference
  // error.
  static void toPool(const host::Ref<Tween>& tween);
  static void clearPool();
  static size_t poolSize();

 private:
  static std::vector<host::Ref<Tween>>& pool();
  static void invoke(const host::Function& callback, const host::Ref<host::Array>& args);

  host::Ref<host::Object> mTarget;       // held while the tween runs
  host::Weak<host::Object> mWeakTarget;  // for target() after that
  host::Function mTransitionFunc;
  std::string mTransitionName;
  std::vector<std::string> mProperties;
  std::vector<double> mStartValues;
  std::vector<double> mEndValues;
  host::Function mOnStart;
  host::Function mOnUpdate;
  host::Function mOnRepeat;
  host::Function mOnComplete;
  host::Ref<host::Array> mOnStartArgs;
  host::Ref<host::Array> mOnUpdateArgs;
  host::Ref<host::Array> mOnRepeatArgs;
  host::Ref<host::Array> mOnCompleteArgs;
  double mTotalTime = 0;
  double mCurrentTime = 0;
  double mProgress = 0;
  double mDelay = 0;
  bool mRoundToInt = false;
  host::Ref<Tween> mNextTween;
  int mRepeatCount = 1;
  double mRepeatDelay = 0;
  bool mReverse = false;
  int mCurrentCycle = -1;
};

}  // namespace engine::animation
