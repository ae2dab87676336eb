// Auto-alpha, visibility, volume, frame and frame-label plugins through real
// extended tweens.
#include "TweenTestSupport.h"
#include "com/tweenkit/ExtendedTween.h"
#include "com/tweenkit/easing/Linear.h"
#include "host/display/MovieClip.h"
#include "host/display/Shape.h"
#include "host/media/SoundTransform.h"

namespace tweentest {
namespace {

using com::tweenkit::ExtendedTween;
using com::tweenkit::easing::Linear;

// initExtendedClass has to run before the tweens are made; doing it in the constructor covers each
// test, since googletest builds a fixture for each one.
class DisplayPluginTest : public TweenTest {
 protected:
  DisplayPluginTest() { ExtendedTween::initExtendedClass(); }
};

// No ease is given, so the values in between are only checked for being above 0. Visibility
// follows alpha: it goes off in the frame where alpha reaches exactly 0 and comes back in the
// first frame above it.
TEST_F(DisplayPluginTest, AutoAlphaHidesAtZeroAndShowsAboveIt) {
  auto shape = host::make<host::display::Shape>();
  ExtendedTween::to(shape, 1, V({{"autoAlpha", 0}}));
  clock.step(3);
  EXPECT_TRUE(shape->visible());
  EXPECT_GT(shape->alpha(), 0);
  clock.step();
  EXPECT_EQ(shape->alpha(), 0);
  EXPECT_FALSE(shape->visible());

  ExtendedTween::to(shape, 1, V({{"autoAlpha", 1}}));
  clock.step();
  EXPECT_GT(shape->alpha(), 0);
  EXPECT_TRUE(shape->visible());
}

// One plugin drives both alpha and visible here. Killing visible alone must leave the fade
// running: alpha still reaches 0, but the shape is no longer hidden there.
TEST_F(DisplayPluginTest, AutoAlphaLeavesVisibleAloneOnceVisibleWasKilled) {
  auto shape = host::make<host::display::Shape>();
  auto fade = ExtendedTween::to(shape, 1, V({{"autoAlpha", 0}}));
  clock.step();
  fade->killVars(V({{"visible", true}}));
  shape->setVisible(true);
  clock.step(3);
  EXPECT_EQ(shape->alpha(), 0);
  EXPECT_TRUE(shape->visible());
}

TEST_F(DisplayPluginTest, VisibleAppliesOnlyAtTheRealEndEvenWithAnOvershootingEase) {
  auto target = V({{"visible", true}});
  // Overshoots: the ratio passes 1 halfway.
  auto overshoot = host::Function([](double t, double, double, double d) {
    const double r = t / d;
    return r == 1 ? 1.0 : 1.0 + (r - 0.5) * (1 - r) * 4;
  });
  auto tween = ExtendedTween::to(target, 1, V({{"visible", false}, {"ease", overshoot}}));
  std::vector<bool> seen;
  for (int i = 0; i < 4; ++i) {
    clock.step();
    seen.push_back(target->get("visible").toBoolean());
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true, false}));
  // Setting the time back to the middle must undo the switch, so the plugin has to remember the
  // visibility it started from.
  tween->setTotalTime(0.5);  // back from the end: the initial visibility again
  EXPECT_TRUE(target->get("visible").toBoolean());
}

// The choice is made per target: with a soundTransform the plugin changes the volume inside it,
// without one the tween falls back to a plain property.
TEST_F(DisplayPluginTest, VolumeNeedsASoundTransformOtherwiseItIsAPlainProperty) {
  auto holder = V({{"soundTransform", host::make<host::media::SoundTransform>(1)}});
  ExtendedTween::to(holder, 1, V({{"volume", 0}, {"ease", Linear::easeNoneFunction()}}));
  clock.step(2);
  EXPECT_EQ(holder->get("soundTransform").as<host::media::SoundTransform>()->volume(), 0.5);

  auto plain = V({{"volume", 1}});
  auto tween =
      ExtendedTween::to(plain, 1, V({{"volume", 0}, {"ease", Linear::easeNoneFunction()}}));
  clock.step(2);
  EXPECT_EQ(num(plain, "volume"), 0.5);
  // The first property tween in the list is an ordinary one, so the plugin really stepped aside
  // and did not just produce the same 0.5.
  EXPECT_FALSE(tween->cachedPT1->isPlugin);
}

TEST_F(DisplayPluginTest, FramesStepInWholeFramesAndLabelsOrStayPut) {
  struct Case {
    const char* key;
    host::Value value;
    std::vector<int32_t> frames;  // after each of five frames of a 5-frame tween
  };
  // The clip starts on frame 1 and the values are rounded to the nearest frame. To frame 10, each
  // step adds 1.8: 2.8, 4.6, 6.4, 8.2, 10 become 3, 5, 6, 8, 10. The string "5" is relative and
  // ends at 1 + 5 = 6. The label stands on frame 8, giving steps of 1.4. An unknown label leaves
  // the clip where it is.
  const Case cases[] = {
      {"frame", 10, {3, 5, 6, 8, 10}},
      {"frame", "5", {2, 3, 4, 5, 6}},
      {"frameLabel", "end", {2, 4, 5, 7, 8}},
      {"frameLabel", "missing", {1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    auto clip = host::make<host::display::MovieClip>(12);
    clip->addFrameLabel("end", 8);
    ExtendedTween::to(
        clip, 5, V({{c.key, c.value}, {"useFrames", true}, {"ease", Linear::easeNoneFunction()}}));
    std::vector<int32_t> frames;
    for (int i = 0; i < 5; ++i) {
      clock.step();
      frames.push_back(clip->currentFrame());
    }
    EXPECT_EQ(frames, c.frames) << c.key << " " << c.value.toString();
  }

  // Not a movie clip: the keys are plain properties.
  auto plain = V({{"frame", 0}});
  ExtendedTween::to(plain, 2,
                    V({{"frame", 3}, {"useFrames", true}, {"ease", Linear::easeNoneFunction()}}));
  clock.step();
  // A plain map gets no rounding: halfway from 0 to 3 stays 1.5.
  EXPECT_EQ(num(plain, "frame"), 1.5);
}

}  // namespace
}  // namespace tweentest
