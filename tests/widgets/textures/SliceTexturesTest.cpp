// Cutting textures into nine and three slices: regions, frames, scale and the errors.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/textures/SubTexture.h"
#include "host/core/Error.h"
#include "widgets/WidgetsTestSupport.h"
#include "widgets/textures/Scale3Textures.h"
#include "widgets/textures/Scale9Textures.h"

namespace widgets::textures {
namespace {

using engine::textures::SubTexture;
using engine::textures::Texture;
using host::Ref;
using host::geom::Rectangle;
using widgetstest::FakeTexture;
// NaN fails every ordered comparison, so the cases using it catch checks written as "less than
// zero", which NaN would slip past.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Writes a slice as "x,y,width,height" and adds " frame ..." when it has a frame, so one string
// comparison also proves that a frame is absent. The argument must be a SubTexture, because the
// region is read from it.
std::string describe(Texture* t) {
  auto* sub = dynamic_cast<SubTexture*>(t);
  const Rectangle& r = sub->region();
  std::string text = host::numberToString(r.x) + "," + host::numberToString(r.y) + "," +
                     host::numberToString(r.width) + "," + host::numberToString(r.height);
  if (const Rectangle* f = sub->frame()) {
    text += " frame " + host::numberToString(f->x) + "," + host::numberToString(f->y) + "," +
            host::numberToString(f->width) + "," + host::numberToString(f->height);
  }
  return text;
}

// Lists the slices row by row from the top, left to right, matching the three rows of the expected
// values.
std::vector<std::string> slices(const Scale9Textures& t) {
  return {describe(t.topLeft()),    describe(t.topCenter()),    describe(t.topRight()),
          describe(t.middleLeft()), describe(t.middleCenter()), describe(t.middleRight()),
          describe(t.bottomLeft()), describe(t.bottomCenter()), describe(t.bottomRight())};
}

TEST(Scale9Textures, AnUntrimmedTextureGivesNineSlicesWithoutFrames) {
  const Rectangle grid(10, 10, 10, 10);
  // The grid's x of 10 is the left column and its width of 10 the centre, which leaves 30 - 10 -
  // 10 = 10 for the right. The rows divide the same way.
  auto t = host::make<Scale9Textures>(host::make<FakeTexture>(30, 30), &grid);
  EXPECT_EQ(slices(*t), (std::vector<std::string>{"0,0,10,10", "10,0,10,10", "20,0,10,10",
                                                  "0,10,10,10", "10,10,10,10", "20,10,10,10",
                                                  "0,20,10,10", "10,20,10,10", "20,20,10,10"}));
}

TEST(Scale9Textures, AGridAtTheEdgesLeavesEmptyColumns) {
  // 10 + 20 uses up all 30, so the right column and bottom row have size 0. That is accepted, and
  // the empty slices still get a region at the far edge.
  const Rectangle grid(10, 10, 20, 20);
  auto t = host::make<Scale9Textures>(host::make<FakeTexture>(30, 30), &grid);
  EXPECT_EQ(describe(t->topRight()), "30,0,0,10");
  EXPECT_EQ(describe(t->bottomRight()), "30,30,0,0");
}

TEST(Scale9Textures, ADoubleDensityTextureTakesTheGridInPixels) {
  // The scale of 2 halves the grid from 20 to 10. The division must be done on a copy, since the
  // caller may use the same rectangle again.
  const Rectangle grid(20, 20, 20, 20);
  auto t = host::make<Scale9Textures>(host::make<FakeTexture>(30, 30, 2), &grid);
  EXPECT_TRUE(t->scale9Grid().equals(Rectangle(10, 10, 10, 10)));
  EXPECT_TRUE(grid.equals(Rectangle(20, 20, 20, 20)));  // the caller's rectangle is unchanged
}

TEST(Scale9Textures, SlicesAtTrimmedEdgesGetTheirOwnFrames) {
  auto texture = host::make<FakeTexture>(30, 30);
  // The frame is 34 wide and starts 2 to the left of the pixels, leaving 34 - 2 - 30 = 2 empty on
  // the right. The grid counts from the frame's edge, not from the pixels'.
  texture->setFrame(Rectangle(-2, 0, 34, 30));
  const Rectangle grid(10, 10, 10, 10);
  auto t = host::make<Scale9Textures>(texture, &grid);
  // The left column is 10 wide, 2 of it empty, so 8 pixels remain and the frame restores the 10.
  // The centre begins at pixel 8 and needs no frame. The right column is 34 - 20 = 14 wide with 12
  // real pixels.
  EXPECT_EQ(describe(t->topLeft()), "0,0,8,10 frame -2,0,10,10");
  EXPECT_EQ(describe(t->topCenter()), "8,0,10,10");
  EXPECT_EQ(describe(t->topRight()), "18,0,12,10 frame 0,0,14,10");
}

TEST(Scale9Textures, BadGridsAndTexturesAreRejectedWithTheCause) {
  auto texture = host::make<FakeTexture>(30, 30);
  struct Case {
    Rectangle grid;
    const char* message;
  };
  // Each grid breaks one rule, so the message shows which check fired. The last two exceed the
  // texture by one: 10 + 21 = 31 against 30.
  const std::vector<Case> cases = {
      {Rectangle(10, 10, 0, 10), Scale9Textures::ZERO_WIDTH_ERROR},
      {Rectangle(10, 10, kNaN, 10), Scale9Textures::ZERO_WIDTH_ERROR},
      {Rectangle(10, 10, 10, -1), Scale9Textures::ZERO_HEIGHT_ERROR},
      {Rectangle(-1, 10, 10, 10), Scale9Textures::NEGATIVE_POSITION_ERROR},
      {Rectangle(10, kNaN, 10, 10), Scale9Textures::NEGATIVE_POSITION_ERROR},
      {Rectangle(10, 10, 21, 10), Scale9Textures::SUM_X_REGIONS_ERROR},
      {Rectangle(10, 10, 10, 21), Scale9Textures::SUM_Y_REGIONS_ERROR},
  };
  for (const Case& c : cases) {
    try {
      host::make<Scale9Textures>(texture, &c.grid);
      ADD_FAILURE() << c.message;
    } catch (const host::ArgumentError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
  // This grid is valid, so the null texture is the sole possible cause in the second check below.
  const Rectangle grid(10, 10, 10, 10);
  try {
    host::make<Scale9Textures>(texture, nullptr);
    ADD_FAILURE();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "The scale9Grid cannot be null.");
  }
  try {
    host::make<Scale9Textures>(nullptr, &grid);
    ADD_FAILURE();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Texture cannot be null");
  }
}

TEST(Scale3Textures, BandsAlongEitherDirection) {
  // Without a direction the bands run horizontally. The third takes what is left, 30 - 10 - 10 =
  // 10, or nothing in the next case, where 20 + 10 fills the width.
  auto t = host::make<Scale3Textures>(host::make<FakeTexture>(30, 10), 10, 10);
  EXPECT_EQ(describe(t->first()), "0,0,10,10");
  EXPECT_EQ(describe(t->second()), "10,0,10,10");
  EXPECT_EQ(describe(t->third()), "20,0,10,10");
  auto full = host::make<Scale3Textures>(host::make<FakeTexture>(30, 10), 20, 10);
  EXPECT_EQ(describe(full->third()), "30,0,0,10");
  // For vertical bands the sizes are measured along the height, and each band keeps the full width
  // of 10.
  auto vertical = host::make<Scale3Textures>(host::make<FakeTexture>(10, 30), 10, 10, "vertical");
  EXPECT_EQ(describe(vertical->second()), "0,10,10,10");
  // As with the nine-slice grid, sizes arrive in pixels and are divided by the scale: 20 / 2 = 10.
  auto doubled = host::make<Scale3Textures>(host::make<FakeTexture>(30, 10, 2), 20, 20);
  EXPECT_EQ(doubled->firstRegionSize(), 10);
  EXPECT_EQ(doubled->secondRegionSize(), 10);
}

TEST(Scale3Textures, BadSizesAndDirectionsAreRejectedWithTheCause) {
  auto texture = host::make<FakeTexture>(30, 10);
  struct Case {
    double first, second;
    const char* direction;
    std::string message;
  };
  // The row {-1, 0} is wrong in both sizes and expects the second region's error, which fixes the
  // order of the checks. The rows with a valid 10 as second size are the ones that reach the first
  // region's check.
  const std::vector<Case> cases = {
      {20, 11, "horizontal", Scale3Textures::SUM_REGIONS_ERROR},
      {-1, 0, "horizontal", Scale3Textures::SECOND_REGION_ERROR},
      {10, kNaN, "horizontal", Scale3Textures::SECOND_REGION_ERROR},
      {-1, 10, "horizontal", Scale3Textures::FIRST_REGION_ERROR},
      {kNaN, 10, "horizontal", Scale3Textures::FIRST_REGION_ERROR},
      {10, 10, "diagonal", "Invalid direction: diagonal"},
  };
  for (const Case& c : cases) {
    try {
      host::make<Scale3Textures>(texture, c.first, c.second, c.direction);
      ADD_FAILURE() << c.message;
    } catch (const host::ArgumentError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

}  // namespace
}  // namespace widgets::textures
