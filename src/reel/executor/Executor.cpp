#include "reel/executor/Executor.h"

#include <algorithm>
#include <exception>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/events/TimerEvent.h"
#include "reel/executor/ThrownError.h"

namespace reel::executor {

using host::Ref;
using host::Value;

Executor::Executor(int32_t maxSimultaneous)
    : mTerminated(host::make<signals::Signal>()),
      mSucceeded(host::make<signals::Signal>()),
      mFailed(host::make<signals::Signal>()),
      mCompleted(host::make<signals::Signal>()),
      mMaxSimultaneous(maxSimultaneous),
      mTimer(host::make<host::utils::Timer>(1, 0)) {
  mTimer->addEventListener(host::events::TimerEvent::TIMER,
                           host::Function(this, &Executor::handleTimer));
}

Executor::~Executor() {
  // The run loop keeps a running timer alive; it must not tick for an executor that is gone.
  mTimer->stop();
}

const host::ClassInfo& Executor::staticClassInfo() {
  static const host::ClassInfo info("reel.executor::Executor", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& Executor::classInfo() const { return staticClassInfo(); }

Ref<Future> Executor::submit(const host::Function& f) {
  if (mShutdown) throw host::Error("Submission to a shutdown executor!");
  auto future = host::make<FutureTask>(host::Function(this, &Executor::onCompleted));
  mToRun.push_back(ToRun{future, f});
  mTimer->start();
  // Tasks wait on the timer, as the timer's listener the executor lives while they wait even
  // when nobody else holds it (a loader's own executor).
  mKeepAlive = Ref<Executor>(this);
  return future;
}

std::vector<Ref<Future>> Executor::submitAll(const std::vector<host::Function>& fs) {
  std::vector<Ref<Future>> futures;
  futures.reserve(fs.size());
  for (const host::Function& f : fs) futures.push_back(submit(f));
  return futures;
}

void Executor::runIfAvailable() {
  Ref<Executor> self(this);
  while (!mToRun.empty() &&
         (mMaxSimultaneous == 0 ||
          mRunning.size() < static_cast<size_t>(std::max(mMaxSimultaneous, 0)))) {
    ToRun next = std::move(mToRun.front());
    mToRun.pop_front();
    // A future completed from outside while queued ("Unknown future completed?") has its
    // outcome already: starting its task could only make it wait for ever in the running list.
    if (next.future->isComplete()) continue;
    mRunning.push_back(next.future);
    try {
      if (next.f && !next.f.acceptsAnyCount() && next.f.length() == 1) {
        next.f.call({Value(next.future)});
      } else {
        // An empty function throws the null-reference error here, failing its future.
        next.f.call(
            {Value(next.future->successCompleter()), Value(next.future->failureCompleter())});
      }
    } catch (const host::Error&) {
      // A task that completed its future and then threw: the error goes on to the caller.
      if (next.future->isComplete()) throw;
      // The failure's completion starts further tasks itself.
      next.future->onFailure(Value(ThrownError::current()));
      return;
    }
  }
}

void Executor::onCompleted(Future* f) {
  Ref<Executor> self(this);
  Ref<Future> future(f);
  // Listener errors are kept for the end: the running list must be brought up to date whatever
  // the listeners do, or the executor would wait for this task for ever.
  std::exception_ptr error;
  try {
    if (future->isSuccessful()) {
      mSucceeded->emit(Value(future));
    } else {
      mFailed->emit(Value(future));
    }
  } catch (const host::Error&) {
    error = std::current_exception();
  }
  auto it = std::find(mRunning.begin(), mRunning.end(), future);
  if (it == mRunning.end()) {
    throw host::Error("Unknown future completed? " + future->toString());
  }
  mRunning.erase(it);
  try {
    mCompleted->emit(Value(future));
  } catch (const host::Error&) {
    error = std::current_exception();
  }
  runIfAvailable();
  stopTimerWhenQueueEmpty();
  terminateIfNecessary();
  if (error) std::rethrow_exception(error);
}

void Executor::terminateIfNecessary() {
  if (mShutdown && !mTerminated_ && isIdle()) {
    mTerminated_ = true;
    mTerminated->emit(Value(Ref<Executor>(this)));
  }
}

void Executor::shutdown() {
  mShutdown = true;
  terminateIfNecessary();
}

std::vector<host::Function> Executor::shutdownNow() {
  Ref<Executor> self(this);
  shutdown();
  std::vector<host::Function> fs;
  std::deque<ToRun> queued;
  queued.swap(mToRun);
  for (ToRun& r : queued) {
    r.future->onCancel();
    fs.push_back(r.f);
  }
  stopTimerWhenQueueEmpty();
  terminateIfNecessary();
  return fs;
}

void Executor::stopTimerWhenQueueEmpty() {
  if (mToRun.empty()) {
    mTimer->stop();
    mKeepAlive = nullptr;
  }
}

void Executor::handleTimer(host::events::Event*) {
  Ref<Executor> self(this);
  try {
    runIfAvailable();
  } catch (...) {
    stopTimerWhenQueueEmpty();
    throw;
  }
  stopTimerWhenQueueEmpty();
}

}  // namespace reel::executor
