#include "host/utils/Timer.h"

#include <cmath>

#include "host/core/ClassInfo.h"
#include "host/events/TimerEvent.h"
#include "host/runtime/RunLoop.h"

namespace host::utils {

namespace {

double checkedDelay(double value) {
  if (!(value >= 0) || std::isinf(value)) {
    throw RangeError("Timer delay out of range: " + numberToString(value) + ".");
  }
  return value;
}

}  // namespace

Timer::Timer(double delay, int32_t repeatCount)
    : mDelay(checkedDelay(delay)), mRepeatCount(repeatCount) {}

Timer::~Timer() {
  if (mScheduleId) runtime::RunLoop::cancel(mScheduleId);
}

const ClassInfo& Timer::staticClassInfo() {
  static const ClassInfo info("host.utils::Timer", &EventDispatcher::staticClassInfo());
  return info;
}

const ClassInfo& Timer::classInfo() const { return staticClassInfo(); }

void Timer::setDelay(double value) {
  mDelay = checkedDelay(value);
  if (running()) {
    const Ref<Timer> self(this);  // stop() may release the loop's Ref
    stop();
    start();
  }
}

void Timer::setRepeatCount(int32_t value) {
  mRepeatCount = value;
  if (running() && mRepeatCount > 0 && mCurrentCount >= mRepeatCount) stop();
}

void Timer::start() {
  if (running()) return;
  // The entry holds the timer: a running timer lives on without other owners.
  mScheduleId = runtime::RunLoop::scheduleRepeating(runtime::RunLoop::now() + mDelay, mDelay,
                                                    [self = Ref<Timer>(this)] { self->tick(); });
}

void Timer::stop() {
  if (!running()) return;
  const uint32_t id = mScheduleId;
  mScheduleId = 0;
  runtime::RunLoop::cancel(id);  // may release the last Ref to this timer
}

void Timer::reset() {
  mCurrentCount = 0;
  stop();
}

void Timer::tick() {
  const Ref<Timer> self(this);  // held through the listeners
  ++mCurrentCount;
  const bool last = mRepeatCount > 0 && mCurrentCount >= mRepeatCount;
  const uint32_t id = mScheduleId;
  if (last) {
    // Taken off the loop before the listeners run; running() stays true
    // through the last "timer" event.
    runtime::RunLoop::cancel(id);
  }
  dispatchEvent(make<events::TimerEvent>(std::string(events::TimerEvent::TIMER)));
  // A listener may have stopped, reset or restarted the timer.
  if (last && mScheduleId == id) {
    mScheduleId = 0;
    dispatchEvent(make<events::TimerEvent>(std::string(events::TimerEvent::TIMER_COMPLETE)));
  }
}

}  // namespace host::utils
