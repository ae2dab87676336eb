#include "engine/animation/Tween.h"

#include <cmath>
#include <limits>

#include "engine/animation/Transitions.h"
#include "engine/events/Event.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"

namespace engine::animation {

namespace {

constexpr double kMinimumTime = 0.0001;

// A property value as a number: numbers as they are, anything else 0.
double numberOf(const host::Value& v) { return v.isNumber() ? v.toNumber() : 0.0; }

}  // namespace

const host::ClassInfo& Tween::staticClassInfo() {
  static const host::ClassInfo info(
      "engine.animation::Tween", &events::EventDispatcher::staticClassInfo(),
      host::ClassKind::Sealed, [](host::PropertyTable& t) {
        t.add("isComplete", &Tween::isComplete);
        t.add("target", &Tween::target);
        t.add("transition", &Tween::transition, &Tween::setTransition);
        t.add("transitionFunc", &Tween::transitionFunc, &Tween::setTransitionFunc);
        t.add("totalTime", &Tween::totalTime);
        t.add("currentTime", &Tween::currentTime);
        t.add("progress", &Tween::progress);
        t.add("delay", &Tween::delay, &Tween::setDelay);
        t.add("repeatCount", &Tween::repeatCount, &Tween::setRepeatCount);
        t.add("repeatDelay", &Tween::repeatDelay, &Tween::setRepeatDelay);
        t.add("reverse", &Tween::reverse, &Tween::setReverse);
        t.add("roundToInt", &Tween::roundToInt, &Tween::setRoundToInt);
        t.add("onStart", &Tween::onStart, &Tween::setOnStart);
        t.add("onUpdate", &Tween::onUpdate, &Tween::setOnUpdate);
        t.add("onRepeat", &Tween::onRepeat, &Tween::setOnRepeat);
        t.add("onComplete", &Tween::onComplete, &Tween::setOnComplete);
        t.add("onStartArgs", &Tween::onStartArgs, &Tween::setOnStartArgs);
        t.add("onUpdateArgs", &Tween::onUpdateArgs, &Tween::setOnUpdateArgs);
        t.add("onRepeatArgs", &Tween::onRepeatArgs, &Tween::setOnRepeatArgs);
        t.add("onCompleteArgs", &Tween::onCompleteArgs, &Tween::setOnCompleteArgs);
        t.add("nextTween", &Tween::nextTween, &Tween::setNextTween);
      });
  return info;
}

const host::ClassInfo& Tween::classInfo() const { return staticClassInfo(); }

Tween::Tween(const host::Ref<host::Object>& target, double time, const host::Value& transition) {
  reset(target, time, transition);
}

Tween* Tween::reset(const host::Ref<host::Object>& target, double time,
                    const host::Value& transition) {
  mTarget = target;
  mWeakTarget = host::Weak<host::Object>(target);
  mCurrentTime = 0;
  mTotalTime = time > kMinimumTime ? time : kMinimumTime;
  mProgress = 0;
  mDelay = 0;
  mRepeatDelay = 0;
  mOnStart = mOnUpdate = mOnRepeat = mOnComplete = nullptr;
  mOnStartArgs = mOnUpdateArgs = mOnRepeatArgs = mOnCompleteArgs = nullptr;
  mReverse = false;
  mRoundToInt = false;
  mRepeatCount = 1;
  mCurrentCycle = -1;

  if (const std::string* name = transition.stringPointer()) {
    setTransition(*name);
  } else if (transition.isFunction()) {
    setTransitionFunc(transition.toFunction());
  } else {
    throw host::ArgumentError("Transition must be either a string or a function");
  }

  // Emptied, not replaced: a reused tween keeps its capacity.
  mProperties.clear();
  mStartValues.clear();
  mEndValues.clear();
  return this;
}

void Tween::animate(std::string_view property, double endValue) {
  if (!mTarget) return;
  mProperties.emplace_back(property);
  mStartValues.push_back(std::numeric_limits<double>::quiet_NaN());
  mEndValues.push_back(endValue);
}

void Tween::scaleTo(double factor) {
  animate("scaleX", factor);
  animate("scaleY", factor);
}

void Tween::moveTo(double x, double y) {
  animate("x", x);
  animate("y", y);
}

void Tween::fadeTo(double alpha) { animate("alpha", alpha); }

void Tween::invoke(const host::Function& callback, const host::Ref<host::Array>& args) {
  if (!callback) return;
  if (args) {
    callback.call(args->items());
  } else {
    callback.call();
  }
}

void Tween::advanceTime(double time) {
  // A step that is no finite time is ignored: an infinite one would carry
  // into the cycles of a forever-tween without end, a NaN one would write NaN.
  if (!std::isfinite(time)) return;
  // A long step carries its excess into the next cycles: a loop rather than
  // a call per cycle, so no step can exhaust the stack.
  for (;;) {
    if (time == 0 || (mRepeatCount == 1 && mCurrentTime == mTotalTime)) return;

    const double previousTime = mCurrentTime;
    const double restTime = mTotalTime - mCurrentTime;
    const double carryOverTime = time > restTime ? time - restTime : 0.0;

    mCurrentTime += time;
    if (mCurrentTime <= 0) return;  // the delay or the repeat delay still runs
    if (mCurrentTime > mTotalTime) mCurrentTime = mTotalTime;

    if (mCurrentCycle < 0 && previousTime <= 0 && mCurrentTime > 0) {
      mCurrentCycle++;
      invoke(mOnStart, mOnStartArgs);
    }

    const double ratio = mCurrentTime / mTotalTime;
    const bool reversed = mReverse && (mCurrentCycle % 2 == 1);
    const double input = reversed ? 1.0 - ratio : ratio;
    mProgress = mTransitionFunc.call({host::Value(input)}).toNumber();

    if (const host::Ref<host::Object> target = mTarget) {
      for (size_t i = 0; i < mProperties.size(); ++i) {
        if (std::isnan(mStartValues[i])) {
          mStartValues[i] = numberOf(target->getProperty(mProperties[i]));
        }
        const double startValue = mStartValues[i];
        double value = startValue + mProgress * (mEndValues[i] - startValue);
        if (mRoundToInt) value = std::floor(value + 0.5);
        target->setProperty(mProperties[i], host::Value(value));
      }
    }

    invoke(mOnUpdate, mOnUpdateArgs);

    if (previousTime < mTotalTime && mCurrentTime >= mTotalTime) {
      if (mRepeatCount == 0 || mRepeatCount > 1) {
        mCurrentTime = -mRepeatDelay;
        mCurrentCycle++;
        if (mRepeatCount > 1) mRepeatCount--;
        invoke(mOnRepeat, mOnRepeatArgs);
      } else {
        // The event may put this tween into a pool, which drops the
        // callbacks; the completion is called from these copies afterwards.
        const host::Function onComplete = mOnComplete;
        const host::Ref<host::Array> onCompleteArgs = mOnCompleteArgs;
        // Finished: the target is let go, kept alive only for the callback.
        const host::Ref<host::Object> finishedTarget = std::move(mTarget);
        dispatchEventWith(events::Event::REMOVE_FROM_JUGGLER);
        invoke(onComplete, onCompleteArgs);
      }
    }

    if (!(carryOverTime > 0)) return;
    time = carryOverTime;
  }
}

double Tween::getEndValue(std::string_view property) const {
  for (size_t i = 0; i < mProperties.size(); ++i) {
    if (mProperties[i] == property) return mEndValues[i];
  }
  throw host::ArgumentError("The property '" + std::string(property) + "' is not animated");
}

bool Tween::isComplete() const { return mCurrentTime >= mTotalTime && mRepeatCount == 1; }

void Tween::setTransition(std::string_view value) {
  mTransitionName = value;
  mTransitionFunc = Transitions::getTransition(value);
  // The text's own spelling, kept as callers match it.
  if (!mTransitionFunc) throw host::ArgumentError("Invalid transiton: " + mTransitionName);
}

void Tween::setTransitionFunc(const host::Function& value) {
  mTransitionName = "custom";
  mTransitionFunc = value;
}

void Tween::setDelay(double value) {
  mCurrentTime = mCurrentTime + mDelay - value;
  mDelay = value;
}

std::vector<host::Ref<Tween>>& Tween::pool() {
  static std::vector<host::Ref<Tween>> instances;
  return instances;
}

host::Ref<Tween> Tween::fromPool(const host::Ref<host::Object>& target, double time,
                                 const host::Value& transition) {
  auto& instances = pool();
  for (size_t i = instances.size(); i-- > 0;) {
    // Only a tween the pool alone holds is free: a handle kept by a caller
    // must never reach a tween reused for someone else's animation.
    if (instances[i]->refCount() != 1) continue;
    host::Ref<Tween> tween = std::move(instances[i]);
    instances.erase(instances.begin() + std::ptrdiff_t(i));
    tween->reset(target, time, transition);
    return tween;
  }
  return host::make<Tween>(target, time, transition);
}

void Tween::toPool(const host::Ref<Tween>& tween) {
  host::notNull(tween.get());
  tween->mOnStart = tween->mOnUpdate = tween->mOnRepeat = tween->mOnComplete = nullptr;
  tween->mOnStartArgs = tween->mOnUpdateArgs = tween->mOnRepeatArgs = tween->mOnCompleteArgs =
      nullptr;
  tween->mTarget = nullptr;
  tween->mWeakTarget.reset();
  tween->mTransitionFunc = nullptr;
  tween->removeEventListeners();
  pool().push_back(tween);
}

void Tween::clearPool() {
  // Moved out first: destroying a tween must not meet a half-cleared pool.
  auto instances = std::move(pool());
  pool().clear();
}

size_t Tween::poolSize() { return pool().size(); }

}  // namespace engine::animation
