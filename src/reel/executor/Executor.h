// Runs asynchronous tasks on the script thread under a limit of tasks running
// at once (0: no limit) and reports each outcome through the task's future and
// the executor's signals. A task is a function: one declaring exactly one
// parameter receives its FutureTask; any other receives the future's success
// and failure completers. Nothing runs inside `submit`: queued tasks start
// from a 1 ms host timer, which ticks only while tasks wait for a place.
// An error object thrown by a task as it starts fails its future.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "host/core/Function.h"
#include "host/events/Event.h"
#include "host/utils/Timer.h"
#include "reel/executor/FutureTask.h"
#include "signals/AbstractSignal.h"

namespace reel::executor {

class Executor : public host::Object {
 public:
  explicit Executor(int32_t maxSimultaneous = 0);
  ~Executor() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Emit the executor once, when it is shut down and has nothing left.
  const host::Ref<signals::Signal>& terminated() const { return mTerminated; }
  // Emit each completed future (succeeded or failed, then completed).
  const host::Ref<signals::Signal>& succeeded() const { return mSucceeded; }
  const host::Ref<signals::Signal>& failed() const { return mFailed; }
  const host::Ref<signals::Signal>& completed() const { return mCompleted; }

  bool isShutdown() const { return mShutdown; }
  bool isIdle() const { return mRunning.empty() && mToRun.empty(); }
  bool isTerminated() const { return mTerminated_; }

  // Throws "Submission to a shutdown executor!" after a shutdown.
  host::Ref<Future> submit(const host::Function& f);
  std::vector<host::Ref<Future>> submitAll(const std::vector<host::Function>& fs);
  // Refuses further tasks; queued and running ones still run.
  void shutdown();
  // Also cancels the queued tasks and returns their functions.
  std::vector<host::Function> shutdownNow();

 protected:
  void onCompleted(Future* f);
  void runIfAvailable();
  void terminateIfNecessary();
  void handleTimer(host::events::Event* event);

 private:
  // The timer ticks only while tasks wait for a place.
  void stopTimerWhenQueueEmpty();

  struct ToRun {
    host::Ref<FutureTask> future;
    host::Function f;
  };

  host::Ref<signals::Signal> mTerminated;
  host::Ref<signals::Signal> mSucceeded;
  host::Ref<signals::Signal> mFailed;
  host::Ref<signals::Signal> mCompleted;
  int32_t mMaxSimultaneous;
  bool mShutdown = false;
  bool mTerminated_ = false;
  std::deque<ToRun> mToRun;
  std::vector<host::Ref<Future>> mRunning;
  host::Ref<host::utils::Timer> mTimer;
  // Set while tasks wait for the timer.
  host::Ref<Executor> mKeepAlive;
};

}  // namespace reel::executor
