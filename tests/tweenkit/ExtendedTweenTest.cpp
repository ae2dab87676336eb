// The extended tween: cycles, yoyo, time scale, durations, events, startAt
// and live end values.
#include <cmath>

#include <gmock/gmock.h>

#include "TweenTestSupport.h"
#include "com/tweenkit/ExtendedTween.h"
#include "com/tweenkit/core/SimpleTimeline.h"
#include "com/tweenkit/easing/Linear.h"
#include "com/tweenkit/events/TweenEvent.h"

namespace tweentest {
namespace {

using com::tweenkit::BasicTween;
using com::tweenkit::ExtendedTween;
using com::tweenkit::easing::Linear;
using com::tweenkit::events::TweenEvent;

// Each test gets its own target with x at 0, so under the linear ease the value of x is also the
// percentage of the cycle reached. One clock step is 0.25 s, and the expected values below rest on
// that.
class ExtendedTweenTest : public TweenTest {
 protected:
  // A linear tween of x from 0 to 100.
  host::Ref<ExtendedTween> linear(double duration, Vars extra) {
    // The options are completed in place, in the object the caller passed, so a call needs options
    // of its own; an x or ease already in them is replaced.
    extra->set("x", 100);
    extra->set("ease", Linear::easeNoneFunction());
    return ExtendedTween::to(target, duration, extra);
  }
  double x() const { return num(target, "x"); }
  // Shared by the tweens of one test. A test that makes a second tween sets x back first when it
  // needs a known start, because a tween starts from the value x has then.
  Vars target = V({{"x", 0}});
};

TEST_F(ExtendedTweenTest, RepeatDelayHoldsTheEndAndTheNextCycleFiresRepeatOnce) {
  auto tween = linear(1, V({{"repeat", 1},
                            {"repeatDelay", 0.5},
                            {"onRepeat", logger("repeat")},
                            {"onRepeatListener", logger("repeat event")}}));
  // Two cycles of 1 s with one delay between them, 2 × 1 + 0.5; no delay is counted after the last
  // cycle.
  EXPECT_EQ(tween->totalDuration(), 2.5);
  // 0.2 s into the delay: the first cycle has ended, so ratio and x hold their end values.
  tween->setTotalTime(1.2);
  EXPECT_EQ(tween->ratio, 1);
  EXPECT_EQ(x(), 100);
  EXPECT_TRUE(log.empty());  // the delay still belongs to the first cycle
  // The second cycle starts at 1 + 0.5, so this is 0.25 s into it. The jump renders at once,
  // without a clock step, and passing the boundary fires the callback and then the listener.
  tween->setTotalTime(1.75);
  EXPECT_DOUBLE_EQ(tween->currentTime(), 0.25);
  EXPECT_EQ(tween->_cyclesComplete, 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"repeat", "repeat event"}));
  // Still inside the second cycle, so moving on within it must not report the repeat again.
  tween->setTotalTime(2);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(ExtendedTweenTest, YoyoRunsOddCyclesBackAndEndsByTheParityOfRepeat) {
  struct Case {
    int repeat;
    double end;
  };
  // The last cycle runs back when repeat is odd: with 1 the order is forward, back and the end is
  // 0; with 2 it is forward, back, forward and the end is 100.
  for (const Case& c : {Case{1, 0}, Case{2, 100}, Case{3, 0}}) {
    target->set("x", 0);
    auto tween =
        linear(1, V({{"repeat", c.repeat}, {"yoyo", true}, {"onComplete", logger("end")}}));
    clock.step(5);  // 1.25 s: a quarter into the second cycle, running back
    EXPECT_EQ(x(), 100 - 25) << c.repeat;
    // The tween lasts repeat + 1 seconds, or 4 × repeat + 4 steps. With the 5 above this makes one
    // step more, so the tween is past its end and has been released.
    clock.step(4 * c.repeat);
    EXPECT_EQ(x(), c.end) << c.repeat;
    EXPECT_TRUE(tween->gc);
  }
  // One onComplete for each of the three tweens, however many cycles it ran.
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(ExtendedTweenTest, ATimeOnACycleBoundaryShowsTheEndOfTheCycleEndingThere) {
  struct Case {
    bool yoyo;
    double time;
    double x;
    uint32_t cycles;
  };
  // Time 2 without yoyo counts one finished cycle, not two: the boundary belongs to the second
  // cycle, shown at its end of 100. With yoyo that second cycle ran back, so its end is the start
  // value of 50.
  const Case cases[] = {{false, 1, 100, 0},
                        {false, 2, 100, 1},
                        {true, 1, 100, 0},
                        {true, 2, 50, 1},
                        {true, 3, 100, 2}};
  for (const Case& c : cases) {
    // The start is 50 and not 0, so a backward cycle that ended on 0 instead of the start value
    // would show.
    target->set("x", 50);
    auto tween = linear(1, V({{"repeat", 3}, {"yoyo", c.yoyo}}));
    tween->setTotalTime(c.time);
    EXPECT_EQ(x(), c.x) << c.yoyo << " " << c.time;
    EXPECT_EQ(tween->_cyclesComplete, c.cycles) << c.yoyo << " " << c.time;
    // The next case sets and tweens the same x, so this unfinished tween must stop writing it.
    tween->kill();
  }
}

TEST_F(ExtendedTweenTest, EndlessYoyoRestsOnTheStartAndStartsAgainAfterEachBackwardCycle) {
  auto tween = linear(0.5, V({{"repeat", -1},
                              {"yoyo", true},
                              {"repeatDelay", 0.25},
                              {"onStart", logger("start")},
                              {"onStartListener", logger("event")}}));
  // With repeat at -1 there is no sum of cycles to report; the total is this fixed number instead.
  EXPECT_EQ(tween->totalDuration(), 999999999999);
  std::vector<double> xs;
  for (int i = 0; i < 9; ++i) {
    clock.step();
    xs.push_back(x());
  }
  // Cycles of 0.75 s: forward 0.5 and a rest at 100, back 0.5 and a rest at 0.
  EXPECT_THAT(xs, testing::Pointwise(testing::DoubleNear(1e-9),
                                     std::vector<double>{50, 100, 100, 50, 0, 0, 50, 100, 100}));
  // The first start comes with the first frame, the second when the cycle after the backward one
  // begins at 1.5 s. The forward-to-back turn at 0.75 s sends none, and the callback comes before
  // the listener both times.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "event", "start", "event"}));
  EXPECT_FALSE(tween->gc);
}

TEST_F(ExtendedTweenTest, TimeScaleKeepsThePositionAndZeroBecomesATinySpeed) {
  auto tween = linear(2, V());
  clock.step(2);  // 0.5 s
  // A quarter of the way through the 2 s. Changing the speed must not move the playhead, so x
  // still reads 25 right after the write.
  tween->setTimeScale(2);
  EXPECT_EQ(x(), 25);
  clock.step();
  EXPECT_EQ(x(), 50);  // 0.5 + 2 × 0.25
  tween->setTimeScale(0);
  EXPECT_EQ(tween->timeScale(), 0.0001);
  // One second at this speed moves the tween 0.0001 s, which is 0.005 of x, so 50 is compared with
  // a margin of 0.01.
  clock.step(4);
  EXPECT_NEAR(x(), 50, 0.01);
}

TEST_F(ExtendedTweenTest, TotalDurationWritesSetTheCycleLengthUnlessEndless) {
  auto tween = linear(1, V({{"repeat", 2}, {"repeatDelay", 1}}));
  // The delays keep their length and the cycles share the rest: (11 - 2 × 1) / 3 = 3.
  tween->setTotalDuration(11);
  EXPECT_EQ(tween->duration(), 3);
  EXPECT_EQ(tween->totalDuration(), 11);
  auto endless = linear(1, V({{"repeat", -1}}));
  // An endless tween has no number of cycles to divide by, so the write leaves its duration at 1.
  endless->setTotalDuration(11);
  EXPECT_EQ(endless->duration(), 1);
  // With a single cycle left no delay counts any more, and the total equals the duration set
  // above.
  tween->setRepeat(0);
  EXPECT_EQ(tween->totalDuration(), 3);
}

TEST_F(ExtendedTweenTest, ZeroDurationWithACompletionListenerSendsChangeThenCompleteOnce) {
  // The listeners have to come through the options: a tween without length renders while it is
  // being made, and one added afterwards would miss both events. The log is therefore checked
  // before any clock step.
  auto tween = ExtendedTween::to(target, 0,
                                 V({{"x", 5},
                                    {"onCompleteListener", logger("complete")},
                                    {"onUpdateListener", logger("change")}}));
  EXPECT_EQ(log, (std::vector<std::string>{"change", "complete"}));
  clock.step(3);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(ExtendedTweenTest, EventsComeInOrderAfterTheirCallbacks) {
  auto tween = linear(0.5, V({{"repeat", 1},
                              {"onStart", logger("onStart")},
                              {"onRepeat", logger("onRepeat")},
                              {"onComplete", logger("onComplete")}}));
  const char* types[] = {"init", "start", "repeat", "complete"};
  // Adding listeners after construction is early enough here, since a tween with a duration sends
  // even init only in its first frame.
  for (const char* type : types) tween->addEventListener(type, logger(type));
  clock.step(4);
  EXPECT_EQ(log, (std::vector<std::string>{"init", "onStart", "start", "onRepeat", "repeat",
                                           "onComplete", "complete"}));

  log.clear();
  // The second half covers a tween ended by hand: complete() at a quarter of the way sends the
  // event once and puts x on 100 without waiting for a frame.
  auto running = linear(1, V({{"onCompleteListener", logger("complete")}}));
  clock.step();
  running->complete();
  EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
  EXPECT_EQ(x(), 100);
}

TEST_F(ExtendedTweenTest, ChangeEventsStopAfterInvalidateUnlessTheOptionsNameAListener) {
  auto tween = linear(2, V());
  tween->addEventListener(TweenEvent::UPDATE, logger("change"));
  clock.step();
  EXPECT_EQ(log.size(), 1u);
  // Invalidating stops the change events though the listener stays registered, so hasEventListener
  // does not tell whether events are still being sent.
  tween->invalidate();
  clock.step();
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(tween->hasEventListener(TweenEvent::UPDATE));

  // A listener named in the options is different: change events are still sent after the tween is
  // invalidated.
  auto withOption = linear(2, V({{"onUpdateListener", logger("option")}}));
  withOption->invalidate();
  clock.step();
  EXPECT_EQ(log.back(), "option");
}

TEST_F(ExtendedTweenTest, UpdateToHalfwayContinuesWithoutAJump) {
  auto tween = linear(1, V());
  clock.step(2);
  EXPECT_EQ(x(), 50);
  tween->updateTo(V({{"x", 200}}));
  EXPECT_EQ(x(), 50);
  // The record is rebuilt so that its line passes through the current point: start -100 and change
  // 300 give 50 at half time and 200 at the end. The next quarter then reads -100 + 0.75 × 300 =
  // 125.
  EXPECT_EQ(tween->cachedPT1->start + 0.5 * tween->cachedPT1->change, 50);
  clock.step();
  EXPECT_EQ(x(), 125);
  clock.step();
  EXPECT_EQ(x(), 200);

  // With resetDuration the tween starts over from where the target stands.
  target->set("x", 0);
  auto again = linear(1, V());
  clock.step(2);
  // The tween gets its full second again from x = 50, so it ends four steps from here and not two;
  // three steps later it must still be alive.
  again->setDestination("x", 10, false);
  clock.step();
  EXPECT_EQ(x(), 50 + (10 - 50) * 0.25);
  clock.step(2);
  EXPECT_FALSE(again->gc);
  clock.step();
  EXPECT_EQ(x(), 10);
  EXPECT_TRUE(again->gc);
}

TEST_F(ExtendedTweenTest, StartAtIsAppliedAtTheFirstRenderOrAtOnceWhenRenderingImmediately) {
  auto sprite = V({{"alpha", 1}});
  // The end equals the current alpha, so without startAt nothing would move. Values between 0 and
  // 1 after the first frame show that the 0 was applied before the tween read its start.
  ExtendedTween::to(sprite, 1, V({{"alpha", 1}, {"startAt", V({{"alpha", 0}})}}));
  EXPECT_EQ(num(sprite, "alpha"), 1);
  clock.step();
  EXPECT_GT(num(sprite, "alpha"), 0);
  EXPECT_LT(num(sprite, "alpha"), 1);

  auto other = V({{"alpha", 1}});
  auto fromVars = V({{"alpha", 0}, {"immediateRender", true}});
  auto toVars = V({{"alpha", 0.5}});
  // Both option objects are changed: fromVars becomes the startAt of toVars and receives overwrite
  // 0, so that setting the start values takes nothing from other tweens. Its immediateRender makes
  // the 0 visible before the first frame.
  ExtendedTween::fromTo(other, 1, fromVars, toVars);
  EXPECT_EQ(num(other, "alpha"), 0);
  EXPECT_EQ(toVars->get("startAt"), host::Value(fromVars));
  EXPECT_EQ(fromVars->get("overwrite").toNumber(), 0);
}

TEST_F(ExtendedTweenTest, ProgressAccessorsCountCyclesAndTheWholeTween) {
  auto tween = linear(1, V({{"repeat", 1}, {"repeatDelay", 1}}));
  tween->setTotalProgress(0.5);  // 1.5 of 3: inside the delay
  EXPECT_EQ(x(), 100);
  EXPECT_EQ(tween->totalProgress(), 0.5);
  // The second cycle starts at 1 + 1 = 2, so this is a quarter into it.
  tween->setTotalTime(2.25);
  EXPECT_EQ(tween->currentProgress(), 0.25);
  tween->setCurrentProgress(0.5);  // repeat delays are not counted
  EXPECT_EQ(tween->totalTime(), 0.5 + 1);
  // The write above landed at 1.5, in the delay of the first cycle, so the playhead goes back into
  // the second cycle before the next accessor is tried.
  tween->setTotalTime(2.25);
  // Unlike currentProgress, currentTime counts the delay of the finished cycle, which gives 2.75.
  tween->setCurrentTime(0.75);
  EXPECT_EQ(tween->totalTime(), 0.75 + 1 * (1 + 1));
}

}  // namespace
}  // namespace tweentest
