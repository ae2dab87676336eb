/*
 * Covers a quad's construction, bounds, size, tint and vertex copies without drawing. Vertices 0
 * to 3 are top left, top right, bottom left and bottom right, and the transformation properties
 * are applied to them when bounds or sizes are requested. Several results are checked through both
 * a short route and the general matrix route, which must agree. Tables of named cases make a new
 * quad per row, so no row depends on an earlier one.
 */
#include "engine/display/Quad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "DisplayTestSupport.h"
#include "host/core/Error.h"

namespace engine::display {
namespace {

using displaytest::Box;
using displaytest::EngineTest;
using host::geom::Point;
using host::geom::Rectangle;

using QuadTest = EngineTest;

TEST_F(QuadTest, Construction) {
  auto quad = host::make<Quad>(100, 50);
  EXPECT_EQ(quad->getVertexColor(3), 0xFFFFFFu);
  EXPECT_EQ(quad->getVertexAlpha(2), 1.0);
  EXPECT_TRUE(quad->premultipliedAlpha());
  EXPECT_FALSE(quad->tinted());
  EXPECT_TRUE(quad->getBounds(quad.get()).equals(Rectangle(0, 0, 100, 50)));
  EXPECT_TRUE(host::make<Quad>(100, 50, 0xFF0000)->tinted());
  EXPECT_FALSE(host::make<Quad>(1, 1, 0xFFFFFF, false)->premultipliedAlpha());
  // Each side is zero once while the other is not, so a check of just one side would be found out.
  for (auto size : {std::pair{0.0, 5.0}, std::pair{5.0, 0.0}}) {
    try {
      host::make<Quad>(size.first, size.second);
      ADD_FAILURE();
    } catch (const host::ArgumentError& e) {
      EXPECT_EQ(e.message(), "Invalid size: width and height must not be zero");
    }
  }
}

TEST_F(QuadTest, BoundsInTheParent) {
  // The pivot (50, 25) is the quad's centre and is placed at (10, 20). Scaling x by 2 reaches 50 *
  // 2 = 100 to either side, from -90 to 110. Mirroring about the centre covers the same area, so
  // the expected size must stay positive.
  struct Row {
    const char* name;
    double scaleX, scaleY, rotation, skewX;
    Rectangle expected;
  } rows[] = {
      {"scaled", 2, 1, 0, 0, Rectangle(-90, -5, 200, 50)},
      {"mirrored horizontally", -2, 1, 0, 0, Rectangle(-90, -5, 200, 50)},
      {"mirrored vertically", 1, -1, 0, 0, Rectangle(-40, -5, 100, 50)},
      // A quarter turn around the pivot: 50 wide, 100 high, centred on (10, 20).
      {"rotated", 1, 1, 3.141592653589793 / 2, 0, Rectangle(-15, -30, 50, 100)},
      // Skewed: the matrix path, not the unskewed fast path.
      {"skewed", 1, 1, 0, 0.5,
       Rectangle(-40 - 25 * std::sin(0.5), 20 - 25 * std::cos(0.5), 100 + 50 * std::sin(0.5),
                 50 * std::cos(0.5))},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto parent = host::make<Box>();
    auto quad = host::make<Quad>(100, 50);
    parent->addChild(quad);
    quad->setX(10);
    quad->setY(20);
    quad->setPivotX(50);
    quad->setPivotY(25);
    quad->setScaleX(r.scaleX);
    quad->setScaleY(r.scaleY);
    quad->setRotation(r.rotation);
    quad->setSkewX(r.skewX);
    Rectangle b = quad->getBounds(parent.get());
    EXPECT_NEAR(b.x, r.expected.x, 1e-9);
    EXPECT_NEAR(b.y, r.expected.y, 1e-9);
    EXPECT_NEAR(b.width, r.expected.width, 1e-9);
    EXPECT_NEAR(b.height, r.expected.height, 1e-9);
    // Any other space agrees with the general path.
    Rectangle viaStage = quad->getBounds(nullptr);
    EXPECT_NEAR(viaStage.width, r.expected.width, 1e-9);
  }
}

// A quad whose subclass moves its vertices, as an image does for a texture of another size.
class ReshapedQuad : public Quad {
 public:
  ReshapedQuad() : Quad(100, 50) {}
  // Vertex 0 stays at the origin. The notification has to follow the writes: the quad remembers
  // sizes derived from its vertices, and width() would otherwise go on answering from the old
  // corner.
  void reshape(double width, double height) {
    vertexData().setPosition(1, width, 0.0);
    vertexData().setPosition(2, 0.0, height);
    vertexData().setPosition(3, width, height);
    onVertexDataChanged();
  }
};

TEST_F(QuadTest, ItsSizeFollowsVerticesItsSubclassMoves) {
  auto parent = host::make<Box>();
  auto quad = host::make<ReshapedQuad>();
  parent->addChild(quad);
  quad->setScaleX(-2);
  EXPECT_EQ(quad->width(), 200);  // read once before the change
  EXPECT_EQ(quad->height(), 50);
  // With scaleX -2 the new width is 30 * 2 = 60, and in the parent the quad extends left from its
  // origin, from -60 to 0.
  quad->reshape(30, 40);
  EXPECT_EQ(quad->width(), 60);
  EXPECT_EQ(quad->height(), 40);
  EXPECT_TRUE(quad->getBounds(quad.get()).equals(Rectangle(0, 0, 30, 40)));
  EXPECT_TRUE(quad->getBounds(parent.get()).equals(Rectangle(-60, 0, 60, 40)));
  // A quarter turn swaps the sides: 60 by 40 becomes 40 by 60. The tolerance allows for the
  // inexact sine and cosine.
  quad->setRotation(3.141592653589793 / 2);  // the bounds' path reads the new corner as well
  EXPECT_NEAR(quad->width(), 40, 1e-9);
  EXPECT_NEAR(quad->height(), 60, 1e-9);
}

TEST_F(QuadTest, TintedRules) {
  // A quad is tinted while its alpha is not 1 or any vertex is not white and opaque. Several rows
  // undo a change, or whiten one vertex while another stays coloured, because an answer taken from
  // the last setter call alone would be wrong there.
  struct Row {
    const char* name;
    std::function<void(Quad&)> change;
    bool tinted;
  } rows[] = {
      {"alpha 0.5", [](Quad& q) { q.setAlpha(0.5); }, true},
      {"alpha back to 1", [](Quad& q) { q.setAlpha(0.5), q.setAlpha(1.0); }, false},
      {"colour", [](Quad& q) { q.setColor(0x00FF00); }, true},
      {"colour back to white", [](Quad& q) { q.setColor(0x00FF00), q.setColor(0xFFFFFF); }, false},
      {"one vertex coloured", [](Quad& q) { q.setVertexColor(2, 0xFFFFFE); }, true},
      {"one vertex transparent", [](Quad& q) { q.setVertexAlpha(1, 0.5); }, true},
      {"white vertex under a coloured one",
       [](Quad& q) { q.setVertexColor(1, 0), q.setVertexColor(0, 0xFFFFFF); }, true},
      {"half alpha survives white vertex changes",
       [](Quad& q) { q.setAlpha(0.5), q.setVertexColor(0, 0xFFFFFF), q.setVertexAlpha(0, 1.0); },
       true},
      {"opaque vertex after a transparent one",
       [](Quad& q) { q.setVertexAlpha(3, 0.2), q.setVertexAlpha(3, 1.0); }, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto quad = host::make<Quad>(10, 10);
    r.change(*quad);
    EXPECT_EQ(quad->tinted(), r.tinted);
  }
  auto quad = host::make<Quad>(10, 10);
  quad->setColor(0x123456);
  EXPECT_EQ(quad->color(), 0x123456u);
  EXPECT_EQ(quad->getProperty("color").toUint32(), 0x123456u);
}

TEST_F(QuadTest, CopiesItsVertices) {
  auto quad = host::make<Quad>(4, 2, 0x00FF00);
  engine::utils::VertexData target(5, true);
  // Offset 1 puts the quad's vertices 0 to 3 into slots 1 to 4, so slot 4 holds its far corner (4,
  // 2). The target needs room for offset plus four.
  quad->copyVertexDataTo(target, 1);
  Point p;
  target.getPosition(4, p);
  EXPECT_EQ(p.x, 4.0);
  EXPECT_EQ(p.y, 2.0);
  EXPECT_EQ(target.getColor(1), 0x00FF00u);
  host::geom::Matrix shift(1, 0, 0, 1, 10, 0);
  // Writes slots 0 to 3 this time, so slot 1 is now the quad's vertex 1, moved from x = 4 to 14.
  quad->copyVertexDataTransformedTo(target, 0, &shift);
  target.getPosition(1, p);
  EXPECT_EQ(p.x, 14.0);
}

}  // namespace
}  // namespace engine::display
