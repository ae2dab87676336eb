// Filter plugins through real extended tweens: filters found or added in the target's list,
// tweened and written back, removed at the end; colour matrices from their descriptions.
#include <cmath>

#include "TweenTestSupport.h"
#include "com/tweenkit/ExtendedTween.h"
#include "com/tweenkit/easing/Linear.h"
#include "com/tweenkit/plugins/ColorMatrixFilterPlugin.h"
#include "host/core/Error.h"
#include "host/display/Shape.h"
#include "host/filters/BevelFilter.h"
#include "host/filters/BitmapFilter.h"
#include "host/filters/BlurFilter.h"
#include "host/filters/ColorMatrixFilter.h"

namespace tweentest {
namespace {

using com::tweenkit::ExtendedTween;
using com::tweenkit::easing::Linear;
using com::tweenkit::plugins::ColorMatrixFilterPlugin;
using host::Ref;
using host::filters::BlurFilter;
using host::filters::ColorMatrixFilter;
using host::filters::DropShadowFilter;
using host::filters::GlowFilter;

// The plugin's own channel weights, from which the saturation and threshold matrices below are
// built.
constexpr double R = ColorMatrixFilterPlugin::_lumR;
constexpr double G = ColorMatrixFilterPlugin::_lumG;
constexpr double B = ColorMatrixFilterPlugin::_lumB;

// One shape for each test carries the filter list. The tween() helper makes linear tweens of 1 s,
// so two clock steps reach the half-way frame and four the end.
class FilterPluginTest : public TweenTest {
 protected:
  FilterPluginTest() { ExtendedTween::initExtendedClass(); }
  Ref<ExtendedTween> tween(Vars vars) {
    vars->set("ease", Linear::easeNoneFunction());
    return ExtendedTween::to(shape, 1, vars);
  }
  void setFilters(std::initializer_list<Ref<host::filters::BitmapFilter>> list) {
    auto array = host::make<host::Array>();
    for (const auto& f : list) array->push(host::Value(f));
    shape->setFilters(array);
  }
  // Reading the list gives copies, so the result is a snapshot: fetch it again after a clock step
  // to see new values. It is null when the filter at that place is of another class, which the
  // tests assert against before using it.
  template <class F>
  Ref<F> filterAt(uint32_t i) {
    return shape->filters()->at(i).as<F>();
  }
  uint32_t count() { return shape->filters()->length(); }
  // Expects the colour matrix filter to be the first in the list. The local reference keeps the
  // copied filter alive while its values are read.
  std::vector<double> matrix() {
    const auto m = filterAt<ColorMatrixFilter>(0);
    return std::vector<double>(m->values().begin(), m->values().end());
  }

  Ref<host::display::Shape> shape = host::make<host::display::Shape>();
};

void expectMatrix(const std::vector<double>& actual, const std::vector<double>& expected,
                  const char* name) {
  // The size is asserted and not just expected, so a mismatch leaves this function before the loop
  // can read past the shorter list. The calling test goes on after that.
  ASSERT_EQ(actual.size(), expected.size()) << name;
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-9) << name << " element " << i;
}

TEST_F(FilterPluginTest, TheListIsCopiedOnReadAndOnWrite) {
  auto glow = host::make<GlowFilter>(0x00FF00);
  setFilters({glow});
  // Changes the caller's filter after it was written to the shape; the stored one must keep its
  // green.
  glow->setColor(0x0000FF);
  EXPECT_EQ(filterAt<GlowFilter>(0)->color(), 0x00FF00u) << "a write stores a copy";
  // Changes a filter that was read out and is then dropped; the list itself must not follow.
  filterAt<GlowFilter>(0)->setColor(0x0000FF);
  EXPECT_EQ(filterAt<GlowFilter>(0)->color(), 0x00FF00u) << "a read hands out a copy";
  EXPECT_EQ(shape->getProperty("filters").as<host::Array>()->length(), 1u);

  // The second element is a number and no filter, so the whole write is refused.
  auto bad = host::make<host::Array>(std::vector<host::Value>{host::Value(glow), host::Value(3)});
  EXPECT_THROW(shape->setFilters(bad), host::TypeError);
  EXPECT_EQ(count(), 1u) << "a refused list changes nothing";
}

TEST_F(FilterPluginTest, BlurIsAddedAtTheEndAndTweenedWithoutItsQuality) {
  // The glow takes index 0, so the missing blur filter is expected behind it at index 1.
  setFilters({host::make<GlowFilter>()});
  tween(V({{"blurFilter", V({{"blurX", 10}, {"blurY", 10}})}}));
  clock.step(2);
  ASSERT_EQ(count(), 2u);
  auto blur = filterAt<BlurFilter>(1);
  ASSERT_NE(blur, nullptr);
  EXPECT_EQ(blur->blurX(), 5);
  EXPECT_EQ(blur->blurY(), 5);
  // Quality was not asked for and reads 2 at the half and at the end, while the blur runs from 0
  // over 5 to 10.
  EXPECT_EQ(blur->quality(), 2);
  clock.step(2);
  EXPECT_EQ(filterAt<BlurFilter>(1)->blurX(), 10);
  EXPECT_EQ(filterAt<BlurFilter>(1)->quality(), 2);
}

TEST_F(FilterPluginTest, GlowStartsWhiteAndTransparentAndMovesItsColourByChannel) {
  tween(V({{"glowFilter", V({{"color", 0xFF0000}, {"alpha", 1}, {"blurX", 8}, {"blurY", 8}})}}));
  clock.step(2);
  auto glow = filterAt<GlowFilter>(0);
  ASSERT_NE(glow, nullptr);
  // Each channel moves by itself: red stays at 255, while green and blue go from 255 to 0 and
  // their 127.5 at the half is cut to 0x7F.
  EXPECT_EQ(glow->color(), 0xFF7F7Fu);
  EXPECT_EQ(glow->alpha(), 0.5);
  EXPECT_EQ(glow->blurX(), 4);
  EXPECT_EQ(glow->strength(), 1);
  clock.step(2);
  // The glow fetched earlier is a copy from the half-way frame and would still show the old
  // values.
  glow = filterAt<GlowFilter>(0);
  EXPECT_EQ(glow->color(), 0xFF0000u);
  EXPECT_EQ(glow->alpha(), 1);
  EXPECT_EQ(count(), 1u);
}

TEST_F(FilterPluginTest, AnExistingGlowIsTweenedUnlessAnotherIsAsked) {
  // Start values unlike those of a newly added glow, so the results show which one was tweened:
  // alpha is half way from 0.2 to 1 at 0.6, blurX half way from 2 to 4 at 3, and the colour not
  // named stays.
  setFilters({host::make<GlowFilter>(0x0000FF, 0.2, 2, 2)});
  tween(V({{"glowFilter", V({{"alpha", 1}, {"blurX", 4}})}}));
  clock.step(2);
  ASSERT_EQ(count(), 1u);
  EXPECT_DOUBLE_EQ(filterAt<GlowFilter>(0)->alpha(), 0.6);
  EXPECT_EQ(filterAt<GlowFilter>(0)->blurX(), 3);
  EXPECT_EQ(filterAt<GlowFilter>(0)->color(), 0x0000FFu);
  // The first tween has to end before the second is made, so that the 1 read from the first glow
  // later is its end value.
  clock.step(2);

  // With addFilter the glow already there is passed over and a second one appended, which starts
  // from alpha 0 and is at 0.5 half way.
  tween(V({{"glowFilter", V({{"alpha", 1}, {"addFilter", true}})}}));
  clock.step(2);
  ASSERT_EQ(count(), 2u);
  EXPECT_EQ(filterAt<GlowFilter>(0)->alpha(), 1) << "the first glow stays as it ended";
  EXPECT_EQ(filterAt<GlowFilter>(1)->alpha(), 0.5);
}

TEST_F(FilterPluginTest, RemoveTakesTheFilterOutAtTheEndEvenAfterFiltersWereInsertedBeforeIt) {
  setFilters({host::make<BlurFilter>()});
  tween(V({{"dropShadowFilter", V({{"distance", 8}, {"alpha", 1}, {"remove", true}})}}));
  clock.step(2);
  ASSERT_EQ(count(), 2u);
  EXPECT_EQ(filterAt<DropShadowFilter>(1)->distance(), 4);
  // Someone else puts a glow in front of everything.
  auto list = shape->filters();
  // This moves the shadow from index 1 to 2 and puts the blur where the shadow was. A tween that
  // trusted its old index would then write over, and at the end remove, the wrong filter.
  list->unshift(host::Value(host::make<GlowFilter>()));
  shape->setFilters(list);
  clock.step(1);
  ASSERT_EQ(count(), 3u);
  EXPECT_EQ(filterAt<DropShadowFilter>(2)->distance(), 6) << "found again by its class";
  // The last frame takes the shadow out again; the glow and the blur stay in their order.
  clock.step(1);
  ASSERT_EQ(count(), 2u);
  EXPECT_NE(filterAt<GlowFilter>(0), nullptr);
  EXPECT_NE(filterAt<BlurFilter>(1), nullptr);
}

TEST_F(FilterPluginTest, BevelColoursAndQualityAreSetAsTheyShould) {
  // The highlight goes from white to black, so each channel is cut from 127.5 to 0x7F at the half.
  // Quality is a setting and not a tweened value: it must read 3 already in that frame.
  tween(V({{"bevelFilter", V({{"highlightColor", 0x000000}, {"distance", 10}, {"quality", 3}})}}));
  clock.step(2);
  auto bevel = shape->filters()->at(0).as<host::filters::BevelFilter>();
  ASSERT_NE(bevel, nullptr);
  EXPECT_EQ(bevel->highlightColor(), 0x7F7F7Fu);
  EXPECT_EQ(bevel->distance(), 5);
  EXPECT_EQ(bevel->quality(), 3) << "set at once";
  EXPECT_EQ(bevel->type(), "inner");
}

TEST_F(FilterPluginTest, ColourMatricesFromTheirDescriptions) {
  const std::vector<double> identity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  // Twenty different numbers, so an element written to the wrong place shows.
  std::vector<double> raw(20);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = double(i);
  auto rawList = host::make<host::Array>();
  for (double v : raw) rawList->push(host::Value(v));
  struct Case {
    const char* name;
    Vars value;
    std::vector<double> end;
  };
  // Each matrix is four rows of four factors and an offset. Saturation 0 gives the colour rows the
  // same weights; brightness 2 keeps the factors and adds 100; threshold 0.5 scales the weights by
  // 256 and takes off 256 × 0.5 = 128. The last case names a brightness too, but a matrix given
  // directly wins. The alpha row stays as it is except in that raw matrix.
  const Case cases[] = {
      {"saturation 0", V({{"saturation", 0}}), {R, G, B, 0, 0, R, G, B, 0, 0,
                                                R, G, B, 0, 0, 0, 0, 0, 1, 0}},
      {"brightness 2", V({{"brightness", 2}}), {1, 0, 0, 0, 100, 0, 1, 0, 0, 100,
                                                0, 0, 1, 0, 100, 0, 0, 0, 1, 0}},
      {"contrast 1", V({{"contrast", 1}}), {1.01, 0, 0,    0, -1, 0, 1.01, 0, 0, -1,
                                            0,    0, 1.01, 0, -1, 0, 0,    0, 1, 0}},
      {"threshold 0.5",
       V({{"threshold", 0.5}}),
       {256 * R, 256 * G, 256 * B, 0, -128, 256 * R, 256 * G, 256 * B, 0, -128,
        256 * R, 256 * G, 256 * B, 0, -128, 0,       0,       0,       1, 0}},
      {"raw matrix", V({{"matrix", host::Value(rawList)}, {"brightness", 2}}), raw},
  };
  for (const Case& c : cases) {
    // Empties the list so that the next tween starts from the identity matrix and not from the end
    // of the case before.
    shape->setFilters(nullptr);
    tween(V({{"colorMatrixFilter", c.value}}));
    clock.step(2);
    std::vector<double> half(20);
    // The elements move separately and linearly, so the half-way matrix is the mean of both ends:
    // for brightness 2 an offset reads 50.
    for (size_t i = 0; i < 20; ++i) half[i] = (identity[i] + c.end[i]) / 2;
    expectMatrix(matrix(), half, c.name);
    clock.step(2);
    expectMatrix(matrix(), c.end, c.name);
    EXPECT_EQ(count(), 1u) << c.name;
  }
}

TEST_F(FilterPluginTest, ARelativeHueTurnGoesOnTopOfTheCurrentMatrix) {
  // Brightened first (offsets 100); a hue turn keeps each row's weights summing to 1, so the
  // offsets stay while the factors become those of the turn alone.
  setFilters({host::make<ColorMatrixFilter>(
      ColorMatrixFilterPlugin::setBrightness(ColorMatrixFilterPlugin::idMatrix(), 2))});
  tween(V({{"colorMatrixFilter", V({{"relative", true}, {"hue", 180}})}}));
  clock.step(4);
  // The expected factors are those of the same turn applied to the identity matrix.
  const auto turn = ColorMatrixFilterPlugin::setHue(ColorMatrixFilterPlugin::idMatrix(), 180);
  std::vector<double> end(20);
  for (uint32_t i = 0; i < 20; ++i) end[i] = turn->at(i).toNumber();
  // Elements 4, 9 and 14 are the offsets of the three colour rows. Each row sums three offsets of
  // 100 with weights that add up to 1, which gives 100 again.
  end[4] = end[9] = end[14] = 100;
  expectMatrix(matrix(), end, "relative hue");
  EXPECT_LT(end[0], 0) << "a half turn takes red away from red";
}

TEST_F(FilterPluginTest, ATargetWithoutAFilterListFailsAtInitialisation) {
  auto plain = V({{"x", 0}});
  // The tween and the first clock step are both inside the expectation, so the error may come
  // while the tween is made or in its first frame.
  EXPECT_THROW(
      {
        ExtendedTween::to(plain, 1,
                          V({{"blurFilter", V({{"blurX", 4}})}, {"immediateRender", true}}));
        clock.step(1);
      },
      host::Error);
}

}  // namespace
}  // namespace tweentest
