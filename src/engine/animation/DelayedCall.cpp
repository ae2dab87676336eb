#include "engine/animation/DelayedCall.h"

#include <algorithm>
#include <cmath>

#include "engine/events/Event.h"
#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"

namespace engine::animation {

namespace {

constexpr double kMinimumDelay = 0.0001;

}  // namespace

const host::ClassInfo& DelayedCall::staticClassInfo() {
  static const host::ClassInfo info(
      "engine.animation::DelayedCall", &events::EventDispatcher::staticClassInfo(),
      host::ClassKind::Sealed, [](host::PropertyTable& t) {
        t.add("isComplete", &DelayedCall::isComplete);
        t.add("totalTime", &DelayedCall::totalTime);
        t.add("currentTime", &DelayedCall::currentTime);
        t.add("repeatCount", &DelayedCall::repeatCount, &DelayedCall::setRepeatCount);
      });
  return info;
}

const host::ClassInfo& DelayedCall::classInfo() const { return staticClassInfo(); }

DelayedCall::DelayedCall(const host::Function& call, double delay, std::vector<host::Value> args) {
  reset(call, delay, std::move(args));
}

DelayedCall* DelayedCall::reset(const host::Function& call, double delay,
                                std::vector<host::Value> args) {
  mCurrentTime = 0;
  mTotalTime = delay > kMinimumDelay ? delay : kMinimumDelay;
  mCall = call;
  mArgs = std::move(args);
  mRepeatCount = 1;
  return this;
}

void DelayedCall::advanceTime(double time) {
  // A step that is no finite time is ignored: an infinite one would repeat a
  // forever-call without end, a NaN one would leave it stuck.
  if (!std::isfinite(time)) return;
  // A long step fires several repetitions, each with the time left over: a
  // loop rather than a call per repetition, so no step can exhaust the stack.
  for (;;) {
    const double previousTime = mCurrentTime;
    mCurrentTime = std::min(mTotalTime, mCurrentTime + time);
    if (!(previousTime < mTotalTime && mCurrentTime >= mTotalTime)) return;

    if (mRepeatCount == 0 || mRepeatCount > 1) {
      mCall.call(mArgs);
      if (mRepeatCount > 0) mRepeatCount -= 1;
      mCurrentTime = 0;
      time = (previousTime + time) - mTotalTime;
      continue;
    }

    // The event may put this object into a pool, which drops the call and
    // its arguments; the call is made from these copies afterwards.
    const host::Function call = mCall;
    const std::vector<host::Value> args = std::move(mArgs);
    dispatchEventWith(events::Event::REMOVE_FROM_JUGGLER);
    call.call(args);
    return;
  }
}

bool DelayedCall::isComplete() const { return mRepeatCount == 1 && mCurrentTime >= mTotalTime; }

std::vector<host::Ref<DelayedCall>>& DelayedCall::pool() {
  static std::vector<host::Ref<DelayedCall>> instances;
  return instances;
}

host::Ref<DelayedCall> DelayedCall::fromPool(const host::Function& call, double delay,
                                             std::vector<host::Value> args) {
  auto& instances = pool();
  for (size_t i = instances.size(); i-- > 0;) {
    // Only an object the pool alone holds is free: a handle kept by a caller
    // must never see its object reused for someone else's call.
    if (instances[i]->refCount() != 1) continue;
    host::Ref<DelayedCall> delayedCall = std::move(instances[i]);
    instances.erase(instances.begin() + std::ptrdiff_t(i));
    delayedCall->reset(call, delay, std::move(args));
    return delayedCall;
  }
  return host::make<DelayedCall>(call, delay, std::move(args));
}

void DelayedCall::toPool(const host::Ref<DelayedCall>& delayedCall) {
  host::notNull(delayedCall.get());
  delayedCall->mCall = nullptr;
  delayedCall->mArgs.clear();
  delayedCall->removeEventListeners();
  pool().push_back(delayedCall);
}

void DelayedCall::clearPool() {
  // Moved out first: destroying an object must not meet a half-cleared pool.
  auto instances = std::move(pool());
  pool().clear();
}

size_t DelayedCall::poolSize() { return pool().size(); }

}  // namespace engine::animation
