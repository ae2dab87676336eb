// Filters and blend modes from package data, nine-slice layout and tints.
#include <gtest/gtest.h>

#include <cmath>

#include "SymFixture.h"
#include "engine/display/Quad.h"
#include "engine/filters/BlurFilter.h"
#include "host/core/Array.h"
#include "host/core/JSON.h"
#include "host/core/Trace.h"
#include "host/filters/BitmapFilter.h"
#include "tovan/engine/sym/blendmode/SymBlendMode.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymScale9Image.h"
#include "tovan/engine/sym/display/SymSprite.h"
#include "tovan/engine/sym/filter/SymFilter.h"

namespace symtest {
namespace {

using engine::filters::BlurFilter;
using tovan::engine::sym::blendmode::SymBlendMode;
using tovan::engine::sym::display::SymScale9Image;
using tovan::engine::sym::display::SymSprite;
using tovan::engine::sym::filter::SymFilter;

// Every kind of filter ends up as a blur filter whose blur is a tenth of the described one, so 8
// gives 0.8. Glow and shadow are drawn "below" the object, while a plain blur replaces it. With
// two known keys the later one wins, as the two rows with the same keys in opposite order show.
TEST(SymFilter, MakesTheFilterOfTheLastKnownKey) {
  struct Case {
    const char* description;
    // False where the description holds no known key, is empty or is null; the result is then null
    // and the remaining columns are not used.
    bool made;
    double blur, offsetX, offsetY;
    const char* mode;
  } cases[] = {
      {R"({"host.filters::GlowFilter":{"blurX":8,"blurY":8,"color":16711680,"alpha":0.5}})", true,
       0.8, 0, 0, "below"},
      {R"({"host.filters::DropShadowFilter":{"blurX":4,"blurY":4,"angle":0,"distance":4}})", true,
       0.4, 4, 0, "below"},
      {R"({"host.filters::DropShadowFilter":{"blurX":10,"angle":1.5707963267948966,"distance":4}})",
       true, 1, 0, 4, "below"},
      {R"({"host.filters::GlowFilter":{"blurX":30},"host.filters::BlurFilter":{"blurX":20}})", true,
       2, 0, 0, "replace"},
      {R"({"host.filters::BlurFilter":{"blurX":20},"host.filters::GlowFilter":{"blurX":30}})", true,
       3, 0, 0, "below"},
      {R"({"host.filters::BevelFilter":{"blurX":20}})", false, 0, 0, 0, ""},
      {R"({})", false, 0, 0, 0, ""},
      {R"(null)", false, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    auto filter = SymFilter::createFilter(host::JSON::parse(c.description));
    ASSERT_EQ(filter != nullptr, c.made) << c.description;
    if (!filter) continue;
    auto* blur = dynamic_cast<BlurFilter*>(filter.get());
    ASSERT_NE(blur, nullptr);
    EXPECT_DOUBLE_EQ(blur->blurX(), c.blur) << c.description;
    EXPECT_EQ(blur->resolution(), 1);
    // The offset is the distance turned by the angle in radians: distance 4 at angle 0 gives (4,
    // 0), and at π/2 it gives (0, 4). The cosine of π/2 is not exactly zero in floating point,
    // hence the tolerance.
    EXPECT_NEAR(blur->offsetX(), c.offsetX, 1e-12) << c.description;
    EXPECT_NEAR(blur->offsetY(), c.offsetY, 1e-12) << c.description;
    EXPECT_EQ(blur->mode(), c.mode) << c.description;
  }
}

// Text filters are built by class name and then filled property by property, so the name must be
// one of the registered filters. A class that is no filter is skipped with a trace, and the
// filters around it keep their order.
TEST(SymFilter, TextFiltersAreOnlyTheRegisteredHostFilters) {
  host::TraceCapture traces;
  auto list = SymFilter::createTextFieldFilter(host::JSON::parse(R"({
    "host.filters::GlowFilter": {"color": 255, "blurX": "3", "strength": 4, "alpha": true,
                                 "offsetX": 9, "nonsense": 1},
    "host.system::Capabilities": {},
    "host.filters::DropShadowFilter": {"distance": 7, "angle": 90, "hideObject": 1}
  })"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->length(), 2u);
  auto glow = list->at(0).as<host::filters::GlowFilter>();
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->color(), 255u);
  EXPECT_EQ(glow->blurX(), 3) << "converted to the property's type";
  EXPECT_EQ(glow->strength(), 4);
  // The JSON has true here, which becomes 1 for a numeric property.
  EXPECT_EQ(glow->alpha(), 1);
  EXPECT_EQ(glow->offsetX(), 0) << "read-only and unknown keys are left out";
  auto shadow = list->at(1).as<host::filters::DropShadowFilter>();
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->distance(), 7);
  // The angle is stored as given; no offset is worked out from it as in createFilter().
  EXPECT_EQ(shadow->angle(), 90);
  EXPECT_TRUE(shadow->hideObject());
  // Just the refused class is reported. The unknown and read-only keys of the glow filter are
  // dropped without a line.
  ASSERT_EQ(traces.lines().size(), 1u);
  EXPECT_EQ(traces.lines()[0],
            "SymFilter: text filter \"host.system::Capabilities\" is not a known filter; skipped");

  // When no entry is usable the result is null and not an empty list.
  EXPECT_EQ(SymFilter::createTextFieldFilter(host::JSON::parse(R"({"x::Y":{}})")), nullptr);
}

TEST(SymBlendMode, AppliesOnlyTheEngineModes) {
  auto quad = host::make<engine::display::Quad>(1, 1);
  for (const char* mode :
       {"auto", "none", "normal", "add", "multiply", "screen", "erase", "below"}) {
    SymBlendMode::setBlendMode(quad.get(), mode);
    EXPECT_EQ(quad->blendMode(), mode);
  }
  // Sets a known mode first, so that an ignored name can be seen to leave the old mode in place.
  // Names are case sensitive: "ADD" is ignored.
  SymBlendMode::setBlendMode(quad.get(), "add");
  for (const char* other : {"undefined", "", "ADD", "overlay"}) {
    SymBlendMode::setBlendMode(quad.get(), other);
    EXPECT_EQ(quad->blendMode(), "add") << other;
  }
  // The name is checked before the object is touched, so an unknown mode does nothing even for
  // null, while a known one throws.
  EXPECT_NO_THROW(SymBlendMode::setBlendMode(nullptr, "overlay"));
  EXPECT_THROW(SymBlendMode::setBlendMode(nullptr, "add"), host::TypeError);
}

// The texture is 30 × 30 with a 10-pixel border. Slices are numbered row by row, so 1, 4 and 7
// form the middle column. At width 100 the middle gets 100 - 20 = 80, a scale of 8, and the right
// column starts at 90. At height 50 the middle row is 30 high and the bottom row starts at 40.
TEST_F(SymTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
  auto box = host::make<SymScale9Image>(assets->getTexture("s9_box"),
                                        host::geom::Rectangle(10, 10, 10, 10));
  box->setWidth(100);
  box->setHeight(50);
  for (int i : {1, 4, 7}) EXPECT_DOUBLE_EQ(box->slice(i)->scaleX(), 8) << i;
  for (int i : {2, 5, 8}) EXPECT_EQ(box->slice(i)->x(), 90) << i;
  for (int i : {3, 4, 5}) EXPECT_DOUBLE_EQ(box->slice(i)->height(), 30) << i;
  for (int i : {6, 7, 8}) EXPECT_EQ(box->slice(i)->y(), 40) << i;
  for (int i : {0, 2, 6, 8}) EXPECT_EQ(box->slice(i)->scaleX(), 1) << "corner " << i;
  EXPECT_EQ(box->width(), 100);
  EXPECT_EQ(box->height(), 50);

  box->setScaleX(2);
  EXPECT_EQ(box->width(), 100) << "the nominal width ignores scaleX";
  EXPECT_EQ(box->bounds().width, 200);

  // Returning to the texture's size must give the same slices as a new image, so resizing back and
  // forth leaves nothing behind. The scaleX of 2 is still set but does not affect the slices.
  box->setWidth(30);
  box->setHeight(30);
  auto fresh = host::make<SymScale9Image>(assets->getTexture("s9_box"),
                                          host::geom::Rectangle(10, 10, 10, 10));
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(box->slice(i)->x(), fresh->slice(i)->x()) << i;
    EXPECT_DOUBLE_EQ(box->slice(i)->width(), fresh->slice(i)->width()) << i;
    EXPECT_DOUBLE_EQ(box->slice(i)->height(), fresh->slice(i)->height()) << i;
  }
}

// The grid starts at x = 20, so its width of 40 is cut to the 10 left before the edge at 30. The
// top moves from -5 to 0 and the height stays 10, as that still fits.
TEST_F(SymTest, NineSliceGridOutsideItsTextureIsClamped) {
  host::TraceCapture traces;
  auto box = host::make<SymScale9Image>(assets->getTexture("s9_box"),
                                        host::geom::Rectangle(20, -5, 40, 10), "s9_box");
  const host::geom::Rectangle& g = box->scale9Grid();
  EXPECT_EQ(g.x, 20);
  EXPECT_EQ(g.y, 0);
  EXPECT_EQ(g.width, 10);
  EXPECT_EQ(g.height, 10);
  // The right column has no width left, since 20 + 10 already reaches the edge. Zero is allowed
  // but a negative size is not, and no slice may pass the right edge.
  for (int i = 0; i < 9; ++i) {
    EXPECT_GE(box->slice(i)->width(), 0) << i;
    EXPECT_GE(box->slice(i)->height(), 0) << i;
    EXPECT_LE(box->slice(i)->x() + box->slice(i)->width(), 30) << i;
  }
  ASSERT_EQ(traces.lines().size(), 1u);
  EXPECT_EQ(traces.lines()[0],
            "SymScale9Image: grid (20, -5, 40, 10) outside the 30 x 30 texture \"s9_box\"; "
            "clamped");
  EXPECT_THROW(host::make<SymScale9Image>(nullptr, host::geom::Rectangle()), host::TypeError);
}

// The tint is pushed down to the images at any depth, here one directly in the outer sprite and
// two in a nested one.
TEST_F(SymTest, TintReachesEveryImageBelowTheSprite) {
  auto sym = load(R"({
    "spr": {"spr_outer": [["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "a", null, null],
                          ["spr_inner", "spr", 0, 0, 1, 1, 0, 0, 1, "inner", null, null]],
            "spr_inner": [["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "b", null, null],
                          ["img_blue", "img", 0, 0, 1, 1, 0, 0, 1, "c", null, null]]},
    "img": {"img_red": [0, 0], "img_blue": [0, 0]}
  })");
  auto outer = sym->createSprite("spr_outer");
  auto quad = host::make<engine::display::Quad>(2, 2, 0x00FF00);
  // Added by hand to show that the walk picks out images and leaves other quads alone.
  outer->addChild(quad);
  outer->setColor(0xFF0000);
  EXPECT_EQ(outer->getImage("a")->color(), 0xFF0000u);
  auto inner = outer->getSprite("inner");
  EXPECT_EQ(inner->getImage("b")->color(), 0xFF0000u);
  EXPECT_EQ(inner->getImage("c")->color(), 0xFF0000u);
  EXPECT_EQ(quad->color(), 0x00FF00u) << "a quad that is no image keeps its colour";
  EXPECT_EQ(outer->color(), 0xFF0000u);
  EXPECT_EQ(inner->color(), 0u) << "nested sprites get no tint of their own";
  // The nested child exists under this name but is an ordinary sprite, so asking for it as a
  // component gives null.
  EXPECT_EQ(outer->getComponent("inner"), nullptr);
}

}  // namespace
}  // namespace symtest
