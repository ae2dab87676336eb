#include <gtest/gtest.h>

#include "com/quillmoth/utils/FrameTickManager.h"
#include "host/runtime/RunLoop.h"
#include "host/utils/TimerFunctions.h"
#include "support/VirtualClock.h"

namespace {

using com::quillmoth::utils::FrameTickManager;
using host::utils::getTimer;

// Frames of 10 ms, so the scheduler's host timer ticks every 10 ms as it
// would on a device; its steps fall on multiples of 30 ms from its start.
struct Scheduler : ::testing::Test {
  Scheduler() { ticks->init(30); }
  testsupport::VirtualClock clock{100};
  host::Ref<FrameTickManager> ticks = host::make<FrameTickManager>();

  // One frame of `ms` in which the host timer ticks once.
  void stall(double ms) {
    host::runtime::RunLoop::setFrameRate(1000 / ms);
    clock.step();
    host::runtime::RunLoop::setFrameRate(100);
  }
};

TEST_F(Scheduler, ShortDelaysBecomeTwentyAndRunEveryStep) {
  int once = 0, every = 0;
  host::Function timeout([&] { ++once; });
  host::Function interval([&] { ++every; });
  ticks->doTimeout(timeout, 5);
  ticks->doInterval(interval, 5);
  clock.advanceTo(20);
  EXPECT_EQ(once + every, 0);
  clock.advanceTo(30);  // the first step
  EXPECT_EQ(once, 1);
  EXPECT_EQ(every, 1);
  clock.advanceTo(300);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(every, 10);
  EXPECT_EQ(ticks->queueLength(), 1u);
}

TEST_F(Scheduler, IntervalRunsOncePerMultipleOfItsDelay) {
  clock.advanceTo(1000);
  std::vector<int32_t> runs;
  ticks->doInterval(host::Function([&] { runs.push_back(getTimer()); }), 100);
  clock.advanceTo(1400);
  // Steps fall at 1110, 1200, 1320 (the first at or after each multiple).
  EXPECT_EQ(runs, (std::vector<int32_t>{1110, 1200, 1320}));
}

TEST_F(Scheduler, ArgumentsReachTheCallback) {
  std::string got;
  ticks->doTimeout(host::Function([&](std::string a, int b) { got = a + std::to_string(b); }), 40,
                   {host::Value("x"), host::Value(7)});
  clock.advanceTo(100);
  EXPECT_EQ(got, "x7");
}

TEST_F(Scheduler, AStallIsCaughtUpStepByStepNotInOneBurstPerEntry) {
  clock.advanceTo(1000);
  int runs = 0, fast = 0;
  ticks->doInterval(host::Function([&] { ++runs; }), 100);
  ticks->doInterval(host::Function([&] { ++fast; }), 20);
  stall(1000);  // clock 2000: the steps 1020 ... 1980 run in this one tick
  EXPECT_EQ(getTimer(), 2000);
  EXPECT_EQ(fast, 33);  // one run per step caught up
  EXPECT_EQ(runs, 9);   // 1100 ... 1900, each once
  clock.advanceTo(2010);
  EXPECT_EQ(fast, 34);
  EXPECT_EQ(runs, 10);
}

TEST_F(Scheduler, CallbacksMayClearAndRegisterWhileRunning) {
  int self = 0, victim = 0, again = 0;
  host::Function clearsItself;
  clearsItself = host::Function([&] {
    ++self;
    ticks->clearDoTime(clearsItself);
  });
  host::Function cleared([&] { ++victim; });
  host::Function clearsOther([&] { ticks->clearDoTime(cleared); });
  host::Function reregisters;
  reregisters = host::Function([&] {
    ++again;
    ticks->doTimeout(reregisters, 0);  // waits for the next step, never loops
  });
  ticks->doInterval(clearsItself, 20);
  ticks->doInterval(clearsOther, 20);
  ticks->doInterval(cleared, 20);
  ticks->doTimeout(reregisters, 0);
  clock.advanceTo(150);  // five steps
  EXPECT_EQ(self, 1);
  EXPECT_EQ(victim, 0);
  EXPECT_EQ(again, 5);
}

TEST_F(Scheduler, RegisteringAgainReplacesAndClearingAnUnknownFunctionDoesNothing) {
  int runs = 0;
  host::Function f([&] { ++runs; });
  ticks->doInterval(f, 100);
  ticks->doTimeout(f, 100);
  EXPECT_EQ(ticks->queueLength(), 1u);
  ticks->clearDoTime(host::Function([] {}));
  EXPECT_EQ(ticks->queueLength(), 1u);
  clock.advanceTo(400);
  EXPECT_EQ(runs, 1);  // the timeout replaced the interval
  EXPECT_EQ(ticks->queueLength(), 0u);
}

TEST(SchedulerInstance, FirstReadStartsTheSharedScheduler) {
  testsupport::VirtualClock clock{100};
  auto& shared = FrameTickManager::instance();
  EXPECT_EQ(&shared, &FrameTickManager::instance());
  shared.clearDoTime(host::Function([] {}));  // what the battle's lose path does
  int runs = 0;
  shared.doTimeout(host::Function([&] { ++runs; }), 20);
  clock.advanceTo(40);
  EXPECT_EQ(runs, 1);
  FrameTickManager::resetForTests();
}

}  // namespace
