// A timer on the run loop: "timer" every `delay` milliseconds while running,
// at most once per frame, and "timerComplete" after the `repeatCount`th tick
// (0: no limit). A running timer is kept alive by the run loop until it stops.
#pragma once

#include <cstdint>

#include "host/events/EventDispatcher.h"

namespace host::utils {

class Timer : public events::EventDispatcher {
 public:
  // Throws RangeError for a delay that is negative, NaN or infinite.
  explicit Timer(double delay, int32_t repeatCount = 0);
  ~Timer() override;

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  double delay() const { return mDelay; }
  // While running, the next tick comes `value` ms from now. RangeError as in
  // the constructor.
  void setDelay(double value);
  int32_t repeatCount() const { return mRepeatCount; }
  // A count reached already stops a running timer.
  void setRepeatCount(int32_t value);
  int32_t currentCount() const { return mCurrentCount; }
  bool running() const { return mScheduleId != 0; }

  // Starts counting from now; nothing when running.
  void start();
  void stop();
  // Stops and sets currentCount back to 0.
  void reset();

 private:
  void schedule();
  void tick();

  double mDelay;
  int32_t mRepeatCount;
  int32_t mCurrentCount = 0;
  uint32_t mScheduleId = 0;  // the run-loop entry while running
};

}  // namespace host::utils
