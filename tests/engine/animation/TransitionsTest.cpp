/*
 * Checks the easing functions that Transitions hands out by name, both by calling them directly
 * and by letting a Tween write the eased value into a plain object. The names live in static
 * state, so the fixture resets it around each test; a default replaced in one test would otherwise
 * still be replaced in the next. Unknown names, registration and the refused construction are
 * covered as well.
 */
#include "engine/animation/Transitions.h"

#include <gtest/gtest.h>

#include "engine/animation/Tween.h"
#include "engine/errors/AbstractClassError.h"
#include "host/core/PlainObject.h"

namespace engine::animation {
namespace {

class TransitionsTest : public ::testing::Test {
 protected:
  void SetUp() override { Transitions::resetForTests(); }
  void TearDown() override { Transitions::resetForTests(); }
};

// Needs a name that has a function: the lookup result is called without a check, and an unknown
// name gives an empty one.
double ease(const char* name, double ratio) {
  return Transitions::getTransition(name).call({host::Value(ratio)}).toNumber();
}

// A one-second tween of x from 0 to 1 writes the eased ratio of its time.
TEST_F(TransitionsTest, EveryNamedTransitionShapesATweenAtSamplePoints) {
  const double steps[] = {0.2, 0.3, 0.2, 0.3};  // to 0.2, 0.5, 0.7 and 1 s
  const struct {
    const char* name;
    // values[0] belongs to ratio 0 and values[i + 1] to the time after steps[i]. For EASE_IN, 0.2
    // cubed gives 0.008 and 0.5 cubed gives 0.125.
    double values[5];
  } table[] = {
      {Transitions::LINEAR, {0, 0.2, 0.5, 0.7, 1}},
      {Transitions::EASE_IN, {0, 0.008, 0.125, 0.343, 1}},
      {Transitions::EASE_OUT, {0, 0.488, 0.875, 0.973, 1}},
      {Transitions::EASE_IN_OUT, {0, 0.032, 0.5, 0.892, 1}},
      {Transitions::EASE_OUT_IN, {0, 0.392, 0.5, 0.532, 1}},
      {Transitions::EASE_IN_BACK, {0, -0.04645056, -0.0876975, 0.09286774, 1}},
      {Transitions::EASE_OUT_BACK, {0, 0.70580224, 1.0876975, 1.08019954, 1}},
      {Transitions::EASE_IN_OUT_BACK, {0, -0.04967584, 0.5, 1.01451376, 1}},
      {Transitions::EASE_OUT_IN_BACK, {0, 0.51451376, 0.5, 0.45032416, 1}},
      {Transitions::EASE_IN_ELASTIC, {0, -0.001953125, -0.015625, 0.125, 1}},
      {Transitions::EASE_OUT_ELASTIC, {0, 1.125, 1.015625, 1.00390625, 1}},
      {Transitions::EASE_IN_OUT_ELASTIC, {0, 0.0078125, 0.5, 1.015625, 1}},
      {Transitions::EASE_OUT_IN_ELASTIC, {0, 0.515625, 0.5, 0.5078125, 1}},
      {Transitions::EASE_IN_BOUNCE, {0, 0.06, 0.234375, 0.319375, 1}},
      {Transitions::EASE_OUT_BOUNCE, {0, 0.3025, 0.765625, 0.930625, 1}},
      {Transitions::EASE_IN_OUT_BOUNCE, {0, 0.11375, 0.5, 0.955, 1}},
      {Transitions::EASE_OUT_IN_BOUNCE, {0, 0.455, 0.5, 0.61375, 1}},
  };
  for (const auto& row : table) {
    // Ratio 0 is asked of the function itself, because the tween is first looked at after a step
    // of 0.2.
    EXPECT_NEAR(ease(row.name, 0), row.values[0], 1e-9) << row.name;
    auto target = host::make<host::PlainObject>();
    target->set("x", 0);
    auto tween = host::make<Tween>(target, 1.0, host::Value(row.name));
    tween->animate("x", 1);
    for (int i = 0; i < 4; ++i) {
      tween->advanceTime(steps[i]);
      EXPECT_NEAR(target->get("x").toNumber(), row.values[i + 1], 1e-9)
          << row.name << " at " << tween->currentTime();
    }
    EXPECT_TRUE(tween->isComplete());
  }
  // The elastic ends are exact, not merely close.
  EXPECT_EQ(ease(Transitions::EASE_OUT_ELASTIC, 0), 0.0);
  EXPECT_EQ(ease(Transitions::EASE_IN_ELASTIC, 1), 1.0);
}

TEST_F(TransitionsTest, UnknownNamesGiveNothing) {
  EXPECT_FALSE(Transitions::getTransition("wobble"));
  EXPECT_FALSE(Transitions::getTransition(""));
}

TEST_F(TransitionsTest, RegisteringBeforeFirstUseReplacesTheDefault) {
  // Kept in a variable because the lookups below must return this same function, not merely one
  // that computes the same.
  const host::Function half([](double r) { return r / 2; });
  Transitions::register_(Transitions::LINEAR, half);
  EXPECT_EQ(Transitions::getTransition(Transitions::LINEAR), half);
  EXPECT_DOUBLE_EQ(ease(Transitions::LINEAR, 0.5), 0.25);
  EXPECT_TRUE(Transitions::getTransition(Transitions::EASE_IN));  // the others are there

  // By now the defaults have been looked up, so this shows that a new name can still be added
  // afterwards.
  Transitions::register_("wobble", half);
  EXPECT_EQ(Transitions::getTransition("wobble"), half);
}

TEST_F(TransitionsTest, CannotBeConstructed) {
  try {
    Transitions t;
    FAIL() << "constructed";
  } catch (const errors::AbstractClassError& e) {
    EXPECT_EQ(e.message(), "Cannot instantiate abstract class");
  }
}

}  // namespace
}  // namespace engine::animation
