/*
 * Checks how a SubTexture translates coordinates, vertices and sizes between itself and its
 * parent. The parent is a FakeTexture with a chosen size and scale, so the arithmetic runs without
 * a GPU and disposals can be counted. Coordinates go through adjustTexCoords, which changes the
 * caller's list in place and works through nested regions down to the concrete texture.
 */
#include "engine/textures/SubTexture.h"

#include <gtest/gtest.h>

#include <vector>

#include "FakeTexture.h"
#include "engine/utils/VertexData.h"
#include "host/core/Error.h"

namespace engine::textures {
namespace {

using host::Ref;
using host::geom::Point;
using host::geom::Rectangle;

using texturetest::FakeTexture;

Point map(Texture& texture, double u, double v) {
  std::vector<double> coords = {u, v};
  texture.adjustTexCoords(coords);
  return Point(coords[0], coords[1]);
}

// A tolerance is needed because values such as 0.1 + 0.3 are not exact in binary floating point.
void expectPoint(Point p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-12);
  EXPECT_NEAR(p.y, y, 1e-12);
}

// The region takes x from 0.1 to 0.4 and y from 0.2 to 0.6 of the parent. When rotated, u runs
// down the stored region and v runs leftwards: x = 0.1 + (1 - v) * 0.3 and y = 0.2 + u * 0.4, so
// (1, 0) lands on (0.4, 0.6). Width and height swap from 30 by 40 to 40 by 30.
TEST(SubTexture, Mapping) {
  auto parent = host::make<FakeTexture>(100, 100);
  Rectangle region(10, 20, 30, 40);
  struct Row {
    const char* name;
    bool rotated;
    double width, height;
    Point in, out;
  } rows[] = {
      {"plain top-left", false, 30, 40, Point(0, 0), Point(0.1, 0.2)},
      {"plain bottom-right", false, 30, 40, Point(1, 1), Point(0.4, 0.6)},
      {"rotated top-left", true, 40, 30, Point(0, 0), Point(0.4, 0.2)},
      {"rotated top-right", true, 40, 30, Point(1, 0), Point(0.4, 0.6)},
      {"rotated bottom-left", true, 40, 30, Point(0, 1), Point(0.1, 0.2)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto sub = host::make<SubTexture>(parent, &region, false, nullptr, r.rotated);
    EXPECT_EQ(sub->width(), r.width);
    EXPECT_EQ(sub->height(), r.height);
    expectPoint(map(*sub, r.in.x, r.in.y), r.out.x, r.out.y);
    // The clipping describes the stored area in the parent, so it is the same for rotated and
    // plain rows.
    Rectangle clip = sub->clipping();
    EXPECT_NEAR(clip.x, 0.1, 1e-12);
    EXPECT_NEAR(clip.width, 0.3, 1e-12);
    EXPECT_NEAR(clip.y, 0.2, 1e-12);
    EXPECT_NEAR(clip.height, 0.4, 1e-12);
  }

  // Nested regions compose, down to the concrete texture.
  Rectangle outer(0, 0, 50, 50), inner(25, 25, 25, 25);
  auto half = host::make<SubTexture>(parent, &outer);
  auto quarter = Texture::fromTexture(half, &inner);
  // The inner region starts at 25 of 50, which is 0.5 in the half texture, and that half covers
  // 0.5 of the parent: 0.5 * 0.5 = 0.25.
  expectPoint(map(*quarter, 0, 0), 0.25, 0.25);
  expectPoint(map(*quarter, 1, 1), 0.5, 0.5);
  // A whole-parent region maps onto itself.
  expectPoint(map(*host::make<SubTexture>(parent), 0.3, 0.7), 0.3, 0.7);
}

TEST(SubTexture, AdjustTexCoordsRanges) {
  auto parent = host::make<FakeTexture>(2, 2);
  Rectangle region(0, 0, 1, 1);
  auto sub = host::make<SubTexture>(parent, &region);  // halves every coordinate

  std::vector<double> pairs = {1, 1, 1, 1, 1, 1, 1, 1};
  sub->adjustTexCoords(pairs);  // count -1, stride 0: all 4 pairs
  EXPECT_EQ(pairs, std::vector<double>(8, 0.5));

  std::vector<double> strided(16, 1.0);
  // The stride counts the values skipped after a pair, so the step is 2 + 6 = 8. That fits
  // vertices of eight values with texture coordinates at offset 6.
  sub->adjustTexCoords(strided, 6, 6);  // pairs at 6-7 and 14-15
  std::vector<double> expected(16, 1.0);
  expected[6] = expected[7] = expected[14] = expected[15] = 0.5;
  EXPECT_EQ(strided, expected);

  std::vector<double> one = {1, 1, 1, 1};
  sub->adjustTexCoords(one, 0, 0, 1);
  EXPECT_EQ(one, (std::vector<double>{0.5, 0.5, 1, 1}));

  // Out of range: nothing is written.
  std::vector<double> shortList = {1, 1, 1};
  // Two pairs need four values and the list has three; the first pair would fit, but must stay
  // untouched. Starting at 2 leaves half a pair, and a stride of -2 gives a step of zero.
  EXPECT_THROW(sub->adjustTexCoords(shortList, 0, 0, 2), host::RangeError);
  EXPECT_THROW(sub->adjustTexCoords(shortList, 2), host::RangeError);
  EXPECT_THROW(sub->adjustTexCoords(shortList, 0, -2), host::RangeError);
  EXPECT_EQ(shortList, (std::vector<double>{1, 1, 1}));
}

TEST(SubTexture, FrameMovesTheQuadsVertices) {
  auto parent = host::make<FakeTexture>(100, 100);
  // The frame is 20 by 20 and the region sits in it at (2, 3). The right edge moves in by 20 - 16
  // - 2 = 2 and the bottom by 20 - 14 - 3 = 3, which puts the last corner at (18, 17).
  Rectangle region(0, 0, 16, 14), frame(-2, -3, 20, 20);
  auto sub = host::make<SubTexture>(parent, &region, false, &frame);
  engine::utils::VertexData quad(4);
  // Vertex 0 keeps its initial position at the origin. The order is top-left, top-right,
  // bottom-left, bottom-right, and the frame correction relies on it.
  quad.setPosition(1, 20, 0);
  quad.setPosition(2, 0, 20);
  quad.setPosition(3, 20, 20);
  sub->adjustVertexData(quad, 0, 4);
  Point p;
  quad.getPosition(0, p);
  expectPoint(p, 2, 3);
  quad.getPosition(1, p);
  expectPoint(p, 18, 3);
  quad.getPosition(3, p);
  expectPoint(p, 18, 17);

  engine::utils::VertexData six(6);
  try {
    sub->adjustVertexData(six, 0, 6);
    ADD_FAILURE();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Textures with a frame can only be used on quads");
  }
}

TEST(SubTexture, ScaleAndOwnership) {
  auto parent = host::make<FakeTexture>(50, 50, 2);
  Rectangle region(0, 0, 10, 5);
  auto sub = host::make<SubTexture>(parent, &region);
  EXPECT_EQ(sub->nativeWidth(), 20.0);
  EXPECT_EQ(sub->nativeHeight(), 10.0);
  EXPECT_EQ(sub->scale(), 2.0);
  sub->dispose();
  EXPECT_EQ(parent->disposals, 0);
  // The third argument makes the SubTexture own its parent, so disposing it disposes the parent
  // too; without it a shared parent is left alone.
  auto owner = host::make<SubTexture>(parent, &region, true);
  owner->dispose();
  EXPECT_EQ(parent->disposals, 1);
  EXPECT_THROW(host::make<SubTexture>(nullptr), host::TypeError);
}

}  // namespace
}  // namespace engine::textures
