/*
 * Carries one task's outcome to its listeners and to the owner's callback. complete stores the
 * result and state, then emits the outcome's signal; dispatchCompletion emits the completion
 * signal and calls the callback. Error objects thrown by success, failure or completion listeners
 * are held until the callback has run.
 */
#include "reel/executor/Future.h"

#include <exception>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"

namespace reel::executor {

using host::Ref;
using host::Value;

Future::Future(host::Function onCompleted) : mOnCompleted(std::move(onCompleted)) {}

const host::ClassInfo& Future::staticClassInfo() {
  static const host::ClassInfo info("reel.executor::Future", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& Future::classInfo() const { return staticClassInfo(); }

namespace {
template <class S>
Ref<signals::SignalView> lazy(Ref<S>& signal) {
  if (!signal) signal = host::make<S>();
  return signal;
}
}  // namespace

Ref<signals::SignalView> Future::succeeded() { return lazy(mOnSuccess); }
Ref<signals::SignalView> Future::failed() { return lazy(mOnFailure); }
Ref<signals::SignalView> Future::cancelled() { return lazy(mOnCancel); }
Ref<signals::SignalView> Future::completed() { return lazy(mOnCompletion); }

std::string Future::toString() const {
  // Indexed by mState, so the order must follow the STATE_ constants.
  static const char* const kNames[] = {"pending", "failed", "succeeded", "cancelled"};
  return "[Future state=" + std::string(kNames[mState]) + "]";
}

void Future::emitKeeping(signals::Signal* signal, const Value& value, std::exception_ptr& error) {
  if (!signal) return;
  try {
    signal->emit(value);
  } catch (const host::Error&) {
    error = std::current_exception();
  }
}

void Future::complete(int32_t state, const Value& result, signals::Signal* signal) {
  // The state, not the result, tells whether the future completed: a success without a value
  // must not let a later failure through.
  if (isComplete()) throw host::Error("already completed");
  // A listener may drop the last outside reference; this one keeps the object alive until the call
  // ends.
  Ref<Future> self(this);
  mResult = result;
  mState = state;
  std::exception_ptr error;
  // Listeners receive null for a missing value, while result() stays undefined.
  emitKeeping(signal, result.isUndefined() ? Value::null() : result, error);
  try {
    dispatchCompletion();
  } catch (const host::Error&) {
    // A later error replaces an earlier one.
    error = std::current_exception();
  }
  if (error) std::rethrow_exception(error);
}

void Future::onSuccess(std::span<const Value> result) {
  complete(STATE_SUCCEEDED, result.empty() ? Value() : result[0], mOnSuccess.get());
}

void Future::onFailure(const Value& error) { complete(STATE_FAILED, error, mOnFailure.get()); }

void Future::onCancel() {
  Ref<Future> self(this);
  mState = STATE_CANCELLED;
  // Without the callback the owner is not told: Executor::onCompleted throws for a future outside
  // its running list, as a queued one is.
  mOnCompleted = nullptr;
  if (mOnCancel) mOnCancel->emit();
  dispatchCompletion();
}

void Future::dispatchCompletion() {
  std::exception_ptr error;
  emitKeeping(mOnCompletion.get(), Value(Ref<Future>(this)), error);
  // Moved out before the call, so a call back into this future finds no callback left and it runs
  // at most once.
  host::Function callback = std::move(mOnCompleted);
  mOnCompleted = nullptr;
  if (callback) callback.call({Value(Ref<Future>(this))});
  if (error) std::rethrow_exception(error);
}

}  // namespace reel::executor
