/*
 * Drives a Juggler by hand with chosen time steps and checks what it advances, when it lets go of
 * an object and how its list copes with changes made during a walk. Probes record their advances
 * and can alter the juggler from inside one, while tweens and delayed calls show completion,
 * pooling and chaining. The live list may hold gaps until an advance closes them, so several tests
 * step once more before counting slots. Pools and transitions are shared by the whole process, so
 * the fixture resets them after each test.
 */
#include "engine/animation/Juggler.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "TestTarget.h"
#include "engine/animation/Transitions.h"
#include "engine/display/Quad.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/PlainObject.h"

namespace engine::animation {
namespace {

using testing::TestTarget;

// An animatable that records its advances and runs a hook inside them.
class Probe : public IAnimatable {
 public:
  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info("tests::Probe", &host::Object::staticClassInfo());
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
  void advanceTime(double time) override {
    // Recorded before the hook runs, so an advance whose hook throws still counts.
    advances.push_back(time);
    if (hook) hook();
  }
  std::vector<double> advances;
  std::function<void()> hook;
};

// Shows the live list, gaps included.
class OpenJuggler : public Juggler {
 public:
  // Counts empty slots too, which contains() cannot reveal.
  size_t slots() { return objects().size(); }
};

class JugglerTest : public ::testing::Test {
 protected:
  // Tests compare pool sizes with exact numbers, so objects left by an earlier test would break
  // them.
  void TearDown() override {
    Tween::clearPool();
    DelayedCall::clearPool();
    Transitions::resetForTests();
  }
  // Keys are set in the order given, which matters where a later property overrides an earlier
  // one.
  host::Ref<host::PlainObject> props(std::initializer_list<std::pair<const char*, host::Value>> p) {
    auto o = host::make<host::PlainObject>();
    for (const auto& [k, v] : p) o->set(k, v);
    return o;
  }

  host::Ref<OpenJuggler> juggler = host::make<OpenJuggler>();
  host::Ref<Probe> a = host::make<Probe>();
  host::Ref<Probe> b = host::make<Probe>();
  host::Ref<Probe> c = host::make<Probe>();
};

TEST_F(JugglerTest, AddIgnoresNullAndDuplicates) {
  juggler->add(a);
  juggler->add(a);
  juggler->add(nullptr);
  juggler->advanceTime(0.1);
  EXPECT_EQ(a->advances.size(), 1u);
  EXPECT_EQ(juggler->slots(), 1u);
  EXPECT_TRUE(juggler->contains(a));
  EXPECT_FALSE(juggler->contains(b));
  juggler->remove(b);  // not held: ignored
  juggler->remove(nullptr);
}

TEST_F(JugglerTest, RemovalAheadOfTheWalkSkipsTheObjectAndTheGapCloses) {
  juggler->add(a);
  juggler->add(b);
  juggler->add(c);
  // Runs while the walk is at the first slot, so b's slot is emptied before the walk gets there.
  // The same advance then closes the gap, leaving two slots.
  a->hook = [&] { juggler->remove(b); };
  juggler->advanceTime(0.1);
  EXPECT_EQ(a->advances.size(), 1u);
  EXPECT_TRUE(b->advances.empty());
  EXPECT_EQ(c->advances.size(), 1u);
  EXPECT_EQ(juggler->slots(), 2u);
}

TEST_F(JugglerTest, ObjectsAddedDuringAnAdvanceStartInTheNextFrame) {
  juggler->add(a);
  juggler->add(b);
  a->hook = [&] {
    juggler->add(c);
    juggler->remove(b);
    juggler->add(b);  // re-added: beyond this frame's objects
  };
  // The walk covers only the objects present when it began. The list becomes a, gap, c, b, and the
  // last two lie beyond that limit.
  juggler->advanceTime(0.1);
  EXPECT_TRUE(b->advances.empty());
  EXPECT_TRUE(c->advances.empty());
  a->hook = nullptr;
  juggler->advanceTime(0.2);
  EXPECT_EQ(c->advances, std::vector<double>{0.2});
  EXPECT_EQ(b->advances, std::vector<double>{0.2});
  EXPECT_EQ(juggler->slots(), 3u);
}

TEST_F(JugglerTest, PurgeDuringAnAdvanceStopsTheRest) {
  juggler->add(a);
  juggler->add(b);
  a->hook = [&] { juggler->purge(); };
  juggler->advanceTime(0.1);
  EXPECT_TRUE(b->advances.empty());
  // The second advance closes the emptied slots, and a is not called again.
  juggler->advanceTime(0.1);
  EXPECT_EQ(juggler->slots(), 0u);
  EXPECT_EQ(a->advances.size(), 1u);
}

TEST_F(JugglerTest, ElapsedTimeGrowsAlsoWhenEmpty) {
  juggler->advanceTime(0.25);
  juggler->advanceTime(0.5);
  EXPECT_DOUBLE_EQ(juggler->elapsedTime(), 0.75);
}

TEST_F(JugglerTest, AFailingObjectStopsTheFrameAndTheListSurvives) {
  juggler->add(a);
  juggler->add(b);
  juggler->add(c);
  // The gap stands before the object that throws, so the walk is cut short while the list is still
  // being closed up. The next advance must neither lose c nor visit an object twice.
  juggler->remove(a);  // a gap before the failure
  b->hook = [] { throw host::Error("boom"); };
  EXPECT_THROW(juggler->advanceTime(0.1), host::Error);
  EXPECT_TRUE(c->advances.empty());
  b->hook = nullptr;
  juggler->advanceTime(0.1);
  // One advance ended in the error and one succeeded.
  EXPECT_EQ(b->advances.size(), 2u);
  EXPECT_EQ(c->advances.size(), 1u);
  EXPECT_EQ(juggler->slots(), 2u);
}

TEST_F(JugglerTest, JugglersNest) {
  auto inner = host::make<Juggler>();
  inner->add(a);
  juggler->add(inner);
  juggler->advanceTime(0.3);
  EXPECT_EQ(a->advances, std::vector<double>{0.3});
}

TEST_F(JugglerTest, DelayCallWithZeroDelayNeedsTime) {
  std::vector<std::string> calls;
  // The arguments are kept and handed to the function when it fires, giving "x" + "7". A delay of
  // 0 is raised to 0.0001 s, so a step of 0 does not fire it but a step of 0.0001 does.
  auto call = juggler->delayCall(
      host::Function([&](std::string s, int n) { calls.push_back(s + std::to_string(n)); }), 0,
      {"x", 7});
  ASSERT_TRUE(call);
  juggler->advanceTime(0);
  EXPECT_TRUE(calls.empty());
  juggler->advanceTime(0.0001);
  EXPECT_EQ(calls, std::vector<std::string>{"x7"});
  EXPECT_FALSE(juggler->contains(call));
  // Without a function there is nothing to schedule, and the result is null.
  EXPECT_FALSE(juggler->delayCall(nullptr, 1));
}

TEST_F(JugglerTest, RepeatCallFiresSeveralTimesInALongFrameThenGoesToThePool) {
  int calls = 0;
  auto call = juggler->repeatCall(host::Function([&] { ++calls; }), 0.1, 3);
  DelayedCall* raw = call.get();
  // Drops the test's reference. The raw pointer stays usable for comparison because first the
  // juggler and then the pool keeps the object.
  call = nullptr;
  // 0.35 s spans three intervals of 0.1, so all three calls happen within one step.
  juggler->advanceTime(0.35);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(juggler->contains(raw));
  ASSERT_EQ(DelayedCall::poolSize(), 1u);
  EXPECT_EQ(DelayedCall::fromPool(host::Function([] {}), 1).get(), raw);
}

TEST_F(JugglerTest, ForeverRepeatsUntilRemoved) {
  int calls = 0;
  // Without a count the call repeats until it is removed, and therefore never reports itself
  // complete.
  auto call = juggler->repeatCall(host::Function([&] { ++calls; }), 0.1);
  for (int i = 0; i < 10; ++i) juggler->advanceTime(0.1);
  EXPECT_EQ(calls, 10);
  juggler->remove(call);
  juggler->advanceTime(0.1);
  EXPECT_EQ(calls, 10);
  EXPECT_FALSE(call->isComplete());
}

TEST_F(JugglerTest, ManyRepetitionsInOneFrameDoNotExhaustTheStack) {
  int calls = 0;
  juggler->repeatCall(host::Function([&] { ++calls; }), 0, 0);  // every 0.0001 s
  juggler->advanceTime(1.0);
  // 1.0 / 0.0001 gives 10000 calls. The tolerance of one allows for rounding in the summed times.
  EXPECT_NEAR(calls, 10000, 1);
}

TEST_F(JugglerTest, DelayedCallsIgnoreStepsThatAreNoFiniteTime) {
  int calls = 0;
  auto call = juggler->repeatCall(host::Function([&] { ++calls; }), 0.1);
  juggler->advanceTime(std::numeric_limits<double>::infinity());
  juggler->advanceTime(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(calls, 0);
  // A normal step still fires on time, so the infinite and NaN steps left no trace in the call's
  // clock.
  juggler->advanceTime(0.1);
  EXPECT_EQ(calls, 1);
}

TEST_F(JugglerTest, ACallbackMayResetAndReAddItsDelayedCall) {
  int calls = 0;
  host::Ref<DelayedCall> delayed;
  // Declared before it is assigned, so that the lambda can capture it by reference and pass itself
  // to reset().
  host::Function onCall;
  onCall = host::Function([&] {
    if (++calls < 3) {
      delayed->reset(onCall, 0.5);
      juggler->add(delayed);  // it left the juggler with its event, just before this call
    }
  });
  delayed = host::make<DelayedCall>(onCall, 0.5);
  juggler->add(delayed);
  // The calls come in steps one to three. The third does not re-add, so the fourth step finds
  // nothing to do.
  for (int i = 0; i < 4; ++i) juggler->advanceTime(0.5);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(juggler->contains(delayed));
}

TEST_F(JugglerTest, TweenFromPropertiesWaitsForItsDelay) {
  auto target = host::make<TestTarget>();
  auto tween = juggler->tween(target, 1.0, props({{"x", 100}, {"delay", 0.5}}));
  juggler->advanceTime(0.5);
  EXPECT_TRUE(target->writes.empty());
  // The start value is read once the delay is over, not when the tween is created. Moving from 50
  // to 100, the halfway point is 75; a start of 0 would give 50.
  target->setX(50);
  juggler->advanceTime(0.5);
  EXPECT_DOUBLE_EQ(target->x(), 75);
  juggler->advanceTime(0.5);
  EXPECT_DOUBLE_EQ(target->x(), 100);
  EXPECT_FALSE(juggler->contains(tween));
  juggler->advanceTime(0.5);  // the emptied slot is closed in the next frame
  EXPECT_EQ(juggler->slots(), 0u);
}

TEST_F(JugglerTest, TweenPropertiesAreAppliedInTheirOrder) {
  auto target = host::make<TestTarget>();
  auto tween =
      juggler->tween(target, 1.0,
                     props({{"transitionFunc", host::Function([](double r) { return r * r; })},
                            {"transition", "easeOut"},
                            {"alpha", "not a number"},
                            {"repeatCount", 2.7},
                            {"reverse", 1}}));
  EXPECT_EQ(tween->transition(), "easeOut");  // the last of the two decides
  // Text that is no number ends up as 0, and the repeat count 2.7 loses its fraction.
  EXPECT_EQ(tween->getEndValue("alpha"), 0);
  EXPECT_EQ(tween->repeatCount(), 2);
  EXPECT_TRUE(tween->reverse());
}

TEST_F(JugglerTest, TweenRejectsUnknownAndReadOnlyKeysWithoutLosingTheTween) {
  auto target = host::make<TestTarget>();
  const size_t pooled = Tween::poolSize();
  try {
    // "x" comes first, so the tween is already partly set up when "foo" is refused.
    juggler->tween(target, 1.0, props({{"x", 1}, {"foo", 1}}));
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Invalid property: foo");
  }
  EXPECT_EQ(Tween::poolSize(), pooled + 1);  // back in the pool, not registered
  EXPECT_EQ(juggler->slots(), 0u);

  // A read-only property raises a different error from an unknown one.
  EXPECT_THROW(juggler->tween(target, 1.0, props({{"totalTime", 3}})), host::ReferenceError);
  // A null target fails only when one of its properties is to be animated; "delay" belongs to the
  // tween itself, so the next call succeeds.
  EXPECT_THROW(juggler->tween(nullptr, 1.0, props({{"x", 3}})), host::TypeError);
  EXPECT_TRUE(juggler->tween(nullptr, 1.0, props({{"delay", 3}})));
}

TEST_F(JugglerTest, TweensMoveDisplayObjectsThroughTheirSetters) {
  auto quad = host::make<display::Quad>(10, 10);
  juggler->tween(quad, 1.0, props({{"x", 100}, {"alpha", 0}, {"rotation", 1}}));
  juggler->advanceTime(0.5);
  EXPECT_DOUBLE_EQ(quad->x(), 50);
  EXPECT_DOUBLE_EQ(quad->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(quad->rotation(), 0.5);
  EXPECT_DOUBLE_EQ(quad->transformationMatrix().tx, 50);  // the setter marked the matrix
}

TEST_F(JugglerTest, ACompletedTweenStartsItsNextTween) {
  auto target = host::make<TestTarget>();
  // Built by hand and never added by the test: the first tween's completion puts it into the
  // juggler. It begins in the following frame, after "first completes" has been recorded.
  auto second = host::make<Tween>(target, 1.0);
  second->animate("y", 10);
  std::vector<std::string> order;
  second->setOnStart(host::Function([&] { order.push_back("second starts"); }));
  auto first = juggler->tween(
      target, 1.0, props({{"x", 10}, {"nextTween", second}, {"onComplete", host::Function([&] {
                                                               order.push_back("first completes");
                                                             })}}));
  juggler->advanceTime(1.0);
  EXPECT_TRUE(juggler->contains(second));
  EXPECT_FALSE(juggler->contains(first));
  juggler->advanceTime(0.5);
  EXPECT_DOUBLE_EQ(target->y(), 5);
  EXPECT_EQ(order, (std::vector<std::string>{"first completes", "second starts"}));
}

TEST_F(JugglerTest, RemoveTweensOfOneTarget) {
  auto t1 = host::make<TestTarget>();
  auto t2 = host::make<TestTarget>();
  juggler->tween(t1, 1.0, props({{"x", 1}}));
  juggler->tween(t2, 1.0, props({{"x", 1}}));
  juggler->tween(t1, 1.0, props({{"y", 1}}));
  EXPECT_TRUE(juggler->containsTweens(t1));
  EXPECT_FALSE(juggler->containsTweens(nullptr));
  // Takes out both tweens of t1, which surround the one of t2 in the list.
  juggler->removeTweens(t1);
  juggler->removeTweens(nullptr);
  EXPECT_FALSE(juggler->containsTweens(t1));
  EXPECT_TRUE(juggler->containsTweens(t2));
  juggler->advanceTime(0.5);
  EXPECT_TRUE(t1->writes.empty());
}

TEST_F(JugglerTest, StaleTweenHandleNeverReachesAReusedTween) {
  auto first = host::make<TestTarget>();
  auto second = host::make<TestTarget>();
  auto stale = juggler->tween(first, 1.0, props({{"x", 10}}));
  juggler->advanceTime(1.0);  // complete: back in the pool
  ASSERT_EQ(Tween::poolSize(), 1u);

  auto fresh = juggler->tween(second, 1.0, props({{"x", 20}}));
  // Though the first tween went back to the pool, a caller still holding it must not find it in
  // use for another target. The later checks show that changes through the old handle reach
  // neither the value nor the repeat count of the new one.
  EXPECT_NE(fresh, stale);
  stale->animate("x", 99);  // harmless: the stale tween has no target any more
  stale->setRepeatCount(5);
  juggler->advanceTime(1.0);
  EXPECT_DOUBLE_EQ(second->x(), 20);
  EXPECT_EQ(fresh->repeatCount(), 1);
}

TEST_F(JugglerTest, AnUnpooledTweenHeldOnlyByTheJugglerMayFinish) {
  // Watches without owning: once the inner block ends, the juggler holds the only strong
  // reference.
  auto target = host::make<TestTarget>();
  host::Weak<Tween> watch;
  {
    auto tween = host::make<Tween>(target, 1.0);
    tween->animate("x", 10);
    juggler->add(tween);
    watch = tween;
  }
  juggler->advanceTime(2.0);  // removes and frees itself inside its own advance
  EXPECT_TRUE(watch.expired());
  juggler->advanceTime(2.0);
  EXPECT_EQ(juggler->slots(), 0u);
  EXPECT_DOUBLE_EQ(target->x(), 10);
}

}  // namespace
}  // namespace engine::animation
