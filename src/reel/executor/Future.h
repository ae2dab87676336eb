// The outcome of one asynchronous task: pending, then succeeded (with the
// first value given, if any), failed (with the error value) or cancelled.
// The signals are made when first asked for and do not replay an outcome to
// later listeners. A future completes once: a second success or failure
// throws "already completed" and changes nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/core/Function.h"
#include "host/core/Object.h"
#include "host/core/Value.h"
#include "signals/AbstractSignal.h"

namespace reel::executor {

class Future : public host::Object {
 public:
  static constexpr int32_t STATE_DEFAULT = 0;
  static constexpr int32_t STATE_FAILED = 1;
  static constexpr int32_t STATE_SUCCEEDED = 2;
  static constexpr int32_t STATE_CANCELLED = 3;

  // `onCompleted` is called with the future when it succeeds or fails (not
  // when it is cancelled), once.
  explicit Future(host::Function onCompleted = {});

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  host::Ref<signals::SignalView> succeeded();
  host::Ref<signals::SignalView> failed();
  host::Ref<signals::SignalView> cancelled();
  host::Ref<signals::SignalView> completed();
  bool isSuccessful() const { return mState == STATE_SUCCEEDED; }
  bool isFailure() const { return mState == STATE_FAILED; }
  bool isCancelled() const { return mState == STATE_CANCELLED; }
  bool isComplete() const { return mState != STATE_DEFAULT; }
  int32_t state() const { return mState; }
  // The success value (absent when none was given) or the error value.
  const host::Value& result() const { return mResult; }
  // "[Future state=succeeded]".
  std::string toString() const override;

  // internal:
  void onSuccess(std::span<const host::Value> result);
  void onFailure(const host::Value& error);
  void onCancel();

 protected:
  void dispatchCompletion();

 private:
  // Emits on a signal if it exists; an error object thrown by a listener is
  // kept for the end, so the completion still reaches everyone.
  void emitKeeping(signals::Signal* signal, const host::Value& value, std::exception_ptr& error);
  void complete(int32_t state, const host::Value& result, signals::Signal* signal);

  int32_t mState = STATE_DEFAULT;
  host::Value mResult;
  host::Ref<signals::Signal> mOnSuccess;
  host::Ref<signals::Signal> mOnFailure;
  host::Ref<signals::UnitSignal> mOnCancel;
  host::Ref<signals::Signal> mOnCompletion;
  host::Function mOnCompleted;
};

}  // namespace reel::executor
