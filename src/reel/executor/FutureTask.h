// A future that its task completes: succeed, fail, and calls "under
// monitoring", where an error object thrown by the call fails the future
// (or, once the future is complete, is thrown on).
#pragma once

#include <span>

#include "reel/executor/Future.h"

namespace reel::executor {

class FutureTask : public Future {
 public:
  explicit FutureTask(host::Function onCompletion = {});

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Succeeds with the first value, or with none.
  void succeed(std::span<const host::Value> result = {});
  void succeed(const host::Value& result);
  void fail(const host::Value& error);
  // Calls f with the values under monitoring, then succeeds without a value
  // unless f completed the future.
  void succeedAfter(const host::Function& f, std::span<const host::Value> args = {});
  void monitor(const host::Function& f, std::span<const host::Value> args = {});
  // A function of any number of values that calls `callback` with them under
  // monitoring; with activeCallback it does nothing once the future is
  // complete.
  host::Function monitoredCallback(const host::Function& callback, bool activeCallback = true);

  // internal:
  // The completers a task of two parameters receives: the first takes any
  // number of values and succeeds with the first, the second fails with its value.
  host::Function successCompleter();
  host::Function failureCompleter();

 protected:
  void applyMonitored(const host::Function& monitored, std::span<const host::Value> args);
};

}  // namespace reel::executor
