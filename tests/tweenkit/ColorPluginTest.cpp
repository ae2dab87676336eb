// Tint, tint removal, colour transforms and hex colours through real
// extended tweens.
#include "TweenTestSupport.h"
#include "com/tweenkit/ExtendedTween.h"
#include "com/tweenkit/easing/Linear.h"
#include "host/display/Shape.h"
#include "host/geom/ColorTransform.h"
#include "host/geom/Transform.h"

namespace tweentest {
namespace {

using com::tweenkit::ExtendedTween;
using com::tweenkit::easing::Linear;
using host::geom::ColorTransform;

// The eight members: red, green, blue, alpha multipliers, then offsets.
std::vector<double> members(const host::display::DisplayObject& object) {
  // The cast is there because the parameter is const; the function only reads the members.
  const auto ct = const_cast<host::display::DisplayObject&>(object).transform()->colorTransform();
  return {ct->redMultiplier(), ct->greenMultiplier(), ct->blueMultiplier(), ct->alphaMultiplier(),
          ct->redOffset(),     ct->greenOffset(),     ct->blueOffset(),     ct->alphaOffset()};
}

// googletest builds a new fixture for each test, so each one starts with a new shape and has run
// initExtendedClass before its body.
class ColorPluginTest : public TweenTest {
 protected:
  ColorPluginTest() { ExtendedTween::initExtendedClass(); }
  // Adds a linear ease to the map it is given, so halfway values are exact. The duration is 1 s:
  // two steps are the middle, four the end.
  void tween(Vars vars) {
    vars->set("ease", Linear::easeNoneFunction());
    ExtendedTween::to(shape, 1, vars);
  }
  host::Ref<host::display::Shape> shape = host::make<host::display::Shape>();
};

// A full tint has colour multipliers 0 and the colour itself in the offsets. Halfway, the
// multipliers are 1 - 0.5 and the red offset is 255 * 0.5 = 127.5.
TEST_F(ColorPluginTest, TintHalfwayAndAtTheEndLeavesAlphaAlone) {
  tween(V({{"tint", 0xFF0000}}));
  clock.step(2);
  EXPECT_EQ(members(*shape), (std::vector<double>{0.5, 0.5, 0.5, 1, 127.5, 0, 0, 0}));
  auto ct = shape->transform()->colorTransform();
  // The tint must keep whatever alpha the shape has at each frame. If it wrote back the alpha from
  // its start, the 0.25 would be lost in the next frame.
  ct->setAlphaMultiplier(0.25);  // changed by someone else meanwhile
  shape->transform()->setColorTransform(ct);
  clock.step(2);
  EXPECT_EQ(members(*shape), (std::vector<double>{0, 0, 0, 0.25, 255, 0, 0, 0}));
}

// The shape is tinted again in each pass, because the pass before left it neutral and a tween that
// did nothing would then go unnoticed.
TEST_F(ColorPluginTest, NullTintAndRemoveTintGoBackToNone) {
  for (Vars vars : {V({{"tint", nullptr}}), V({{"removeTint", true}})}) {
    auto tinted = host::make<ColorTransform>();
    tinted->setColor(0x00FF00);
    shape->transform()->setColorTransform(tinted);
    tween(vars);
    clock.step(4);
    EXPECT_EQ(members(*shape), (std::vector<double>{1, 1, 1, 1, 0, 0, 0, 0}));
  }
}

TEST_F(ColorPluginTest, ColorTransformShortcuts) {
  struct Case {
    Vars value;
    std::vector<double> end;
  };
  // A tintAmount of 0.5 ends where a full tint stands halfway. Exposure 2 keeps the multipliers at
  // 1 and raises the colour offsets to 255. Brightness 0 gives black and 1 is neutral. Members
  // named directly, such as redOffset, are taken as they are.
  const Case cases[] = {
      {V({{"tint", 0xFF0000}, {"tintAmount", 0.5}}), {0.5, 0.5, 0.5, 1, 127.5, 0, 0, 0}},
      {V({{"exposure", 2}}), {1, 1, 1, 1, 255, 255, 255, 0}},
      {V({{"brightness", 0}}), {0, 0, 0, 1, 0, 0, 0, 0}},
      {V({{"brightness", 1}}), {1, 1, 1, 1, 0, 0, 0, 0}},
      {V({{"redOffset", 40}, {"alphaMultiplier", 0.5}}), {1, 1, 1, 0.5, 40, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Back to neutral first: a case that names only some members would otherwise keep the others
    // from the case before.
    shape->transform()->setColorTransform(host::make<ColorTransform>());
    tween(V({{"colorTransform", c.value}}));
    clock.step(4);
    EXPECT_EQ(members(*shape), c.end);
  }
}

// When alpha is tweened as a property of its own, the colour transform must not write its own
// alpha values over it. The offset of -10, set from outside before the first frame, must therefore
// survive to the end.
TEST_F(ColorPluginTest, APlainAlphaBesideAColorTransformOwnsTheAlpha) {
  tween(V({{"colorTransform", V({{"redOffset", 100}})}, {"alpha", 0}}));
  auto ct = shape->transform()->colorTransform();
  ct->setAlphaOffset(-10);
  shape->transform()->setColorTransform(ct);
  clock.step(4);
  EXPECT_EQ(shape->alpha(), 0);
  EXPECT_EQ(members(*shape)[7], -10);  // the plugin copied the alpha members through
  EXPECT_EQ(members(*shape)[4], 100);
}

// The target is a plain map, so tint is tweened as an ordinary number: halfway from 0 to 10 is 5.
TEST_F(ColorPluginTest, ColourTransformsRefuseTargetsThatAreNoDisplayObjects) {
  auto plain = V({{"tint", 0}});
  auto t = ExtendedTween::to(plain, 1, V({{"tint", 10}, {"ease", Linear::easeNoneFunction()}}));
  clock.step(2);
  EXPECT_EQ(num(plain, "tint"), 5);
}

// Halfway, red goes from 255 to 127.5 and blue from 0 to 127.5, both cut to 0x7F, while green
// stays 0. Tweening the colour as one number would give 0x7F807F, with green in it. The second
// colour starts at its end value and must not drift.
TEST_F(ColorPluginTest, HexColorsMoveChannelByChannelTruncated) {
  auto target = V({{"color", 0xFF0000}, {"other", 0x123456}});
  auto t = ExtendedTween::to(target, 1,
                             V({{"hexColors", V({{"color", 0x0000FF}, {"other", 0x123456}})},
                                {"ease", Linear::easeNoneFunction()}}));
  clock.step(2);
  EXPECT_EQ(num(target, "color"), 0x7F007F);
  clock.step(2);
  EXPECT_EQ(num(target, "color"), 0x0000FF);
  EXPECT_EQ(num(target, "other"), 0x123456);
}

}  // namespace
}  // namespace tweentest
