/*
 * Drives the run loop frame by frame and checks when input handlers, timeouts, intervals, Timer
 * objects and enterFrame listeners run. The virtual-clock tests make the clock first, schedule
 * callbacks that count or append to a local log, step the clock, then compare, so one log shows
 * order, time and number of runs. At the default 30 frames a second, frames fall at 33.3, 66.7 and
 * 100 ms, and getTimer() drops the fraction, which gives the 33 and 66 in the logs. The last test
 * runs on the real clock and resets the shared loop itself.
 */
#include "host/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/events/Event.h"
#include "host/events/EventDispatcher.h"
#include "host/events/TimerEvent.h"
#include "host/utils/Timer.h"
#include "host/utils/TimerFunctions.h"
#include "support/VirtualClock.h"

namespace host {
namespace {

using runtime::RunLoop;
using testsupport::VirtualClock;
using utils::Timer;
using Log = std::vector<std::string>;

// Logs "<name>@<getTimer()>".
Function logAt(Log& log, std::string name) {
  // The log is captured by reference and must outlive the callback; the name is copied. getTimer()
  // is read when the callback runs, so the entry shows the frame's time and not the time of
  // scheduling.
  return Function([&log, name] { log.push_back(name + "@" + std::to_string(utils::getTimer())); });
}

TEST(RunLoopTest, VirtualClockAdvancesOneFramePeriodPerFrame) {
  VirtualClock clock;
  EXPECT_EQ(utils::getTimer(), 0);
  clock.step();
  EXPECT_EQ(utils::getTimer(), 33);
  EXPECT_NEAR(RunLoop::now(), 1000.0 / 30, 1e-9);
  // Frame 30 must land on 1000.0 exactly, not nearly. The rate change then applies from there on:
  // 3 frames of 1000/60 ms add 50 ms and give 1050.
  clock.step(29);
  EXPECT_EQ(RunLoop::now(), 1000.0);  // no drift: frames x period
  RunLoop::setFrameRate(60);
  clock.step(3);
  EXPECT_EQ(RunLoop::now(), 1050.0);
  EXPECT_EQ(RunLoop::frameCount(), 33u);
}

TEST(RunLoopTest, AFrameDeliversInputThenTimersThenEnterFrame) {
  VirtualClock clock;
  Log log;
  RunLoop::setInputHandler([&log] { log.push_back("input"); });
  auto listener = make<events::EventDispatcher>();
  // Registered before the timeout is set, yet logged after it: the phase of the frame decides the
  // order, not the order of registration.
  listener->addEventListener(events::Event::ENTER_FRAME, logAt(log, "enterFrame"));
  utils::setTimeout(logAt(log, "timeout"), 0);
  clock.step();
  EXPECT_EQ(log, (Log{"input", "timeout@33", "enterFrame@33"}));
}

TEST(RunLoopTest, RunningAFrameFromInsideAFrameIsRefused) {
  VirtualClock clock;
  // The nested runFrame() throws, and the error passes through the handler and out of step(). The
  // outer frame is still counted, so one more step makes two.
  RunLoop::setInputHandler([] { RunLoop::runFrame(); });
  EXPECT_THROW(clock.step(), Error);
  RunLoop::setInputHandler(nullptr);
  clock.step();  // the loop works on
  EXPECT_EQ(RunLoop::frameCount(), 2u);
}

TEST(RunLoopTest, TimeoutsRunOnceWithTheirArguments) {
  VirtualClock clock;
  Log log;
  const auto join = Function([&log](std::string a, double b) {
    log.push_back(a + std::to_string(static_cast<int>(b)) + "@" +
                  std::to_string(utils::getTimer()));
  });
  utils::setTimeout(join, 100, {Value("x"), Value(7)});
  utils::setTimeout(join, NAN, {Value("nan"), Value(0)});  // NaN counts as 0
  utils::setTimeout(join, -5, {Value("neg"), Value(0)});
  const uint32_t cleared = utils::setTimeout(join, 50, {Value("cleared"), Value(0)});
  utils::clearTimeout(cleared);
  // Frame 3 falls on 100 ms exactly and that already counts as due, hence x7@100. The delays NaN
  // and -5 act as 0 and run in the first frame, in the order they were set.
  clock.advanceTo(500);
  EXPECT_EQ(log, (Log{"nan0@33", "neg0@33", "x7@100"}));
}

TEST(RunLoopTest, IntervalsKeepTheirAveragePeriodAndFireAtMostOncePerFrame) {
  VirtualClock clock;
  int every50 = 0, every1 = 0, every0 = 0;
  utils::setInterval(Function([&every50] { ++every50; }), 50);
  const uint32_t fast = utils::setInterval(Function([&every1] { ++every1; }), 1);
  utils::setInterval(Function([&every0] { ++every0; }), 0);
  // Covers 30 frames. The 50 ms interval reaches 20 because each due time follows from the last
  // due time, not from the late run: due at 50 it runs at 66.7, and is next due at 100, not 116.7.
  // Counting from the run would give only 15. The 1 ms and 0 ms intervals are held to one run a
  // frame.
  clock.advanceTo(1000);
  EXPECT_EQ(every50, 20);
  EXPECT_EQ(every1, 30);
  EXPECT_EQ(every0, 30);
  utils::clearInterval(fast);
  clock.step(10);
  EXPECT_EQ(every1, 30);
  EXPECT_EQ(every0, 40);
}

TEST(RunLoopTest, ALateFrameRunsDueCallbacksInDueTimeOrder) {
  VirtualClock clock(1);  // one frame per second: everything below is due in the first
  Log log;
  auto timer = make<Timer>(300);
  // The scheduling order differs from the due order on purpose: a Timer, two timeouts and an
  // interval share one ordering by due time, and only equal times fall back to the order of
  // scheduling.
  timer->addEventListener(events::TimerEvent::TIMER, logAt(log, "timer300"));
  timer->start();
  utils::setTimeout(logAt(log, "b500"), 500);
  utils::setTimeout(logAt(log, "a500"), 500);  // the same due time: after b500
  utils::setTimeout(logAt(log, "t100"), 100);
  utils::setInterval(logAt(log, "i200"), 200);
  clock.step();
  EXPECT_EQ(log, (Log{"t100@1000", "i200@1000", "timer300@1000", "b500@1000", "a500@1000"}));
  log.clear();
  clock.step();  // the repeating ones once more, not five times
  EXPECT_EQ(log, (Log{"i200@2000", "timer300@2000"}));
  timer->stop();
}

TEST(RunLoopTest, TimerCountsTicksAndCompletes) {
  VirtualClock clock;
  Log log;
  auto timer = make<Timer>(100, 3);
  // The listener holds the timer weakly, since a strong reference would make the timer own itself
  // through its listener. The count is raised before the event goes out, so the first entry reads
  // "timer1r@100": type, count, r for running or s for stopped, time.
  timer->addEventListener(
      events::TimerEvent::TIMER, Function([&log, t = Weak<Timer>(timer)](events::TimerEvent* e) {
        log.push_back(e->type() + std::to_string(t.get()->currentCount()) +
                      (t.get()->running() ? "r" : "s") + "@" + std::to_string(utils::getTimer()));
      }));
  timer->addEventListener(events::TimerEvent::TIMER_COMPLETE,
                          Function([&log, t = Weak<Timer>(timer)](events::TimerEvent* e) {
                            log.push_back(e->type() + (t.get()->running() ? "r" : "s"));
                          }));
  EXPECT_FALSE(timer->running());
  timer->start();
  timer->start();  // running already: no second schedule
  clock.advanceTo(1000);
  // The timer still reports running during its third tick and has stopped by the time
  // TIMER_COMPLETE arrives, so the closing "s" of "timerCompletes" is the stopped flag.
  EXPECT_EQ(log, (Log{"timer1r@100", "timer2r@200", "timer3r@300", "timerCompletes"}));
  EXPECT_FALSE(timer->running());
  EXPECT_EQ(timer->currentCount(), 3);
  timer->reset();
  EXPECT_EQ(timer->currentCount(), 0);
  // A repeat count of 0 sets no limit.
  timer->setRepeatCount(0);
  log.clear();
  timer->start();
  clock.step(6);  // started at 1000: ticks at 1100 and 1200
  EXPECT_EQ(log, (Log{"timer1r@1100", "timer2r@1200"}));
  // Set at 1200, so the next tick is due at 1250 and runs in the frame at 1266.7. The count goes
  // on from 2 to 3.
  timer->setDelay(50);  // restarts from now
  clock.step(2);
  EXPECT_EQ(log.back(), "timer3r@1266");
  timer->setRepeatCount(3);  // reached: stops
  EXPECT_FALSE(timer->running());
  EXPECT_THROW(make<Timer>(-1), RangeError);
  EXPECT_THROW(make<Timer>(NAN), RangeError);
  // The refused value must leave the old delay of 50 in place.
  EXPECT_THROW(timer->setDelay(INFINITY), RangeError);
  EXPECT_EQ(timer->delay(), 50);
}

TEST(RunLoopTest, CallbacksClearedByAnEarlierOneInTheSameFrameDoNotRun) {
  VirtualClock clock;
  Log log;
  auto second = make<Timer>(100);
  uint32_t timeout = 0;
  auto first = make<Timer>(100);
  first->start();
  second->start();
  // All three callbacks are due at 100 ms, so this one cancels two that are already due in the
  // running frame. The timeout id is captured by reference because it is assigned only further
  // down. In the frame at 200 ms the same stop and clear are repeated on things already cancelled,
  // without effect.
  first->addEventListener(events::TimerEvent::TIMER, Function([&, s = Weak<Timer>(second)] {
                            log.push_back("first");
                            s.get()->stop();
                            utils::clearTimeout(timeout);
                          }));
  second->addEventListener(events::TimerEvent::TIMER, logAt(log, "second"));
  timeout = utils::setTimeout(logAt(log, "timeout"), 100);
  clock.advanceTo(100);
  EXPECT_EQ(log, (Log{"first"}));
  clock.advanceTo(200);
  EXPECT_EQ(log, (Log{"first", "first"}));
  first->stop();
}

TEST(RunLoopTest, RunningTimersStayAliveUntilStopped) {
  VirtualClock clock;
  int ticks = 0;
  Weak<Timer> watch;
  {
    auto timer = make<Timer>(10);
    // Only a weak reference leaves the block, so from there on the loop itself keeps the running
    // timer alive.
    watch = timer;
    timer->addEventListener(events::TimerEvent::TIMER, Function([&ticks, &watch] {
                              if (++ticks == 3) watch.get()->stop();
                            }));
    timer->start();
  }
  EXPECT_FALSE(watch.expired());
  // Five frames but three ticks: the third tick stops the timer from inside its own callback, and
  // the loop then lets go of it.
  clock.step(5);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(watch.expired());
}

TEST(RunLoopTest, AThrowingCallbackEndsTheFrameAndLeavesTheRestDue) {
  VirtualClock clock;
  Log log;
  utils::setTimeout(Function([] { throw Error("boom"); }), 10);
  utils::setTimeout(logAt(log, "after"), 20);
  // Both timeouts are due in this frame. The one that threw is used up, or the next step would
  // throw again; the other stays scheduled and runs a frame late, at 66.
  EXPECT_THROW(clock.step(), Error);
  EXPECT_TRUE(log.empty());
  clock.step();
  EXPECT_EQ(log, (Log{"after@66"}));
}

TEST(RunLoopTest, CallbacksScheduledDuringAFrameWaitForTheNext) {
  VirtualClock clock;
  Log log;
  // The inner timeout is due at once but still waits a frame. Otherwise a zero-delay callback that
  // sets itself again could keep a frame from ending.
  utils::setTimeout(Function([&log] {
                      log.push_back("outer");
                      utils::setTimeout(logAt(log, "inner"), 0);
                    }),
                    0);
  clock.step();
  EXPECT_EQ(log, (Log{"outer"}));
  clock.step();
  EXPECT_EQ(log, (Log{"outer", "inner@66"}));
}

// On the real clock, one-off callbacks that come due between two frames run then: a chain of
// 1 ms timeouts ends before the next frame instead of taking a frame a step. A repeating timer
// still runs at most once a frame.
TEST(RunLoopTest, OnTheRealClockOneOffCallbacksRunBetweenFrames) {
  // No VirtualClock here, so the test resets the static loop state before and after itself.
  RunLoop::resetForTests();
  RunLoop::setVirtualClock(false);
  RunLoop::setFrameRate(4);  // 250 ms between frames: room for the chain on a busy machine
  std::vector<uint64_t> chainFrames;
  // Captures itself by reference to schedule its next link, so it must stay in scope until run()
  // returns. The fifth link schedules nothing and ends the chain.
  std::function<void()> step = [&] {
    chainFrames.push_back(RunLoop::frameCount());
    if (chainFrames.size() < 5) utils::setTimeout(Function(step), 1);
  };
  int intervalRuns = 0;
  RunLoop::setInputHandler([&] {
    // The handler runs in each frame; the check keeps the second one from starting another chain.
    if (RunLoop::frameCount() == 1) {
      utils::setTimeout(Function(step), 1);
      utils::setInterval(Function([&intervalRuns] { ++intervalRuns; }), 1);
    }
  });
  RunLoop::run([] { return RunLoop::frameCount() < 2; });
  EXPECT_EQ(chainFrames, (std::vector<uint64_t>{1, 1, 1, 1, 1}));
  EXPECT_EQ(intervalRuns, 1);  // in the second frame only
  RunLoop::resetForTests();
}

}  // namespace
}  // namespace host
