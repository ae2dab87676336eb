// Drawing a native display object into a bitmap through a clip rectangle, what the drawing
// refuses, and the area a native filter's effect covers.
#include <gtest/gtest.h>

#include <string>

#include "host/core/Error.h"
#include "host/display/BitmapData.h"
#include "host/display/Shape.h"
#include "host/filters/BitmapFilter.h"
#include "host/geom/ColorTransform.h"

namespace host::display {
namespace {

using geom::Rectangle;

constexpr uint32_t kClear = 0x00FF00FF;  // magenta with alpha 0, as text snapshots start

// As large as the bitmap in the clip test, so a column left clear there is due to the clip alone.
Ref<Shape> redSquare() {
  auto shape = make<Shape>();
  shape->graphics().beginFill(0xFF0000);
  shape->graphics().drawRect(0, 0, 40, 20);
  return shape;
}

TEST(BitmapDraw, OnlyThePixelsInsideTheClipChange) {
  struct Case {
    Rectangle clip;
    // The range is inclusive. With 1 and 0 no column satisfies both bounds, so the loop expects
    // the clear colour throughout.
    int firstDrawn, lastDrawn;  // columns; first > last: nothing drawn
  };
  const Case cases[] = {
      {Rectangle(10, 0, 10, 20), 10, 19},
      {Rectangle(10.7, 0, 10, 20), 10, 19},  // whole pixels, fractions cut off
      {Rectangle(-5, -5, 100, 100), 0, 39},  // clipped to the bitmap
      {Rectangle(50, 0, 10, 20), 1, 0},      // beside the bitmap
      {Rectangle(10, 0, 0, 20), 1, 0},       // empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clip.x) + " " + std::to_string(c.clip.width));
    auto bitmap = make<BitmapData>(40, 20, true, kClear);
    // Each case draws into a fresh bitmap, so no pixels carry over from the case before. The
    // temporary shape lives until the end of this statement, long enough for the call.
    bitmap->draw(*redSquare(), nullptr, nullptr, "normal", &c.clip, false);
    for (int x = 0; x < 40; ++x) {
      const bool drawn = x >= c.firstDrawn && x <= c.lastDrawn;
      // Row 10 lies inside each clip that is not empty, so one row is enough to see the columns.
      EXPECT_EQ(bitmap->getPixel32(x, 10), drawn ? 0xFFFF0000u : kClear) << "column " << x;
    }
  }
}

TEST(BitmapDraw, ColourTransformsAndBlendModesAreRefused) {
  auto bitmap = make<BitmapData>(4, 4, true, kClear);
  geom::ColorTransform tint;
  // A default-made transform is refused too.
  EXPECT_THROW(bitmap->draw(*redSquare(), nullptr, &tint), ArgumentError);
  EXPECT_THROW(bitmap->draw(*redSquare(), nullptr, nullptr, "add"), ArgumentError);
  // The refusal has to come before any pixel is written.
  EXPECT_EQ(bitmap->getPixel32(1, 1), kClear);  // nothing drawn
}

TEST(BitmapDraw, FilterRectGrowsByTheBlurAndFollowsTheShadow) {
  using filters::DropShadowFilter;
  using filters::GlowFilter;
  // Same blur as the first case, but an inner glow stays within the shape and adds no area.
  auto innerGlow = make<GlowFilter>(0xFF0000, 1.0, 6, 6, 2, 1, true);
  struct Case {
    const char* name;
    Ref<filters::BitmapFilter> filter;
    Rectangle expected;
  };
  // Each side grows by half the blur for each pass: 6 and 4 with two passes add 6 and 4, so 10 x
  // 10 becomes 22 x 18. A shadow is moved by its distance along its angle in degrees, and the
  // result also covers the source: 4 at 90 with blur 4 spans x -2 to 12 and y 2 to 16, and joined
  // with 0 to 10 this gives (-2, 0, 14, 16).
  const Case cases[] = {
      {"glow 6", make<GlowFilter>(0xFF0000, 1.0, 6, 6), Rectangle(-3, -3, 16, 16)},
      {"glow 6 x 2 passes", make<GlowFilter>(0xFF0000, 1.0, 6, 4, 2, 2), Rectangle(-6, -4, 22, 18)},
      {"glow 0", make<GlowFilter>(0xFF0000, 1.0, 0, 0), Rectangle(0, 0, 10, 10)},
      {"inner glow", innerGlow, Rectangle(0, 0, 10, 10)},
      {"shadow right", make<DropShadowFilter>(4, 0, 0, 1.0, 0, 0), Rectangle(0, 0, 14, 10)},
      {"shadow down, blurred", make<DropShadowFilter>(4, 90, 0, 1.0, 4, 4),
       Rectangle(-2, 0, 14, 16)},
  };
  auto bitmap = make<BitmapData>(10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rectangle r = bitmap->generateFilterRect(bitmap->rect(), c.filter.get());
    EXPECT_TRUE(r.equals(c.expected)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }
  // A missing filter is an error and does not return the source rectangle.
  EXPECT_THROW(bitmap->generateFilterRect(bitmap->rect(), nullptr), TypeError);
}

}  // namespace
}  // namespace host::display
