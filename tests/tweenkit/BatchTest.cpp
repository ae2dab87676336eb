// Batches, queries and global control of the extended tween.
#include "TweenTestSupport.h"
#include "com/tweenkit/ExtendedTween.h"
#include "com/tweenkit/core/SimpleTimeline.h"
#include "com/tweenkit/easing/Linear.h"
#include "host/display/Shape.h"
#include "host/display/Sprite.h"

namespace tweentest {
namespace {

using com::tweenkit::BasicTween;
using com::tweenkit::ExtendedTween;
using com::tweenkit::easing::Linear;

using BatchTest = TweenTest;

// A clock step is 0.25 s throughout, so the three delays and the 0.5 s duration fix in which frame
// each callback falls.
TEST_F(BatchTest, AllToStaggersDelaysAndCallsTheBatchCallbackOnce) {
  struct Case {
    double stagger;
    std::vector<double> delays;
    size_t carrier;
  };
  // Tween i gets the map's delay of 1 plus i times the stagger, so -0.5 gives 1, 0.5 and 0. The
  // carrier is the index of the tween that takes on the batch callback: the last one for a
  // positive stagger, the first for a negative one because it then ends last, and also the first
  // when all delays are equal.
  const Case cases[] = {{0.5, {1, 1.5, 2}, 2}, {0, {1, 1, 1}, 0}, {-0.5, {1, 0.5, 0}, 0}};
  for (const Case& c : cases) {
    com::tweenkit::resetForTests();
    log.clear();
    const std::vector<host::Value> targets = {V({{"x", 0}}), V({{"x", 0}}), V({{"x", 0}})};
    auto vars = V({{"x", 1},
                   {"delay", 1},
                   {"onComplete", loggerWithArgument("each")},
                   {"onCompleteParams", host::Array::of({"p"})}});
    auto tweens = ExtendedTween::allTo(targets, 0.5, vars, c.stagger, logger("all"));
    ASSERT_EQ(tweens.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(tweens[i]->delay(), c.delays[i]) << c.stagger;
      // Each tween must own a copy of the map, since the delays differ and one copy has its
      // onComplete replaced.
      EXPECT_NE(tweens[i]->vars, vars);
    }
    // Only the carrier's onComplete is swapped for a function that runs both callbacks, so it no
    // longer equals the caller's.
    EXPECT_FALSE(
        host::strictEquals(tweens[c.carrier]->vars->get("onComplete"), vars->get("onComplete")));
    EXPECT_EQ(vars->get("delay").toNumber(), 1);  // the caller's map is left as it was
    // Twelve steps are 3 s, past the latest end of any case: delay 2 plus duration 0.5.
    clock.step(12);
    // The carrier calls its own callback first, then the batch's.
    EXPECT_EQ(std::count(log.begin(), log.end(), "all"), 1) << c.stagger;
    // Three entries with the argument show that the carrier still passes onCompleteParams to its
    // own callback after the swap.
    EXPECT_EQ(std::count(log.begin(), log.end(), "each:p"), 3) << c.stagger;
    if (c.stagger > 0) {
      EXPECT_EQ(log, (std::vector<std::string>{"each:p", "each:p", "each:p", "all"}));
    }
  }
  EXPECT_TRUE(ExtendedTween::allTo({}, 1, V(), 0, logger("never")).empty());
}

// The per-target master list keeps finished tweens until a purge, while the queries leave them
// out. isTweening is stricter than getTweensOf: it also ignores a tween that is still waiting out
// its delay.
TEST_F(BatchTest, QueriesSeeLiveTweensNewestFirstAndNothingInADelay) {
  auto target = V({{"x", 0}});
  // overwrite 0 lets this tween and the next one live side by side on the same target.
  auto running = ExtendedTween::to(target, 1, V({{"x", 1}, {"overwrite", 0}}));
  EXPECT_TRUE(ExtendedTween::isTweening(target));  // made this frame, not rendered yet
  auto waiting = ExtendedTween::to(target, 1, V({{"x", 1}, {"delay", 2}, {"overwrite", 0}}));
  EXPECT_EQ(ExtendedTween::getTweensOf(target),
            (std::vector<host::Ref<BasicTween>>{waiting, running}));

  auto delayedOnly = V({{"x", 0}});
  ExtendedTween::to(delayedOnly, 1, V({{"x", 1}, {"delay", 1}}));
  clock.step();
  EXPECT_FALSE(ExtendedTween::isTweening(delayedOnly));
  // Five steps in all make 1.25 s, past the delay of 1 s, so the same tween now counts as
  // tweening.
  clock.step(4);
  EXPECT_TRUE(ExtendedTween::isTweening(delayedOnly));

  clock.step(4);  // running is done, not yet purged
  // This is frame 9 at 2.25 s, long before a purge. running ended at 1 s and is still in the
  // master list, delayedOnly ended at 2 s, and waiting has just left its delay, so the two queries
  // below find waiting alone.
  EXPECT_EQ(BasicTween::masterListOf(target).size(), 2u);
  EXPECT_EQ(ExtendedTween::getTweensOf(target), (std::vector<host::Ref<BasicTween>>{waiting}));
  EXPECT_EQ(ExtendedTween::getAllTweens(), (std::vector<host::Ref<BasicTween>>{waiting}));
}

// The two flags pick ordinary tweens and delayed calls separately, and gc shows which of them were
// killed.
TEST_F(BatchTest, KillAllSelectsTweensAndDelayedCalls) {
  struct Case {
    bool tweens;
    bool delayedCalls;
    bool tweenKilled;
    bool callKilled;
  };
  // The last row is the special one: with both flags false nothing is filtered out, and both are
  // killed just as with both true.
  const Case cases[] = {{true, true, true, true},
                        {true, false, true, false},
                        {false, true, false, true},
                        {false, false, true, true}};
  for (const Case& c : cases) {
    com::tweenkit::resetForTests();
    auto tween = ExtendedTween::to(V({{"x", 0}}), 1, V({{"x", 1}, {"onComplete", logger("t")}}));
    auto call = ExtendedTween::delayedCall(1, logger("dc"));
    ExtendedTween::killAll(false, c.tweens, c.delayedCalls);
    EXPECT_EQ(tween->gc, c.tweenKilled) << c.tweens << c.delayedCalls;
    EXPECT_EQ(call->gc, c.callKilled) << c.tweens << c.delayedCalls;
  }
  log.clear();
  auto tween = ExtendedTween::to(V({{"x", 0}}), 1, V({{"x", 1}, {"onComplete", logger("t")}}));
  auto call = ExtendedTween::delayedCall(1, logger("dc"));
  // Passing true completes the tweens instead of just dropping them, so the callbacks run without
  // a clock step. The delayed call was made last and is handled first. The last table row killed
  // both of its own tweens, so only these two are left to log.
  ExtendedTween::killAll(true);
  EXPECT_EQ(log, (std::vector<std::string>{"dc", "t"}));
}

// One step brings x to 25 and leaves the call 0.5 s to go. The eight paused steps, 2 s, would have
// finished both if time had counted. Two steps after resuming, x is at 75 and the call reaches its
// 0.75 s.
TEST_F(BatchTest, PauseAllAndResumeAllContinueWhereEachStood) {
  auto target = V({{"x", 0}});
  auto tween = ExtendedTween::to(target, 1, V({{"x", 100}, {"ease", Linear::easeNoneFunction()}}));
  auto call = ExtendedTween::delayedCall(0.75, logger("dc"));
  clock.step();
  ExtendedTween::pauseAll();
  EXPECT_TRUE(tween->paused() && call->paused());
  clock.step(8);
  EXPECT_EQ(num(target, "x"), 25);
  EXPECT_TRUE(log.empty());
  ExtendedTween::resumeAll();
  clock.step(2);
  EXPECT_EQ(num(target, "x"), 75);
  EXPECT_EQ(log, (std::vector<std::string>{"dc"}));
}

// Reading the scale must work before any tween exists, without creating the root timelines.
// Writing creates them, even when the value written is the default 1.
TEST_F(BatchTest, GlobalTimeScaleReadLeavesTheTickerAloneAndAWriteSpeedsEverythingUp) {
  EXPECT_EQ(ExtendedTween::globalTimeScale(), 1);
  EXPECT_EQ(BasicTween::rootTimeline(), nullptr);
  ExtendedTween::setGlobalTimeScale(1);
  EXPECT_NE(BasicTween::rootTimeline(), nullptr);

  auto target = V({{"x", 0}});
  ExtendedTween::to(target, 2, V({{"x", 100}, {"ease", Linear::easeNoneFunction()}}));
  auto frames = V({{"y", 0}});
  ExtendedTween::to(frames, 8,
                    V({{"y", 8}, {"useFrames", true}, {"ease", Linear::easeNoneFunction()}}));
  clock.step(2);
  // The change must not make running tweens jump: x is still 25 right after it. From here a step
  // counts double, so the next one adds 0.5 s of the 2 s (x from 25 to 50) and two frames to the
  // frame-based tween (y from 2 to 4).
  ExtendedTween::setGlobalTimeScale(2);
  EXPECT_EQ(ExtendedTween::globalTimeScale(), 2);
  EXPECT_EQ(num(target, "x"), 25);
  clock.step();
  EXPECT_EQ(num(target, "x"), 50);
  EXPECT_EQ(num(frames, "y"), 4);
  clock.step(3);
  EXPECT_EQ(num(target, "x"), 100);  // 1.5 s of the 2 remaining took 0.75
  // Zero is not kept as the scale; the value read back is 0.0001.
  ExtendedTween::setGlobalTimeScale(0);
  EXPECT_EQ(ExtendedTween::globalTimeScale(), 0.0001);
}

// At double speed the 1 s wait is over after 0.5 s, which is two steps.
TEST_F(BatchTest, DelayedCallIsAnExtendedTweenWithATimeScale) {
  auto call = ExtendedTween::delayedCall(1, logger("dc"));
  call->setTimeScale(2);
  clock.step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"dc"}));
}

// The child sits two levels below the parent, so the whole ancestor chain has to be followed. The
// parent's own tween survives, as do those of an object outside the tree and of a plain map, which
// has no parent.
TEST_F(BatchTest, KillChildTweensOfReachesOnlyNativeDescendants) {
  auto parent = host::make<host::display::Sprite>();
  auto middle = host::make<host::display::Sprite>();
  auto child = host::make<host::display::Shape>();
  parent->addChild(middle);
  middle->addChild(child);
  auto outside = host::make<host::display::Shape>();
  auto ofChild = ExtendedTween::to(child, 1, V({{"x", 10}}));
  auto ofOutside = ExtendedTween::to(outside, 1, V({{"x", 10}}));
  auto ofParent = ExtendedTween::to(parent, 1, V({{"x", 10}}));
  auto ofPlain = ExtendedTween::to(V({{"x", 0}}), 1, V({{"x", 10}}));
  // The second argument completes the killed tweens, which is why the child's x is already 10 with
  // no clock step.
  ExtendedTween::killChildTweensOf(parent.get(), true);
  EXPECT_TRUE(ofChild->gc);
  EXPECT_EQ(child->x(), 10);
  EXPECT_FALSE(ofOutside->gc || ofParent->gc || ofPlain->gc);
}

// Each pass runs 0.75 s, beyond the 0.5 s duration, so the tween is finished and disabled before
// it is revived. Reviving it must not add a second entry to the target's list.
TEST_F(BatchTest, ARestartedTweenIsListedOnceForItsTarget) {
  auto target = V({{"x", 0}});
  auto tween = ExtendedTween::to(target, 0.5, V({{"x", 1}}));
  for (int i = 0; i < 5; ++i) {
    clock.step(3);
    EXPECT_TRUE(tween->gc);
    tween->restart();
    tween->resume();
    tween->play();
  }
  EXPECT_EQ(BasicTween::masterListOf(target).size(), 1u);
  EXPECT_EQ(ExtendedTween::getTweensOf(target).size(), 1u);
}

}  // namespace
}  // namespace tweentest
