// The property tween: values, options, callbacks, from-tweens, delayed calls,
// the mode-1 overwrite at construction and killing by target.
#include <cmath>

#include "TweenTestSupport.h"
#include "com/tweenkit/ExtendedTween.h"
#include "com/tweenkit/core/SimpleTimeline.h"
#include "com/tweenkit/easing/Linear.h"
#include "host/core/ClassInfo.h"

namespace tweentest {
namespace {

using com::tweenkit::BasicTween;
using com::tweenkit::ExtendedTween;
using com::tweenkit::easing::Linear;

// A sealed target that counts its setter calls.
class Box : public host::Object {
 public:
  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info("tweentest::Box", &host::Object::staticClassInfo(),
                                      host::ClassKind::Sealed, [](host::PropertyTable& t) {
                                        // x can be read and written, while count has a getter
                                        // only. The class is sealed, so a tween of any other name
                                        // has no member to work on.
                                        t.add("x", &Box::x, &Box::setX);
                                        t.add("count", &Box::count);
                                      });
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
  double x() const { return mX; }
  // Each call counts, even one that stores the value already there, so writes shows how often a
  // tween rendered into the box.
  void setX(double v) {
    mX = v;
    ++writes;
  }
  int count() const { return writes; }
  int writes = 0;

 private:
  double mX = 0;
};

// A subclass whose table declares x again, written through a setter of its own.
class MirrorBox : public Box {
 public:
  // Names Box as its parent but declares x again with its own setter. The getter is still Box::x,
  // so writing 2 through the table reads back as −2.
  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info(
        "tweentest::MirrorBox", &Box::staticClassInfo(), host::ClassKind::Sealed,
        [](host::PropertyTable& t) { t.add("x", &MirrorBox::x, &MirrorBox::setMirroredX); });
    return info;
  }
  // Without this override a MirrorBox would report Box's table, and writes to x would bypass the
  // mirroring setter.
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
  // Goes through setX, so mirrored writes are counted too.
  void setMirroredX(double v) { setX(-v); }
};

using BasicTweenTest = TweenTest;

TEST_F(BasicTweenTest, DefaultEaseIsAQuadraticEaseOut) {
  auto target = V({{"x", 0}});
  BasicTween::to(target, 1, V({{"x", 100}}));
  clock.step();
  // One clock step is 0.25 s, a quarter of this tween: 1 − 0.75² = 0.4375, which gives 43.75.
  EXPECT_EQ(num(target, "x"), 0 + (1 - (1 - 0.25) * (1 - 0.25)) * 100);
  clock.step(3);
  EXPECT_EQ(num(target, "x"), 100);
}

TEST_F(BasicTweenTest, NumbersAreEndsAndOtherValuesAreChanges) {
  struct Case {
    host::Value value;
    double end;
  };
  // From a start of 100, the number −20 is the end itself, while the string "-20" is added and
  // gives 80. true adds 1, and text that is no number makes the result NaN.
  const Case cases[] = {{"-20", 80}, {-20, -20}, {"40", 140}, {"abc", NAN}, {true, 101}};
  for (const Case& c : cases) {
    auto target = V({{"x", 100}});
    BasicTween::to(target, 0.5, V({{"x", c.value}}));
    clock.step(2);
    // NaN is unequal even to itself, so it needs a check of its own.
    if (std::isnan(c.end)) {
      EXPECT_TRUE(std::isnan(num(target, "x"))) << c.value.toString();
    } else {
      EXPECT_EQ(num(target, "x"), c.end) << c.value.toString();
    }
  }
}

TEST_F(BasicTweenTest, ArraysByIndexAndSealedObjectsWithOneSetterCallPerRender) {
  auto list = host::Array::of({1, 2, 3});
  // The key "1" is an array index here: the element goes from 2 to 10, a change of 8, so a quarter
  // of the way adds 2.
  BasicTween::to(list, 1, V({{"1", 10}, {"ease", Linear::easeNoneFunction()}}));
  auto box = host::make<Box>();
  BasicTween::to(box, 1, V({{"x", 4}, {"ease", Linear::easeNoneFunction()}}));
  clock.step();
  EXPECT_EQ(list->at(1).toNumber(), 2 + 0.25 * 8);
  EXPECT_EQ(box->x(), 1);
  EXPECT_EQ(box->writes, 1);
  clock.step(3);
  EXPECT_EQ(list->at(1).toNumber(), 10);
  // Four frames give four writes, so the completing frame does not write the end value a second
  // time.
  EXPECT_EQ(box->writes, 4);

  // A property the sealed target lacks fails at the first render, as a read would.
  BasicTween::to(box, 1, V({{"y", 4}}));
  EXPECT_THROW(clock.step(), host::ReferenceError);
}

TEST_F(BasicTweenTest, ARecordGivenAnotherTargetWritesThatOne) {
  // The writer is resolved when the record is made, and again for each new target: another
  // object of the same class, one of another class, a dynamic object, an array, a number.
  auto box = host::make<Box>();
  auto other = host::make<Box>();
  auto mirror = host::make<MirrorBox>();
  auto plain = V({{"x", 0}});
  auto tween = BasicTween::to(box, 1, V({{"x", 8}, {"ease", Linear::easeNoneFunction()}}));
  clock.step();
  // The property records exist only after the first render, hence the step before this check.
  ASSERT_TRUE(tween->cachedPT1);
  // A reference into the running tween, not a copy, so that changing the target below affects its
  // next frame.
  com::tweenkit::core::PropTween& record = *tween->cachedPT1;
  EXPECT_EQ(box->x(), 2);

  record.target = host::Value(other);
  clock.step();
  EXPECT_EQ(box->x(), 2);
  // The start and change stay in the record and are not read again from the new target: half of
  // the way from 0 to 8 is 4.
  EXPECT_EQ(other->x(), 4);
  record.target = host::Value(mirror);
  clock.step();
  // Three quarters of 8 is 6, which the mirroring setter stores as −6.
  EXPECT_EQ(mirror->x(), -6);  // through the mirroring setter
  EXPECT_EQ(other->x(), 4);

  auto list = host::Array::of({1, 2});
  auto second = BasicTween::to(list, 1, V({{"1", 10}, {"ease", Linear::easeNoneFunction()}}));
  clock.step();
  second->cachedPT1->target = host::Value(plain);  // "1" is now a dynamic member's name
  clock.step();
  // The record still holds the array's start of 2 and change of 8, so plain receives 6 although it
  // had no member of that name.
  EXPECT_EQ(num(plain, "1"), 2 + 0.5 * 8);
  EXPECT_EQ(list->at(1).toNumber(), 2 + 0.25 * 8);
  second->cachedPT1->target = host::Value(3);  // not an object: nothing is written
  clock.step();
  EXPECT_EQ(num(plain, "1"), 2 + 0.5 * 8);
  // Only the first frame reached box; none of the later ones wrote to it after its record was
  // redirected.
  EXPECT_EQ(box->writes, 1);
}

TEST_F(BasicTweenTest, EachTargetsOwnSetterAndAnEaseChangedWhileRunning) {
  // One property name resolved for two classes: each tween writes through its target's setter.
  auto box = host::make<Box>();
  auto mirror = host::make<MirrorBox>();
  BasicTween::to(box, 1, V({{"x", 8}, {"ease", Linear::easeNoneFunction()}}));
  auto tween = BasicTween::to(mirror, 1, V({{"x", -8}, {"ease", Linear::easeNoneFunction()}}));
  clock.step();
  EXPECT_EQ(box->x(), 2);
  EXPECT_EQ(mirror->x(), 2);  // -2 written through the mirroring setter

  // The ease replaced on the running tween applies from the next frame, a built-in one again
  // after that.
  tween->_ease = host::Function(
      [](double t, double b, double c, double d) { return b + c * (t / d) * (t / d); });
  clock.step();
  // At half time the custom ease gives 0.5² = 0.25, so −2 is written and stored as 2.
  EXPECT_EQ(mirror->x(), -(-8 * 0.25));
  tween->_ease = Linear::easeInFunction();
  clock.step();
  // The replacement is linear again, so the third frame stands at 0.75: −6 is written and stored
  // as 6. The box's tween kept its own ease throughout and is also at 6.
  EXPECT_EQ(mirror->x(), -(-8 * 0.75));
  EXPECT_EQ(box->x(), 6);
}

TEST_F(BasicTweenTest, ZeroDurationCompletesInsideItsConstructorButDelayedCallWaitsAFrame) {
  auto target = V({{"x", 0}});
  auto tween = BasicTween::to(
      target, 0, V({{"x", 5}, {"onStart", logger("start")}, {"onComplete", logger("complete")}}));
  // No clock step has run yet: the end value and the complete callback both come from within the
  // call to to().
  EXPECT_EQ(num(target, "x"), 5);
  EXPECT_EQ(log, (std::vector<std::string>{"complete"}));  // never a start at duration 0
  EXPECT_TRUE(tween->gc);

  log.clear();
  auto call = BasicTween::delayedCall(0, loggerWithArgument("called"), host::Array::of({7}));
  EXPECT_TRUE(log.empty());
  // A delayed call has no object to animate, so its callback serves as the target.
  EXPECT_EQ(call->target, host::Value(call->vars->get("onComplete")));
  clock.step();
  EXPECT_EQ(log, (std::vector<std::string>{"called:7"}));

  log.clear();
  // The last argument makes the delay count frames: it fires on the second step, where 2 s would
  // take eight.
  BasicTween::delayedCall(2, logger("frames"), nullptr, true);
  clock.step();
  EXPECT_TRUE(log.empty());
  clock.step();
  EXPECT_EQ(log, (std::vector<std::string>{"frames"}));
}

TEST_F(BasicTweenTest, OnStartFiresOnceBeforeUpdateAndCompleteWhenAFrameJumpsOverTheTween) {
  auto target = V({{"x", 0}});
  BasicTween::to(target, 0.1,
                 V({{"x", 1},
                    {"onStart", logger("start")},
                    {"onUpdate", logger("update")},
                    {"onComplete", logger("complete")}}));
  // The first 0.25 s frame already passes the 0.1 s end, and the two frames after it must not call
  // anything again.
  clock.step(3);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "complete"}));
}

TEST_F(BasicTweenTest, FromShowsTheGivenValuesAtOnceAndChangesTheCallersMap) {
  auto target = V({{"alpha", 0.8}});
  auto vars = V({{"alpha", 0}, {"ease", Linear::easeNoneFunction()}});
  // The flags are written into the map passed in, so a map used again for another tween carries
  // them along.
  BasicTween::from(target, 1, vars);
  EXPECT_EQ(num(target, "alpha"), 0);
  EXPECT_TRUE(vars->get("runBackwards").toBoolean());
  EXPECT_TRUE(vars->get("immediateRender").toBoolean());
  clock.step(2);
  // The tween runs from the given 0 back to the original 0.8, so half way is 0.4. The sum is
  // written as start plus part of the change because the comparison is exact.
  EXPECT_EQ(num(target, "alpha"), 0.8 + 0.5 * -0.8);
  clock.step(2);
  EXPECT_EQ(num(target, "alpha"), 0.8);

  // An explicit immediateRender false is kept: nothing moves before the first frame.
  auto later = V({{"alpha", 0.8}});
  auto lateVars = V({{"alpha", 0}, {"immediateRender", false}});
  BasicTween::from(later, 1, lateVars);
  EXPECT_EQ(num(later, "alpha"), 0.8);
  EXPECT_FALSE(lateVars->get("immediateRender").toBoolean());
}

TEST_F(BasicTweenTest, APropertyKilledBeforeInitDisablesTheTweenAtItsFirstRenderAfterOnStart) {
  auto target = V({{"x", 0}});
  auto tween = BasicTween::to(
      target, 1, V({{"x", 10}, {"onStart", logger("start")}, {"onComplete", logger("complete")}}));
  tween->killVars(V({{"x", true}}));
  // Killing the last property does not end the tween yet, because it has not been initialised. The
  // first render calls onStart, finds nothing to animate and then disables it.
  EXPECT_FALSE(tween->gc);
  clock.step();
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  EXPECT_TRUE(tween->gc);
  EXPECT_TRUE(tween->cachedOrphan);
  EXPECT_EQ(num(target, "x"), 0);
  // Two more seconds run well past the 1 s duration, to show that onComplete never comes.
  clock.step(8);
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
}

TEST_F(BasicTweenTest, WithoutTheManagerANewTweenStopsTheOthersUnlessOverwriteIsZero) {
  auto target = V({{"x", 0}});
  auto first = BasicTween::to(target, 1, V({{"x", 100}}));
  auto second = BasicTween::to(target, 1, V({{"x", 200}}));
  // The older tween is stopped by the construction of the second, before any frame has run.
  EXPECT_TRUE(first->gc);
  EXPECT_EQ(BasicTween::masterListOf(target).size(), 1u);

  auto other = V({{"x", 0}});
  auto older = BasicTween::to(
      other, 1, V({{"x", 100}, {"overwrite", 0}, {"ease", Linear::easeNoneFunction()}}));
  auto newer = BasicTween::to(
      other, 1, V({{"x", 200}, {"overwrite", 0}, {"ease", Linear::easeNoneFunction()}}));
  clock.step();
  EXPECT_FALSE(older->gc || newer->gc);
  // The newer one renders first (0 → 50); the older one starts from there and writes last.
  EXPECT_EQ(num(other, "x"), 50 + 0.25 * (100 - 50));
}

TEST_F(BasicTweenTest, TimeScaleKeyOnATweenTargetAnimatesThatTweensSpeed) {
  auto inner = ExtendedTween::to(V({{"x", 0}}), 10, V({{"x", 1}}));
  auto outer =
      BasicTween::to(inner, 1, V({{"timeScale", 3}, {"ease", Linear::easeNoneFunction()}}));
  // The key is treated as a property of the target, so the speed of the outer tween itself stays
  // 1.
  EXPECT_EQ(outer->cachedTimeScale, 1);
  clock.step(2);
  // The speed goes from 1 to 3, a change of 2, so half way it is 2.
  EXPECT_EQ(inner->timeScale(), 1 + 0.5 * 2);
  clock.step(2);
  EXPECT_EQ(inner->timeScale(), 3);
}

TEST_F(BasicTweenTest, EaseParamsFollowTheFourEaseArguments) {
  auto target = V({{"x", 0}});
  // The fifth parameter receives the entry of easeParams: (0.5)² = 0.25, and a quarter of 16 is 4.
  auto ease = host::Function(
      [](double t, double, double, double d, double power) { return std::pow(t / d, power); });
  BasicTween::to(target, 1, V({{"x", 16}, {"ease", ease}, {"easeParams", host::Array::of({2})}}));
  clock.step(2);
  EXPECT_EQ(num(target, "x"), 0.25 * 16);
}

TEST_F(BasicTweenTest, KillTweensOfCompletesOrRemovesNamedProperties) {
  auto target = V({{"x", 0}, {"y", 0}});
  auto older =
      BasicTween::to(target, 1, V({{"x", 1}, {"overwrite", 0}, {"onComplete", logger("older")}}));
  auto newer =
      BasicTween::to(target, 1, V({{"y", 1}, {"overwrite", 0}, {"onComplete", logger("newer")}}));
  // With true the tweens jump to their end values and call onComplete, newest first, although no
  // frame has run.
  BasicTween::killTweensOf(target, true);
  EXPECT_EQ(log, (std::vector<std::string>{"newer", "older"}));
  EXPECT_TRUE(older->gc && newer->gc);
  EXPECT_TRUE(BasicTween::masterListOf(target).empty());
  EXPECT_EQ(num(target, "x"), 1);

  auto xOnly = BasicTween::to(target, 1, V({{"x", 5}, {"overwrite", 0}}));
  auto both = BasicTween::to(target, 1, V({{"x", 5}, {"y", 5}, {"overwrite", 0}}));
  // The 5 s delay keeps this tween uninitialised through the single step below, unlike the other
  // two.
  auto pending = BasicTween::to(target, 1, V({{"x", 5}, {"delay", 5}, {"overwrite", 0}}));
  clock.step();
  BasicTween::killTweensOf(target, false, V({{"x", true}}));
  EXPECT_TRUE(xOnly->gc);     // nothing left, and it had initialised
  EXPECT_FALSE(both->gc);     // keeps y
  EXPECT_FALSE(pending->gc);  // not initialised: x is only recorded as killed
  EXPECT_EQ(both->findPropTween("x"), nullptr);
  EXPECT_NE(both->findPropTween("y"), nullptr);
  // The tween that ended is still counted: killing by property name marks it but leaves its entry
  // in the target's list, whereas the completing kill above emptied that list.
  EXPECT_EQ(BasicTween::masterListOf(target).size(), 3u);
}

}  // namespace
}  // namespace tweentest
