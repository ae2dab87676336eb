/*
 * Checks when the executor starts submitted tasks, how it reports their ends, and how a future is
 * completed on its own. Submitting only queues: a task starts when the virtual clock steps, or at
 * once when a running task ends and frees its place. The Held helper records the completers a
 * started task receives, so the size of its lists counts starts and calling an entry ends that
 * task. The clock is created before the executor in these tests, and the executor tests need a
 * step before the first task runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Error.h"
#include "reel/executor/Executor.h"
#include "reel/executor/ThrownError.h"
#include "support/VirtualClock.h"

namespace {

using host::Function;
using host::Ref;
using host::Value;
using reel::executor::Executor;
using reel::executor::Future;
using reel::executor::FutureTask;
using reel::executor::ThrownError;

// Gives the text of a ThrownError result, or a fixed text for a non-object or an object of another
// type, so that a wrong result shows up as a failed comparison and not as a null access.
std::string errorText(const Value& v) {
  auto* e = v.isObject() ? dynamic_cast<ThrownError*>(v.toObject().get()) : nullptr;
  return e ? e->toString() : "not an error";
}

// A task of two parameters that keeps its completers for the test to call.
struct Held {
  // Both lists grow in the same call, so one index names the two completers of the same started
  // task.
  std::vector<Function> ok, ko;
  // The function captures this, so the Held object must stay in place for as long as a queued task
  // may still start.
  Function task() {
    return Function([this](Function s, Function f) {
      ok.push_back(s);
      ko.push_back(f);
    });
  }
};

TEST(Executor, LimitOneStartsEachTaskAfterThePreviousCompleted) {
  testsupport::VirtualClock clock;
  auto exec = host::make<Executor>(1);
  Held held;
  std::vector<std::string> order;
  exec->completed()->connect(Function([&](Future* f) { order.push_back(f->result().toString()); }));
  std::vector<Ref<Future>> futures = exec->submitAll({held.task(), held.task(), held.task()});
  EXPECT_EQ(futures.size(), 3u);
  EXPECT_TRUE(held.ok.empty());  // nothing inside submit
  clock.step();
  ASSERT_EQ(held.ok.size(), 1u);
  // More timer events start nothing while the single place is taken; only completing the running
  // task frees it.
  clock.step(3);
  EXPECT_EQ(held.ok.size(), 1u);
  held.ok[0]("a");  // completing starts the next task at once
  ASSERT_EQ(held.ok.size(), 2u);
  // The extra argument is dropped: the result is "b", as the order list shows below.
  held.ok[1]("b", "ignored");
  held.ok[2]("c");
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(exec->isIdle());
}

// A limit of 0 means no limit, so one step starts all three tasks although none has completed.
TEST(Executor, LimitZeroStartsEverythingAtTheFirstTimerEvent) {
  testsupport::VirtualClock clock;
  auto exec = host::make<Executor>(0);
  Held held;
  exec->submitAll({held.task(), held.task(), held.task()});
  clock.step();
  EXPECT_EQ(held.ok.size(), 3u);
}

TEST(Executor, TaskArityAndSignalOrder) {
  testsupport::VirtualClock clock;
  auto exec = host::make<Executor>();
  std::vector<std::string> log;
  Ref<FutureTask> given;
  // A function of one parameter gets the future task itself, while Held's function of two gets a
  // success and a failure completer.
  auto one = exec->submit(Function([&](FutureTask* f) { given = Ref<FutureTask>(f); }));
  Held held;
  auto two = exec->submit(held.task());
  two->succeeded()->connect(
      Function([&](const Value& v) { log.push_back("future:" + v.toString()); }));
  exec->succeeded()->connect(Function([&](Future*) { log.push_back("executor"); }));
  clock.step();
  EXPECT_EQ(given.get(), one.get());
  held.ok[0](7);
  EXPECT_EQ(two->result().toNumber(), 7);
  // The future's own listeners run before the executor's, even for the same completion.
  EXPECT_EQ(log, (std::vector<std::string>{"future:7", "executor"}));
}

TEST(Executor, ThrowingAndNullTasksFailTheirFutureAndTheNextStarts) {
  testsupport::VirtualClock clock;
  auto exec = host::make<Executor>(1);
  std::vector<std::string> failed;
  exec->failed()->connect(Function([&](Future* f) { failed.push_back(errorText(f->result())); }));
  auto thrower = exec->submit(Function([](FutureTask*) { throw host::RangeError("bad start"); }));
  auto null = exec->submit(Function());
  Held held;
  exec->submit(held.task());
  // One step is enough for all three: a task that fails while starting gives its place back, so
  // the next starts in the same event, even with a limit of 1.
  clock.step();
  EXPECT_TRUE(thrower->isFailure());
  EXPECT_TRUE(null->isFailure());
  EXPECT_EQ(failed[0], "RangeError: bad start");
  // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
  // message open.
  EXPECT_EQ(failed[1].rfind("TypeError: ", 0), 0u);
  EXPECT_EQ(held.ok.size(), 1u);
  // Other thrown values pass through to the caller, leaving the future pending.
  held.ok[0]();
  // An int is not a host error, so it is not turned into a failure. The call before has freed the
  // place, which lets this task start in the next step.
  auto other = exec->submit(Function([](FutureTask*) { throw 3; }));
  EXPECT_THROW(clock.step(), int);
  EXPECT_FALSE(other->isComplete());
}

TEST(Executor, ShutdownNowCancelsTheQueueAndTerminatesWhenTheRunningTaskEnds) {
  testsupport::VirtualClock clock;
  auto exec = host::make<Executor>(1);
  Held held;
  int cancelled = 0, completed = 0, terminated = 0;
  // Kept in variables so that the functions handed back by shutdownNow can be compared with those
  // submitted.
  Function t1 = held.task(), t2 = held.task(), t3 = held.task();
  exec->submit(t1);
  auto q1 = exec->submit(t2);
  auto q2 = exec->submit(t3);
  q1->cancelled()->connect(Function([&] { ++cancelled; }));
  q2->cancelled()->connect(Function([&] { ++cancelled; }));
  exec->completed()->connect(Function([&] { ++completed; }));
  exec->terminated()->connect(Function([&](Executor* e) {
    EXPECT_EQ(e, exec.get());
    ++terminated;
  }));
  clock.step();
  std::vector<Function> left = exec->shutdownNow();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(left[0] == t2 && left[1] == t3);
  EXPECT_TRUE(q1->isCancelled() && q2->isCancelled());
  EXPECT_EQ(cancelled, 2);
  // Cancelling queued futures fires their own cancelled signals but not the executor's completed
  // signal, and termination waits for the task still running.
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(terminated, 0);
  try {
    exec->submit(held.task());
    FAIL();
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "Submission to a shutdown executor!");
  }
  held.ok[0]();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(terminated, 1);
  EXPECT_TRUE(exec->isTerminated());

  auto idle = host::make<Executor>();
  int idleTerminated = 0;
  idle->terminated()->connect(Function([&] { ++idleTerminated; }));
  // With nothing running, shutdown terminates within the call; the second call does not signal
  // again.
  idle->shutdown();
  idle->shutdown();
  EXPECT_EQ(idleTerminated, 1);
}

TEST(Executor, FutureCompletedWhileQueuedIsUnknownAndNeverStarts) {
  testsupport::VirtualClock clock;
  auto exec = host::make<Executor>(1);
  Held held;
  exec->submit(held.task());
  auto queued = exec->submit(held.task());
  int failedSignals = 0;
  exec->failed()->connect(Function([&] { ++failedSignals; }));
  clock.step();
  try {
    // The cast reaches the completing methods, which are called here on the future that submit
    // returned. The failure takes effect and is signalled once before the error about the unknown
    // future is thrown.
    static_cast<FutureTask*>(queued.get())->fail("outside");
    FAIL();
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "Unknown future completed? [Future state=failed]");
  }
  EXPECT_EQ(failedSignals, 1);
  held.ok[0]();
  EXPECT_EQ(held.ok.size(), 1u);  // its task never started
  EXPECT_TRUE(exec->isIdle());
}

TEST(Future, CompletesOnce) {
  struct Case {
    const char* what;
    std::function<void(FutureTask&)> first;
  } cases[] = {
      {"success with null", [](FutureTask& f) { f.succeed(Value::null()); }},
      {"success without a value", [](FutureTask& f) { f.succeed(); }},
      {"failure", [](FutureTask& f) { f.fail("x"); }},
  };
  for (const Case& c : cases) {
    auto f = host::make<FutureTask>();
    int failures = 0;
    f->failed()->connect(Function([&] { ++failures; }));
    c.first(*f);
    // Taken after the first completion, so the late attempt can be shown to leave the state as it
    // was.
    const int32_t state = f->state();
    try {
      f->fail("late");
      ADD_FAILURE() << c.what;
    } catch (const host::Error& e) {
      EXPECT_EQ(e.message(), "already completed") << c.what;
    }
    EXPECT_EQ(f->state(), state) << c.what;
    // The failed signal fires once for the case that fails first and not at all for the successes,
    // so the rejected call signals nothing.
    EXPECT_EQ(failures, state == Future::STATE_FAILED ? 1 : 0) << c.what;
  }
  auto f = host::make<FutureTask>();
  f->succeed();
  EXPECT_TRUE(f->result().isUndefined());
  EXPECT_TRUE(f->isSuccessful());
}

TEST(Future, SucceedAfterAndMonitoring) {
  auto plain = host::make<FutureTask>();
  plain->succeedAfter(Function([](double) {}), std::vector<Value>{1});
  EXPECT_TRUE(plain->isSuccessful());

  auto failing = host::make<FutureTask>();
  // The function completes the future itself, so succeedAfter must not try to succeed it again,
  // which would throw "already completed".
  failing->succeedAfter(Function([&] { failing->fail("inner"); }));
  EXPECT_TRUE(failing->isFailure());
  EXPECT_EQ(failing->result().toString(), "inner");

  auto throwing = host::make<FutureTask>();
  throwing->monitor(Function([] { throw host::ArgumentError("monitored"); }));
  EXPECT_EQ(errorText(throwing->result()), "ArgumentError: monitored");
  // Once complete, a monitored error is thrown on.
  EXPECT_THROW(throwing->monitor(Function([] { throw host::ArgumentError("again"); })),
               host::ArgumentError);

  auto cbFuture = host::make<FutureTask>();
  int calls = 0;
  // By default the wrapper drops calls once the future is complete; passing false lets them
  // through. Here active(1) and always(3) count, active(2) does not, which makes 2.
  Function active = cbFuture->monitoredCallback(Function([&](const Value&) { ++calls; }));
  Function always = cbFuture->monitoredCallback(Function([&](const Value&) { ++calls; }), false);
  active(1);
  cbFuture->succeed(1);
  active(2);
  always(3);
  EXPECT_EQ(calls, 2);
}

TEST(Future, SignalsAreLazyAndListenerErrorsDoNotStopTheCompletion) {
  bool completedCalled = false;
  auto f = host::make<FutureTask>(Function([&](Future*) { completedCalled = true; }));
  f->succeeded()->connect(Function([] { throw host::Error("listener"); }));
  // The listener's error reaches the caller of succeed, but only after the completion function
  // given to the constructor has run.
  EXPECT_THROW(f->succeed(1), host::Error);
  EXPECT_TRUE(completedCalled);
  int late = 0;
  f->succeeded()->connect(Function([&] { ++late; }));  // no replay
  EXPECT_EQ(late, 0);
}

}  // namespace
