// Overwrite modes: chosen at construction (before and after the manager is
// installed), mode 1 at construction, modes 2 to 5 when a tween starts.
#include "TweenTestSupport.h"
#include "com/tweenkit/ExtendedTween.h"
#include "com/tweenkit/OverwriteManager.h"
#include "com/tweenkit/core/SimpleTimeline.h"
#include "com/tweenkit/easing/Linear.h"

namespace tweentest {
namespace {

using com::tweenkit::BasicTween;
using com::tweenkit::ExtendedTween;
using com::tweenkit::OverwriteManager;
using com::tweenkit::easing::Linear;

using OverwriteTest = TweenTest;

TEST_F(OverwriteTest, ModeChosenAtConstructionBeforeAndAfterTheFirstExtendedTween) {
  struct Case {
    host::Value overwrite;  // undefined: no key
    uint32_t before;
    uint32_t after;
  };
  // Without the manager 0 and -0.5 give mode 0 and the others 1. With it the number is cut towards
  // zero, so -0.5 is 0; a missing key or a negative whole number takes the default 2, a numeric
  // string counts as its number, and 7 is kept as it is.
  const Case cases[] = {
      {host::Value(), 1, 2},
      {0, 0, 0},
      {1, 1, 1},
      {2, 1, 2},
      {3, 1, 3},
      {4, 1, 4},
      {5, 1, 5},
      {7, 1, 7},
      {-1, 1, 2},
      {-0.5, 0, 0},
      {"3", 1, 3},
  };
  // Each tween gets a target of its own, so the tweens of this test cannot overwrite one another.
  auto make = [](const host::Value& overwrite) {
    auto vars = V({{"x", 1}});
    if (!overwrite.isUndefined()) vars->set("overwrite", overwrite);
    return BasicTween::to(V({{"x", 0}}), 1, vars);
  };
  // Holds the tweens made before the manager was installed, so their modes can be read again
  // afterwards.
  std::vector<host::Ref<BasicTween>> early;
  for (const Case& c : cases) {
    early.push_back(make(c.overwrite));
    EXPECT_EQ(early.back()->_overwrite, c.before) << c.overwrite.toString();
  }
  // Plain tweens, whatever mode they ask for, do not install the manager; the extended tween below
  // does.
  EXPECT_FALSE(OverwriteManager::enabled());

  ExtendedTween::to(V({{"x", 0}}), 1, V({{"x", 1}}));
  EXPECT_TRUE(OverwriteManager::enabled());
  EXPECT_EQ(OverwriteManager::mode(), 2);
  EXPECT_EQ(ExtendedTween::overwriteModeAtInit(), 2);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(make(cases[i].overwrite)->_overwrite, cases[i].after)
        << cases[i].overwrite.toString();
    EXPECT_EQ(early[i]->_overwrite, cases[i].before);  // tweens made earlier keep their mode
  }
}

TEST_F(OverwriteTest, InitReturnsTheDefaultModeAndAnExtendedTweenKeepsAModeSetBefore) {
  EXPECT_EQ(OverwriteManager::init(), 2);
  EXPECT_EQ(OverwriteManager::init(3), 3);
  // This would choose mode 2 if none had been set; the 3 from above has to survive it, also for
  // plain tweens without an overwrite key.
  ExtendedTween::initExtendedClass();
  EXPECT_EQ(OverwriteManager::mode(), 3);
  EXPECT_EQ(BasicTween::to(V({{"x", 0}}), 1, V({{"x", 1}}))->_overwrite, 3u);
}

class AutoOverwriteTest : public TweenTest {
 protected:
  // Installs the manager without an extended tween, so the plain tweens below use mode 2 unless
  // their options say otherwise.
  AutoOverwriteTest() { OverwriteManager::init(2); }
  Vars target = V({{"x", 0}, {"y", 0}});
};

TEST_F(AutoOverwriteTest, AStartingTweenTakesOverOnlyTheOverlappingProperties) {
  auto a = BasicTween::to(target, 2, V({{"x", 100}, {"y", 100}, {"onComplete", logger("a")}}));
  clock.step(2);
  auto b = BasicTween::to(target, 1, V({{"x", -50}, {"ease", Linear::easeNoneFunction()}}));
  EXPECT_NE(a->findPropTween("x"), nullptr);  // nothing happens at construction
  // The take-over happens in the first frame of b: a loses its record for x, keeps the one for y
  // and notes x among its overwritten properties.
  clock.step();
  EXPECT_EQ(a->findPropTween("x"), nullptr);
  EXPECT_NE(a->findPropTween("y"), nullptr);
  EXPECT_TRUE(a->_overwrittenProps->has("x"));
  // Eight steps in total bring a to its end at 2 s, while b ended at 1.5 s. Having lost x does not
  // keep a from completing.
  clock.step(5);
  EXPECT_EQ(num(target, "x"), -50);
  EXPECT_EQ(num(target, "y"), 100);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));  // A completed normally
}

TEST_F(AutoOverwriteTest, ATweenLeftWithoutPropertiesIsDisabledWithoutCompleting) {
  auto a = BasicTween::to(target, 2, V({{"x", 100}, {"onComplete", logger("a")}}));
  clock.step();
  // The new tween covers the one property a has, so a is left with nothing to write and is
  // disabled.
  BasicTween::to(target, 1, V({{"x", 5}, {"y", 5}}));
  clock.step();
  EXPECT_TRUE(a->gc);
  // Well past the 2 s at which a would have ended: its onComplete must stay silent.
  clock.step(10);
  EXPECT_TRUE(log.empty());
}

TEST_F(AutoOverwriteTest, LaterPausedAndOtherTimelineTweensAreLeftAlone) {
  auto later = BasicTween::to(target, 1, V({{"x", 1}, {"delay", 3}}));
  auto paused = BasicTween::to(target, 5, V({{"x", 2}, {"paused", true}}));
  auto b = BasicTween::to(target, 1, V({{"x", 3}}));
  clock.step();
  EXPECT_FALSE(later->gc);
  EXPECT_FALSE(paused->gc);
  // Null means that no property was ever taken from the tween. One starts long after b has ended
  // and the other is paused, so neither counts as overlapping although both tween x.
  EXPECT_EQ(later->_overwrittenProps, nullptr);
  EXPECT_EQ(paused->_overwrittenProps, nullptr);
}

TEST_F(AutoOverwriteTest, TwoTweensMadeInOneFrameLeaveThePropertyToTheNewer) {
  // Both start at the same time and so overlap each other; which one keeps x depends on which
  // renders first.
  auto older = BasicTween::to(target, 1, V({{"x", 10}}));
  auto newer = BasicTween::to(target, 1, V({{"x", 20}}));
  clock.step();
  // The newer renders first and takes x; the older drops it at its own init.
  EXPECT_TRUE(older->gc);
  EXPECT_FALSE(newer->gc);
  EXPECT_EQ(older->cachedPT1, nullptr);
  clock.step(3);
  EXPECT_EQ(num(target, "x"), 20);
}

TEST_F(AutoOverwriteTest, ADelayedTweenActsAtItsFirstRenderNotAtItsConstruction) {
  auto a = BasicTween::to(target, 2, V({{"x", 100}, {"y", 100}}));
  clock.step();
  // Made at 0.25 s with a delay of 1. Until its first render a keeps both records, and then loses
  // y alone.
  auto b = BasicTween::to(target, 1, V({{"y", 0}, {"delay", 1}}));
  clock.step(4);  // B's start is 1.25: not reached
  EXPECT_NE(a->findPropTween("y"), nullptr);
  clock.step();
  EXPECT_EQ(a->findPropTween("y"), nullptr);
  EXPECT_NE(a->findPropTween("x"), nullptr);
}

TEST_F(AutoOverwriteTest, OverlapOnOneTimelineHasATolerance) {
  struct Case {
    double otherStart;  // relative to the new tween's start
    double otherDuration;
    bool overlaps;
  };
  // Another tween starting up to about 1e-10 s after the new one still counts as running at that
  // moment, while 2e-10 is too late. One that ends exactly at the new start does not overlap.
  const Case cases[] = {
      {5e-11, 1, true},     // starts within the tolerance after
      {2e-10, 1, false},    // starts after
      {-1, 1, false},       // ends exactly at the new start
      {-1, 1.5, true},      // still running
      {-0.5, 0.25, false},  // long over
  };
  for (const Case& c : cases) {
    com::tweenkit::resetForTests();
    OverwriteManager::init(2);
    // Both tweens have mode 0, so nothing is taken except by the direct call below.
    auto other = BasicTween::to(target, c.otherDuration, V({{"x", 1}, {"overwrite", 0}}));
    auto tween = BasicTween::to(target, 1, V({{"x", 2}, {"overwrite", 0}}));
    // The start times are set by hand and the clock is not stepped, so the case depends on these
    // numbers alone: with -1 and 1.5 the other tween runs from 9 to 10.5 and is still going at 10.
    tween->cachedStartTime = 10;
    other->cachedStartTime = 10 + c.otherStart;
    OverwriteManager::manageOverwrites(*tween, V({{"x", 1}}), BasicTween::masterListOf(target),
                                       OverwriteManager::AUTO);
    EXPECT_EQ(other->_overwrittenProps != nullptr, c.overlaps) << c.otherStart;
  }
}

TEST_F(AutoOverwriteTest, ConcurrentAllOnStartAndPreexisting) {
  struct Case {
    int mode;
    bool olderDisabled;
    bool newerDisabled;
  };
  // The middle tween starts at 0.5 s with the mode; an older and a newer one run then.
  const Case cases[] = {
      {OverwriteManager::NONE, false, false},
      {OverwriteManager::CONCURRENT, true, true},
      {OverwriteManager::ALL_ONSTART, true, true},
      {OverwriteManager::PREEXISTING, true, false},
      {9, true, true},  // above 5: as ALL_ONSTART
  };
  // The three tweens write y, x and alpha. Since they share no property, a disabled one is the
  // result of the mode and not of competing for a value.
  for (const Case& c : cases) {
    com::tweenkit::resetForTests();
    OverwriteManager::init(2);
    auto older = BasicTween::to(target, 2, V({{"y", 1}, {"overwrite", 0}}));
    // Made before the newer tween but started after it. PREEXISTING goes by the order of making,
    // so it ends the older one and spares the newer, though both are running at 0.5 s.
    auto middle = BasicTween::to(target, 1, V({{"x", 1}, {"delay", 0.5}, {"overwrite", c.mode}}));
    auto newer = BasicTween::to(target, 2, V({{"alpha", 1}, {"overwrite", 0}}));
    clock.step(3);  // the middle one initialises at its first render after its start
    EXPECT_EQ(older->gc, c.olderDisabled) << c.mode;
    EXPECT_EQ(newer->gc, c.newerDisabled) << c.mode;
    EXPECT_FALSE(middle->gc);
  }
}

TEST_F(AutoOverwriteTest, GlobalPausedLooksUpTheTimelines) {
  auto tween = BasicTween::to(target, 1, V({{"x", 1}}));
  EXPECT_FALSE(OverwriteManager::getGlobalPaused(*tween));
  // The tween itself is not paused; the answer changes because a timeline above it is.
  BasicTween::rootTimeline()->setPaused(true);
  EXPECT_TRUE(OverwriteManager::getGlobalPaused(*tween));
}

}  // namespace
}  // namespace tweentest
