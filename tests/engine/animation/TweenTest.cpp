/*
 * Drives Tween by hand, without a juggler: tests feed it time in chosen steps and check the values
 * written, the callbacks and their order. TestTarget records its writes and the fixture's log
 * collects callbacks and the removal event, so writing an unchanged value can be told from writing
 * nothing. The tween pool and the transition registry are static, so teardown empties both before
 * the next test.
 */
#include "engine/animation/Tween.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "TestTarget.h"
#include "engine/animation/Transitions.h"
#include "engine/events/Event.h"
#include "host/core/Array.h"
#include "host/core/Error.h"
#include "host/core/PlainObject.h"

namespace engine::animation {
namespace {

using testing::ClampedTarget;
using testing::TestTarget;

class TweenTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Tween::clearPool();
    Transitions::resetForTests();
  }

  // Records a callback's name and arguments in `log`.
  host::Function recorder(const std::string& name) {
    // Captures the fixture, so the function must not be called after the test has ended. Arguments
    // are appended in order: "start" called with 1 and "a" logs "start 1 a".
    return host::Function([this, name](std::span<const host::Value> args) {
      std::string entry = name;
      for (const host::Value& a : args) entry += " " + a.toString();
      log.push_back(entry);
    });
  }
  // Uses the same log as the callbacks, which lets a test compare the event's place with theirs.
  void listenForRemoval(Tween& tween) {
    tween.addEventListener(events::Event::REMOVE_FROM_JUGGLER,
                           host::Function([this] { log.push_back("removeFromJuggler"); }));
  }

  host::Ref<TestTarget> target = host::make<TestTarget>();
  std::vector<std::string> log;
};

TEST_F(TweenTest, LinearStepsThenCompletesOnce) {
  auto tween = host::make<Tween>(target, 1.0);
  tween->animate("x", 100);
  listenForRemoval(*tween);
  tween->setOnComplete(recorder("complete"));

  // Steps of 0.25 are exact in binary, so the sums hit 25, 50, 75 and finally the end without
  // rounding.
  for (double expected : {25, 50, 75}) {
    tween->advanceTime(0.25);
    EXPECT_DOUBLE_EQ(target->x(), expected);
    EXPECT_TRUE(log.empty());
  }
  tween->advanceTime(0.25);
  EXPECT_DOUBLE_EQ(target->x(), 100);
  EXPECT_TRUE(tween->isComplete());
  EXPECT_EQ(log, (std::vector<std::string>{"removeFromJuggler", "complete"}));

  // A finished tween must ignore further time: no write, not even of the same end value, and no
  // second event or callback.
  const size_t writes = target->writes.size();
  tween->advanceTime(0.25);
  EXPECT_EQ(target->writes.size(), writes);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(TweenTest, DelayWaitsThenReadsTheStartValue) {
  auto tween = host::make<Tween>(target, 1.0);
  tween->animate("x", 100);
  tween->setDelay(0.5);
  tween->setOnStart(recorder("start"));
  // A delay is kept as negative current time, so the cycle begins when the time reaches zero.
  EXPECT_DOUBLE_EQ(tween->currentTime(), -0.5);

  tween->advanceTime(0.3);
  EXPECT_TRUE(target->writes.empty());
  EXPECT_TRUE(log.empty());

  target->setX(20);  // the start value is the value when the delay is over
  target->writes.clear();
  // The time goes from -0.2 to 0.1, so x is 20 + 0.1 × 80 = 28. Had the start value been read in
  // animate(), it would be 10.
  tween->advanceTime(0.3);
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  EXPECT_NEAR(target->x(), 20 + 0.1 * 80, 1e-9);
}

TEST_F(TweenTest, CallbacksInOrderWithTheirArguments) {
  auto tween = host::make<Tween>(target, 1.0);
  tween->animate("x", 10);
  // The count is the total number of cycles, not the number of extra ones.
  tween->setRepeatCount(2);
  tween->setOnStart(recorder("start"));
  tween->setOnStartArgs(host::Array::of({1, "a"}));
  tween->setOnUpdate(recorder("update"));
  tween->setOnRepeat(recorder("repeat"));
  tween->setOnRepeatArgs(host::Array::of({true}));
  tween->setOnComplete(recorder("complete"));
  tween->setOnCompleteArgs(host::Array::of({target}));
  listenForRemoval(*tween);

  tween->advanceTime(0.5);
  tween->advanceTime(0.5);
  tween->advanceTime(1.0);
  // The second cycle ends the tween, so it gives no further "repeat". "start" comes once for the
  // whole tween, and the removal event precedes the complete callback.
  EXPECT_EQ(log, (std::vector<std::string>{"start 1 a", "update", "update", "repeat true", "update",
                                           "removeFromJuggler", "complete [object TestTarget]"}));
}

TEST_F(TweenTest, ReverseRunsEverySecondCycleBackwards) {
  auto tween = host::make<Tween>(target, 1.0);
  tween->animate("x", 100);
  tween->setRepeatCount(2);
  tween->setReverse(true);
  tween->setOnRepeat(recorder("repeat"));
  tween->setOnComplete(recorder("complete"));

  std::vector<double> xs;
  for (int i = 0; i < 4; ++i) {
    tween->advanceTime(0.5);
    xs.push_back(target->x());
  }
  // The second cycle runs from 100 back to 0, so a reversed tween with an even count ends at its
  // start value.
  EXPECT_EQ(xs, (std::vector<double>{50, 100, 50, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"repeat", "complete"}));
}

TEST_F(TweenTest, RepeatDelayPausesBetweenCycles) {
  auto tween = host::make<Tween>(target, 1.0);
  tween->animate("x", 100);
  tween->setRepeatCount(3);
  tween->setRepeatDelay(1.0);

  for (int cycle = 0; cycle < 2; ++cycle) {
    tween->advanceTime(1.0);
    // The pause after a cycle is negative time again, like the initial delay. The two half steps
    // bring it to exactly 0, which still writes nothing.
    EXPECT_DOUBLE_EQ(tween->currentTime(), -1.0);
    target->writes.clear();
    tween->advanceTime(0.5);
    tween->advanceTime(0.5);
    EXPECT_TRUE(target->writes.empty()) << "cycle " << cycle;
  }
  tween->advanceTime(1.0);
  EXPECT_TRUE(tween->isComplete());
}

TEST_F(TweenTest, LongStepCarriesIntoLaterCycles) {
  auto tween = host::make<Tween>(target, 1.0);
  tween->animate("x", 100);
  // A count of 0 repeats without end.
  tween->setRepeatCount(0);
  tween->setOnRepeat(recorder("repeat"));

  // One step of 2.5 uses up two whole cycles and half of a third. Each finished cycle writes its
  // end value and reports a repeat before the rest is carried on.
  tween->advanceTime(2.5);
  EXPECT_EQ(target->writes,
            (std::vector<std::pair<std::string, double>>{{"x", 100}, {"x", 100}, {"x", 50}}));
  EXPECT_EQ(log.size(), 2u);
  EXPECT_DOUBLE_EQ(tween->currentTime(), 0.5);
  EXPECT_FALSE(tween->isComplete());
}

TEST_F(TweenTest, ManyCyclesInOneStepDoNotExhaustTheStack) {
  auto tween = host::make<Tween>(target, 0.0001);  // the shortest cycle
  tween->animate("x", 1);
  tween->setRepeatCount(0);
  int repeats = 0;
  tween->setOnRepeat(host::Function([&] { ++repeats; }));
  tween->advanceTime(5.0);
  // 5 s over 0.0001 s makes 50000 cycles; one more or less is allowed because the carried
  // remainder collects rounding errors.
  EXPECT_NEAR(repeats, 50000, 1);
}

TEST_F(TweenTest, StepsThatAreNoFiniteTimeAreIgnored) {
  auto tween = host::make<Tween>(target, 1.0);
  tween->animate("x", 100);
  // With endless repeats, taking whole cycles off an infinite step would never finish.
  tween->setRepeatCount(0);
  for (double step :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    tween->advanceTime(step);
    EXPECT_TRUE(target->writes.empty()) << step;
    EXPECT_DOUBLE_EQ(tween->currentTime(), 0);
  }
}

TEST_F(TweenTest, RoundToIntRoundsHalvesUp) {
  // Half way the values are 2.5, -2.5, 1.5 and -1.5. Rounding up means towards positive infinity,
  // so -2.5 becomes -2 and not -3.
  const struct { double end, expected; } cases[] = {{5, 3}, {-5, -2}, {3, 2}, {-3, -1}};
  for (const auto& c : cases) {
    // The target is shared by all cases and a tween starts from its current value, so x must go
    // back to 0.
    target->setX(0);
    auto tween = host::make<Tween>(target, 1.0);
    tween->animate("x", c.end);
    tween->setRoundToInt(true);
    tween->advanceTime(0.5);
    EXPECT_EQ(target->x(), c.expected) << c.end;
  }
}

TEST_F(TweenTest, TransitionByNameOrFunction) {
  auto tween = host::make<Tween>(target, 1.0, host::Value("easeIn"));
  tween->animate("x", 100);
  tween->advanceTime(0.5);
  EXPECT_DOUBLE_EQ(target->x(), 12.5);
  EXPECT_EQ(tween->transition(), "easeIn");

  // The reset tween starts from the 12.5 already reached, so 87.5 is left to travel and 0.3 of
  // that is added.
  tween->reset(target, 1.0, host::Value(host::Function([](double) { return 0.3; })));
  EXPECT_EQ(tween->transition(), "custom");
  tween->animate("x", 100);
  tween->advanceTime(0.5);
  EXPECT_NEAR(target->x(), 12.5 + 0.3 * 87.5, 1e-9);
  // Progress is the eased value, not the share of time, which is 0.5 here.
  EXPECT_DOUBLE_EQ(tween->progress(), 0.3);
}

TEST_F(TweenTest, ErrorsCarryTheirExactTexts) {
  auto tween = host::make<Tween>(target, 1.0);
  try {
    tween->setTransition("wobble");
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Invalid transiton: wobble");
  }
  EXPECT_EQ(tween->transition(), "wobble");  // kept, with no function
  EXPECT_FALSE(tween->transitionFunc());

  try {
    tween->reset(target, 1.0, host::Value(3));
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Transition must be either a string or a function");
  }

  // After the two failed calls a plain reset makes the same tween usable again.
  tween->reset(target, 1.0);
  tween->animate("x", 5);
  EXPECT_EQ(tween->getEndValue("x"), 5);
  try {
    tween->getEndValue("y");
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "The property 'y' is not animated");
  }
}

TEST_F(TweenTest, NullTargetAnimatesNothing) {
  auto tween = host::make<Tween>(nullptr, 1.0);
  tween->animate("x", 5);
  // Without a target animate() records nothing, so asking for the end value fails as for a
  // property never animated. Time still runs and completes the tween.
  EXPECT_THROW(tween->getEndValue("x"), host::ArgumentError);
  tween->setOnComplete(recorder("complete"));
  tween->advanceTime(1.0);
  EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
}

TEST_F(TweenTest, WritesGoThroughTheTargetsOwnSetters) {
  auto clamped = host::make<ClampedTarget>();
  auto tween = host::make<Tween>(clamped, 1.0);
  tween->animate("x", 100);
  tween->animate("count", 5);  // an int property takes the value converted
  tween->advanceTime(0.5);
  EXPECT_DOUBLE_EQ(clamped->x(), 50);
  // Half way to 5 is 2.5, which the int property stores as 2.
  EXPECT_EQ(clamped->count(), 2);
  tween->advanceTime(0.5);
  // The tween writes 100, but the setter keeps x at its limit of 50.
  EXPECT_DOUBLE_EQ(clamped->x(), 50);
  EXPECT_EQ(clamped->count(), 5);
}

TEST_F(TweenTest, NonDisplayTargetsAndPropertiesThatAreNotNumbers) {
  auto record = host::make<host::PlainObject>();
  record->set("volume", 1.0);
  record->set("name", "music");
  auto tween = host::make<Tween>(record, 1.0);
  tween->animate("volume", 0);
  tween->animate("name", 10);  // not a number: starts from 0
  tween->advanceTime(0.25);
  EXPECT_DOUBLE_EQ(record->get("volume").toNumber(), 0.75);
  EXPECT_DOUBLE_EQ(record->get("name").toNumber(), 2.5);
}

TEST_F(TweenTest, MissingTargetPropertyFailsDuringTheAdvance) {
  auto tween = host::make<Tween>(target, 1.0);
  // Naming a property the target lacks is accepted here; the error comes with the first advance.
  tween->animate("width", 5);
  EXPECT_THROW(tween->advanceTime(0.5), host::ReferenceError);
}

TEST_F(TweenTest, TargetHeldOnlyByItsTweenFinishesItsAnimationAndIsThenLetGo) {
  // A weak reference watches the target without keeping it alive.
  host::Weak<TestTarget> watch(target);
  auto tween = host::make<Tween>(target, 1.0);
  tween->animate("x", 100);
  tween->setOnComplete(host::Function([&] {
    log.push_back("complete");
    ASSERT_FALSE(watch.expired());  // alive for the callback, at its end value
    EXPECT_DOUBLE_EQ(watch.get()->x(), 100);
  }));
  tween->advanceTime(0.5);
  // From here the tween holds the only strong reference, and it must keep it until the complete
  // callback has run.
  target = nullptr;
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(tween->target().get(), watch.get());
  tween->advanceTime(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
  EXPECT_TRUE(watch.expired());  // let go once finished
  EXPECT_FALSE(tween->target());
  tween->advanceTime(0.5);  // nothing more to write (sanitizer run)
}

TEST_F(TweenTest, PoolReusesOnlyTweensNobodyElseHolds) {
  auto kept = Tween::fromPool(target, 1.0);
  Tween::toPool(kept);
  EXPECT_FALSE(kept->target());  // the pool dropped the target

  // A stale handle keeps its tween out of reuse.
  auto other = Tween::fromPool(target, 2.0);
  // The tween is in the pool, but `kept` still refers to it, so the pool has to hand out another
  // one.
  EXPECT_NE(other, kept);
  kept->reset(target, 5.0);  // writes only the stale tween
  EXPECT_DOUBLE_EQ(other->totalTime(), 2.0);

  // Used for comparison only. Once `kept` is cleared the pool is the sole holder, and the same
  // object comes back.
  Tween* raw = kept.get();
  kept = nullptr;
  EXPECT_EQ(Tween::fromPool(target, 3.0).get(), raw);
}

}  // namespace
}  // namespace engine::animation
