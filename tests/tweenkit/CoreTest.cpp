// The time base: ticker start, root timelines, render order, pause, restart,
// reverse, complete and the purge of the per-target lists.
#include <cmath>

#include "TweenTestSupport.h"
#include "com/tweenkit/core/SimpleTimeline.h"
#include "com/tweenkit/easing/Linear.h"
#include "com/tweenkit/events/TweenEvent.h"

namespace tweentest {
namespace {

using com::tweenkit::BasicTween;
using com::tweenkit::core::SimpleTimeline;
using com::tweenkit::core::TweenCore;
using com::tweenkit::easing::Linear;
using com::tweenkit::events::TweenEvent;

using CoreTest = TweenTest;

// Nothing of the time base exists until a tween is made: the frame count is NaN and both roots are
// null, even while the clock moves on.
TEST_F(CoreTest, FirstTweenStartsTheTickerWithTwoParentlessRoots) {
  EXPECT_TRUE(std::isnan(BasicTween::rootFrame()));
  EXPECT_EQ(BasicTween::rootTimeline(), nullptr);
  clock.step(3);  // the clock reads 750 ms when the ticker starts

  auto tween = BasicTween::to(V(), 1, V({{"x", 1}, {"delay", 0.5}}));
  EXPECT_EQ(BasicTween::rootFrame(), 0);
  SimpleTimeline* seconds = BasicTween::rootTimeline();
  SimpleTimeline* frames = BasicTween::rootFramesTimeline();
  ASSERT_NE(seconds, nullptr);
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(seconds->timelinePointer(), nullptr);
  EXPECT_EQ(frames->timelinePointer(), nullptr);
  EXPECT_TRUE(seconds->autoRemoveChildren && frames->autoRemoveChildren);
  // The seconds root starts at the clock's current reading, so its own time begins at 0. The
  // frames root counts from frame 0 whatever the clock says.
  EXPECT_EQ(seconds->cachedStartTime, 750 * 0.001);
  EXPECT_EQ(frames->cachedStartTime, 0);
  EXPECT_EQ(tween->timelinePointer(), seconds);
  EXPECT_EQ(tween->cachedStartTime, 0 + 0.5);  // the root's time is 0 until its first render
}

// Each of the four inactive cases changes one condition of the first, so a single one is enough to
// keep the object from being active at once.
TEST_F(CoreTest, ActiveAtConstructionOnlyWithoutDurationDelayOrImmediateRenderFalse) {
  struct Case {
    double duration;
    Vars vars;
    bool active;
  };
  const Case cases[] = {
      {0, V(), true},
      {0, V({{"immediateRender", false}}), false},
      {0, V({{"immediateRender", 0}}), false},  // loosely equal to false
      {0, V({{"delay", 1}}), false},
      {1, V(), false},
  };
  for (const Case& c : cases) {
    auto core = host::make<TweenCore>(c.duration, c.vars);
    EXPECT_EQ(core->active, c.active) << c.duration;
  }
}

// A null map is replaced by an empty one, so vars can be read without a null check. NaN in
// _pauseTime stands for not being paused.
TEST_F(CoreTest, NullOptionsGiveAnEmptyMapDelayZeroAndScaleOne) {
  auto core = host::make<TweenCore>(2, nullptr);
  ASSERT_TRUE(core->vars);
  EXPECT_EQ(core->vars->size(), 0u);
  EXPECT_EQ(core->delay(), 0);
  EXPECT_EQ(core->cachedTimeScale, 1);
  EXPECT_TRUE(std::isnan(core->_pauseTime));
  EXPECT_EQ(core->_rawPrevTime, -1);
}

// Killing a sibling from a callback must take effect within the same frame, while the walk over
// the tweens is still going on.
TEST_F(CoreTest, NewestRendersFirstAndAKillFromACallbackStopsALaterSibling) {
  auto a = V({{"x", 0}});
  auto b = V({{"x", 0}});
  auto older = BasicTween::to(a, 1, V({{"x", 10}, {"onUpdate", logger("older")}}));
  auto newer = BasicTween::to(b, 1, V({{"x", 10}, {"onUpdate", logger("newer")}}));
  clock.step();
  EXPECT_EQ(log, (std::vector<std::string>{"newer", "older"}));

  log.clear();
  auto c = V({{"x", 0}});
  // Made last, so it renders first: it kills the oldest tween before the walk gets there, and then
  // newer logs as usual.
  auto killer =
      BasicTween::to(c, 1, V({{"x", 10}, {"onUpdate", host::Function([&] { older->kill(); })}}));
  clock.step();
  EXPECT_EQ(log, (std::vector<std::string>{"newer"}));  // the older one was not rendered
  EXPECT_TRUE(older->gc);
  EXPECT_EQ(num(a, "x"), older->ratio * 10);  // left where the first frame put it
}

// With useFrames and a linear ease, x equals the number of frames played, so the start time and
// the position can be checked with whole numbers.
TEST_F(CoreTest, PauseFreezesAndResumeShiftsTheStartByThePausedSpan) {
  auto target = V({{"x", 0}});
  auto tween = BasicTween::to(
      target, 10, V({{"x", 10}, {"useFrames", true}, {"ease", Linear::easeNoneFunction()}}));
  clock.step(2);
  EXPECT_EQ(num(target, "x"), 2);
  tween->pause();
  // _pauseTime holds the parent's time at the moment of the pause, here frame 2.
  EXPECT_EQ(tween->_pauseTime, 2);
  clock.step(3);
  EXPECT_EQ(num(target, "x"), 2);
  tween->resume();
  // Paused at frame 2 and resumed at frame 5, the start moves from 0 to 3. At frame 6 the tween's
  // own time is then 6 - 3 = 3, so x goes on from 2 to 3 without a jump.
  EXPECT_EQ(tween->cachedStartTime, 0 + 3);
  EXPECT_TRUE(std::isnan(tween->_pauseTime));
  clock.step();
  EXPECT_EQ(num(target, "x"), 3);

  // Resuming a tween that was never paused changes nothing, but re-enables it.
  tween->kill();
  const double start = tween->cachedStartTime;
  // _pauseTime is NaN here, so shifting the start by a span computed from it would turn the start
  // into NaN. resume must skip the shift, yet still enable the tween and link it to its timeline
  // again.
  tween->resume();
  EXPECT_FALSE(tween->gc);
  EXPECT_EQ(tween->cachedStartTime, start);
  EXPECT_FALSE(tween->cachedOrphan);
}

// Passing true to restart puts the delay in front of the run again. The rewind to 0 happens at
// once and must not log anything.
TEST_F(CoreTest, RestartWithDelayWaitsAgainWithoutCallbacks) {
  auto target = V({{"x", 0}});
  auto tween = BasicTween::to(target, 1,
                              V({{"x", 100},
                                 {"delay", 0.5},
                                 {"ease", Linear::easeNoneFunction()},
                                 {"onStart", logger("start")},
                                 {"onComplete", logger("complete")}}));
  clock.step(6);  // 1.5 s: the end
  EXPECT_EQ(log, (std::vector<std::string>{"start", "complete"}));
  EXPECT_TRUE(tween->gc);

  log.clear();
  tween->restart(true);
  EXPECT_FALSE(tween->gc);
  // The new start is the current time, 1.5 s, plus the delay.
  EXPECT_EQ(tween->cachedStartTime, 1.5 + 0.5);
  EXPECT_EQ(num(target, "x"), 0);
  EXPECT_TRUE(log.empty());
  clock.step(2);  // still in the delay
  EXPECT_EQ(num(target, "x"), 0);
  // The clock now reads 2.25 s, a quarter of a second into the second run, and onStart fires
  // again.
  clock.step();
  EXPECT_EQ(num(target, "x"), 25);
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
}

// Turning round at frame 3 must not move the tween: it still stands at 3 and then counts down 2,
// 1, 0. Reaching 0 finishes it like a normal end, but with onReverseComplete in place of
// onComplete.
TEST_F(CoreTest, ReversedKeepsThePositionAndEndsWithReverseComplete) {
  auto target = V({{"x", 0}});
  auto tween = BasicTween::to(target, 10,
                              V({{"x", 10},
                                 {"useFrames", true},
                                 {"ease", Linear::easeNoneFunction()},
                                 {"onComplete", logger("complete")},
                                 {"onReverseComplete", logger("reverseComplete")}}));
  clock.step(3);
  tween->setReversed(true);
  EXPECT_EQ(tween->totalTime(), 3);
  clock.step();
  EXPECT_EQ(num(target, "x"), 2);
  clock.step(2);
  EXPECT_EQ(num(target, "x"), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"reverseComplete"}));
  EXPECT_TRUE(tween->gc);
}

// complete does all its work inside the call: the end value, the callback and the unlinking need
// no further frame. The root's child list is empty afterwards, and ten more steps, well past the
// planned 2 s, must not fire the callback again.
TEST_F(CoreTest, CompleteRendersTheEndFiresOnceAndUnlinksFromTheRoot) {
  auto target = V({{"x", 0}});
  auto tween = BasicTween::to(target, 2, V({{"x", 8}, {"onComplete", logger("complete")}}));
  clock.step();
  tween->complete();
  EXPECT_EQ(num(target, "x"), 8);
  EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
  EXPECT_TRUE(tween->gc);
  EXPECT_TRUE(tween->cachedOrphan);
  EXPECT_EQ(BasicTween::rootTimeline()->_firstChild, nullptr);
  clock.step(10);
  EXPECT_EQ(log.size(), 1u);
}

// A tween made inside a callback starts at the root's current time but has to wait for its first
// render. Newer tweens come before older ones in the walk, so its place has already been passed.
TEST_F(CoreTest, ATweenMadeDuringTheWalkIsFirstRenderedOnTheNextFrame) {
  auto target = V({{"x", 0}});
  host::Ref<BasicTween> made;
  auto parent = BasicTween::to(
      V({{"y", 0}}), 5,
      V({{"y", 1}, {"onUpdate", host::Function([&] {
                      // onUpdate runs in each frame; without this guard the second frame would
                      // make another tween and replace the one being checked.
                      if (made) return;
                      made = BasicTween::to(target, 1, V({{"x", 1}, {"onUpdate", logger("made")}}));
                    })}}));
  clock.step();
  ASSERT_TRUE(made);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(made->cachedStartTime, 0.25);  // the root's time of this frame
  clock.step();
  EXPECT_EQ(log, (std::vector<std::string>{"made"}));
}

TEST_F(CoreTest, PurgeDropsDisabledTweensOnlyOnEverySixtiethFrame) {
  auto target = V({{"x", 0}});
  auto tween = BasicTween::to(target, 1, V({{"x", 1}, {"useFrames", true}}));
  // From here the test holds no reference, so the finished tween appears in the list only because
  // the library still keeps it.
  tween = nullptr;
  clock.step(2);
  // The purge goes by the frame count, not by when a tween ends: 2 + 57 is frame 59, still listed,
  // and one more step makes 60. The second tween ends early in the next round and likewise stays
  // until frame 120.
  EXPECT_EQ(BasicTween::masterListOf(target).size(), 1u);  // completed, still listed
  clock.step(57);
  EXPECT_EQ(BasicTween::masterListOf(target).size(), 1u);  // frame 59
  clock.step();
  EXPECT_TRUE(BasicTween::masterListOf(target).empty());  // frame 60

  auto later = BasicTween::to(target, 1, V({{"x", 2}, {"useFrames", true}}));
  clock.step(59);
  EXPECT_EQ(BasicTween::masterListOf(target).size(), 1u);  // frame 119
  clock.step();
  EXPECT_TRUE(BasicTween::masterListOf(target).empty());  // frame 120
}

// The purge closes the per-target lists up: every target left keeps its own tweens.
TEST_F(CoreTest, PurgeKeepsEachRemainingTargetWithItsOwnTweens) {
  std::vector<host::Value> targets;
  std::vector<host::Ref<BasicTween>> longOnes;
  for (int i = 0; i < 100; ++i) {
    targets.push_back(V({{"x", 0}}));
    // Every third target gets a tween that outlives the purge, 34 of the 100, so the entries to be
    // removed lie between those that must stay.
    const int frames = i % 3 == 0 ? 1000 : 1;
    auto tween = BasicTween::to(targets.back(), frames, V({{"x", i}, {"useFrames", true}}));
    if (frames > 1) longOnes.push_back(tween);
  }
  clock.step(60);
  size_t kept = 0;
  for (int i = 0; i < 100; ++i) {
    const auto list = BasicTween::masterListOf(targets[size_t(i)]);
    if (i % 3 != 0) {
      EXPECT_TRUE(list.empty()) << i;
      continue;
    }
    ASSERT_EQ(list.size(), 1u) << i;
    // longOnes was filled in the order of the targets, so counting kept upwards pairs each
    // surviving target with the tween made for it. A list that moved to the wrong target would
    // show here.
    EXPECT_EQ(list[0], longOnes[kept++]) << i;
  }
  // A new target after the closing up gets a list of its own.
  auto newcomer = V({{"x", 0}});
  auto another = BasicTween::to(newcomer, 1000, V({{"x", 5}, {"useFrames", true}}));
  EXPECT_EQ(BasicTween::masterListOf(newcomer), std::vector<host::Ref<BasicTween>>{another});
  // Target 99 is a multiple of three and so the last survivor. Adding the newcomer must not
  // disturb its list.
  EXPECT_EQ(BasicTween::masterListOf(targets[99]),
            std::vector<host::Ref<BasicTween>>{longOnes.back()});
}

// The arguments are time, start, change and duration: 10 + 20 * 0.5 / 2 = 15, the same for all
// four names and for the function object.
TEST_F(CoreTest, LinearEasesAreOneFunctionAndEventNamesAreTheirOwn) {
  for (auto ease : {&Linear::easeNone, &Linear::easeIn, &Linear::easeOut, &Linear::easeInOut}) {
    EXPECT_EQ(ease(0.5, 10, 20, 2), 15);
  }
  EXPECT_EQ(Linear::easeNoneFunction().call({0.5, 10, 20, 2}).toNumber(), 15);
  EXPECT_EQ(TweenEvent::UPDATE, "change");
  auto event = host::make<TweenEvent>(std::string(TweenEvent::REPEAT), true, true);
  auto copy = event->clone();
  // The copy has to be a separate object that keeps the type and both flags, and it must still be
  // a TweenEvent rather than a plain event.
  EXPECT_NE(copy, event);
  EXPECT_EQ(copy->type(), "repeat");
  EXPECT_TRUE(copy->bubbles() && copy->cancelable());
  EXPECT_TRUE(host::refCast<TweenEvent>(copy));
}

}  // namespace
}  // namespace tweentest
