/*
 * Lets the code that runs a task complete its own future, and sends callbacks through
 * applyMonitored, which turns a thrown host::Error into a failure value while the future is
 * pending. Completion itself is left to the inherited onSuccess and onFailure. The functions
 * handed out hold a strong reference to the future, so it lives at least as long as they do.
 */
#include "reel/executor/FutureTask.h"

#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "reel/executor/ThrownError.h"

namespace reel::executor {

using host::Ref;
using host::Value;

FutureTask::FutureTask(host::Function onCompletion) : Future(std::move(onCompletion)) {}

const host::ClassInfo& FutureTask::staticClassInfo() {
  static const host::ClassInfo info("reel.executor::FutureTask", &Future::staticClassInfo());
  return info;
}
const host::ClassInfo& FutureTask::classInfo() const { return staticClassInfo(); }

void FutureTask::succeed(std::span<const Value> result) { onSuccess(result); }
void FutureTask::succeed(const Value& result) { onSuccess(std::span<const Value>(&result, 1)); }
void FutureTask::fail(const Value& error) { onFailure(error); }

void FutureTask::applyMonitored(const host::Function& monitored, std::span<const Value> args) {
  try {
    // Only host::Error is caught below; an exception of another type passes through to the caller.
    monitored.call(args);
  } catch (const host::Error&) {
    // The outcome is already settled, so the error goes on to the caller instead of being lost.
    if (isComplete()) throw;
    // ThrownError::current() needs the exception still being handled, so this must stay inside the
    // catch block.
    fail(Value(ThrownError::current()));
  }
}

void FutureTask::monitor(const host::Function& f, std::span<const Value> args) {
  applyMonitored(f, args);
}

void FutureTask::succeedAfter(const host::Function& f, std::span<const Value> args) {
  // Keeps the future alive through the call, during which f could drop the last other reference;
  // isComplete() is read afterwards.
  Ref<FutureTask> self(this);
  applyMonitored(f, args);
  // f may have completed the future itself, or failed it by throwing; this covers the case where
  // neither happened.
  if (!isComplete()) succeed();
}

host::Function FutureTask::monitoredCallback(const host::Function& callback, bool activeCallback) {
  Ref<FutureTask> self(this);
  return host::Function([self, callback, activeCallback](std::span<const Value> args) {
    // Tested at each call, not when the function is made, so a late event is dropped. With
    // activeCallback false the callback still runs after completion, and its errors are then
    // thrown on.
    if (activeCallback && self->isComplete()) return;
    self->applyMonitored(callback, args);
  });
}

host::Function FutureTask::successCompleter() {
  Ref<FutureTask> self(this);
  return host::Function([self](std::span<const Value> args) { self->succeed(args); });
}

host::Function FutureTask::failureCompleter() {
  Ref<FutureTask> self(this);
  return host::Function([self](const Value& error) { self->fail(error); });
}

}  // namespace reel::executor
