// A function called once after a delay, or repeatedly at an interval, as a
// juggler advances it. When it has made its last call it announces
// "removeFromJuggler" (before that call), so every juggler holding it lets go.
//
// Delayed calls made through a juggler come from a pool and go back to it the
// moment they finish; the pool reuses one only when it alone holds it, so a
// handle kept past that moment keeps its object out of reuse.
#pragma once

#include <vector>

#include "engine/animation/IAnimatable.h"
#include "engine/events/EventDispatcher.h"
#include "host/core/Function.h"
#include "host/core/Value.h"

namespace engine::animation {

class DelayedCall : public events::EventDispatcher, public IAnimatable {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  DelayedCall(const host::Function& call, double delay, std::vector<host::Value> args = {});

  // Current time 0, total time the larger of `delay` and 0.0001, repeat
  // count 1; returns this object.
  DelayedCall* reset(const host::Function& call, double delay, std::vector<host::Value> args = {});

  void advanceTime(double time) override;

  // The repeat count is 1 and the delay has passed.
  bool isComplete() const;
  double totalTime() const { return mTotalTime; }
  double currentTime() const { return mCurrentTime; }
  // Calls still to make including the next; 0 repeats forever.
  int repeatCount() const { return mRepeatCount; }
  void setRepeatCount(int value) { mRepeatCount = value; }

  // internal:
  // The last pooled call that nothing else holds, reset; or a new one.
  static host::Ref<DelayedCall> fromPool(const host::Function& call, double delay,
                                         std::vector<host::Value> args = {});
  // Drops the call, its arguments and every listener and keeps the object
  // for reuse. Throws the null-reference error for null.
  static void toPool(const host::Ref<DelayedCall>& delayedCall);
  static void clearPool();
  static size_t poolSize();

 private:
  static std::vector<host::Ref<DelayedCall>>& pool();

  double mCurrentTime = 0;
  double mTotalTime = 0;
  host::Function mCall;
  std::vector<host::Value> mArgs;
  int mRepeatCount = 1;
};

}  // namespace engine::animation
