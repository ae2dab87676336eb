// Bézier paths, short rotation and list tweens through real extended tweens.
#include <cmath>

#include "TweenTestSupport.h"
#include "com/tweenkit/ExtendedTween.h"
#include "com/tweenkit/easing/Linear.h"
#include "com/tweenkit/plugins/BezierPlugin.h"

namespace tweentest {
namespace {

using com::tweenkit::ExtendedTween;
using com::tweenkit::easing::Linear;
using com::tweenkit::plugins::BezierPlugin;

class MotionPluginTest : public TweenTest {
 protected:
  MotionPluginTest() { ExtendedTween::initExtendedClass(); }
  // A linear 1-second tween of the target with these options.
  host::Ref<ExtendedTween> linear(const Vars& target, Vars vars) {
    // Written into the caller's options, replacing any ease given there.
    vars->set("ease", Linear::easeNoneFunction());
    return ExtendedTween::to(target, 1, vars);
  }
};

TEST_F(MotionPluginTest, ControlPointsAndThroughPoints) {
  auto target = V({{"x", 0}, {"y", 0}});
  // The target's own position is the first point, the first listed one bends the curve and the
  // second ends it. At 0.5 the weights are 0.25, 0.5 and 0.25: x is 50 + 50 = 100 and y is 0.25 ×
  // 100 = 25.
  linear(
      target,
      V({{"bezier", host::Array::of({V({{"x", 100}, {"y", 0}}), V({{"x", 200}, {"y", 100}})})}}));
  clock.step(2);
  EXPECT_EQ(num(target, "x"), 100);
  EXPECT_EQ(num(target, "y"), 25);

  // A segment holds start, control and end. Three points make two segments that meet in the middle
  // one, with the controls at 50 and 150.
  const auto through = BezierPlugin::parseBeziers({{"x", {0, 100, 200}}}, true);
  EXPECT_EQ(through[0].second, (std::vector<BezierPlugin::Segment>{{0, 50, 100}, {100, 150, 200}}));
  auto other = V({{"x", 0}, {"y", 0}});
  // Half time falls on the join of the two segments, so the target is exactly on the first listed
  // point there.
  linear(other, V({{"bezierThrough",
                    host::Array::of({V({{"x", 100}, {"y", 100}}), V({{"x", 200}, {"y", 0}})})}}));
  clock.step(2);
  EXPECT_EQ(num(other, "x"), 100);
  EXPECT_EQ(num(other, "y"), 100);
  clock.step(2);
  EXPECT_EQ(num(other, "x"), 200);  // exactly on the last point at the end
  EXPECT_EQ(num(other, "y"), 0);
}

TEST_F(MotionPluginTest, APlainEndBesideThePathBecomesItsLastPoint) {
  auto target = V({{"x", 0}});
  // The plain x of 0 is appended to the path, which becomes 0, 100, 0 and peaks at 0.5 × 100 = 50.
  // The key leaves the options, so that no ordinary record writes x beside the plugin and only the
  // plugin's record remains.
  auto tween = linear(target, V({{"bezier", host::Array::of({V({{"x", 100}})})}, {"x", 0}}));
  clock.step(2);
  EXPECT_EQ(num(target, "x"), 50);  // [0, 100, 0] at 0.5
  EXPECT_FALSE(tween->vars->has("x"));
  EXPECT_TRUE(tween->cachedPT1->isPlugin);
  EXPECT_EQ(tween->cachedPT1->nextNode, nullptr);
}

TEST_F(MotionPluginTest, OrientationFollowsTheDirectionOfTravel) {
  struct Case {
    Vars point;
    double rotation;
  };
  const Case cases[] = {{V({{"x", 100}, {"y", 0}}), 0}, {V({{"x", 0}, {"y", 100}}), 90}};
  for (const Case& c : cases) {
    // The rotation starts at 45, unlike either expected angle, so a plugin that left it alone
    // would fail. The paths are straight, so the angle is the same at the half and at the end.
    auto target = V({{"x", 0}, {"y", 0}, {"rotation", 45}});
    linear(target, V({{"bezier", host::Array::of({c.point})}, {"orientToBezier", true}}));
    clock.step(2);
    EXPECT_NEAR(num(target, "rotation"), c.rotation, 1e-9);
    clock.step(2);
    EXPECT_NEAR(num(target, "rotation"), c.rotation, 1e-9);
  }
}

TEST_F(MotionPluginTest, ShortRotationTakesTheShortWayAndRefusesAPlainNumber) {
  struct Case {
    double from;
    host::Value to;
    double half;
    double end;
  };
  // The end is the start plus the shorter turn and is not brought back into 0 to 360: from 350 to
  // 10 is +20 and ends at 370. An exact half turn goes against the sign of the given end, so 180
  // ends at -180. The string "-20" is relative to the start: 10 - 20 = -10.
  const Case cases[] = {{10, 350, 0, -10},
                        {350, 10, 360, 370},
                        {0, 180, -90, -180},
                        {0, -180, 90, 180},
                        {10, "-20", 0, -10}};
  for (const Case& c : cases) {
    auto target = V({{"rotation", c.from}});
    linear(target, V({{"shortRotation", V({{"rotation", c.to}})}}));
    clock.step(2);
    EXPECT_EQ(num(target, "rotation"), c.half) << c.from << " " << c.to.toString();
    clock.step(2);
    EXPECT_EQ(num(target, "rotation"), c.end) << c.from << " " << c.to.toString();
  }
  // Given a plain number, the plugin declines and the key is tweened as an ordinary property of
  // that name, from 0 over 45 to 90.
  auto plain = V({{"shortRotation", 0}});
  auto tween = linear(plain, V({{"shortRotation", 90}}));
  clock.step(2);
  EXPECT_EQ(num(plain, "shortRotation"), 45);
  EXPECT_FALSE(tween->cachedPT1->isPlugin);
}

TEST_F(MotionPluginTest, EndArrayChangesOnlyElementsThatDifferAndExist) {
  // The three elements are one that changes, one already at its end value and one that is null;
  // the null must stay although the end list has a 7 for it.
  auto list = host::Array::of({0, 5, nullptr});
  ExtendedTween::to(
      list, 1,
      V({{"endArray", host::Array::of({10, 5, 7})}, {"ease", Linear::easeNoneFunction()}}));
  clock.step(2);
  EXPECT_EQ(list->at(0).toNumber(), 5);
  clock.step(2);
  EXPECT_EQ(list->at(0).toNumber(), 10);
  EXPECT_EQ(list->at(1).toNumber(), 5);
  EXPECT_TRUE(list->at(2).isNull());
}

}  // namespace
}  // namespace tweentest
