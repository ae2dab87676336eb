/*
 * Checks deep copying of host values and the integer and floating-point geometry helpers used for
 * hit tests. The copy tests build a buffer or an object graph, clone it and then compare both
 * sides, so that lost data and shared storage both show; one more test feeds unreadable bytes
 * straight to the object reader. The geometry tests mostly run tables of cases, and they pin down
 * what happens on edges, for either vertex order, on 32-bit overflow and for null arguments. The
 * tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/core/Array.h"
#include "host/core/Error.h"
#include "host/core/Function.h"
#include "host/core/PlainObject.h"
#include "host/core/RuntimeErrors.h"
#include "host/utils/ByteArray.h"
#include "tovan/util/Clone.h"
#include "tovan/util/CollisionUtils.h"

namespace tovan::util {
namespace {

using host::Value;
using host::geom::Point;
using host::geom::Rectangle;

TEST(CloneTest, AByteBufferComesBackWholeAtPositionZeroAndTheSourceIsUnchanged) {
  auto source = host::make<host::utils::ByteArray>(std::vector<uint8_t>{0x78, 0x9C, 1, 2, 3});
  // Moved off the start so that a copy taken from the current position would lose the first three
  // bytes.
  source->setPosition(3);
  auto copy = Clone::clone(Value(source)).as<host::utils::ByteArray>();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), source.get());
  EXPECT_EQ(copy->position(), 0u);
  EXPECT_EQ(std::vector<uint8_t>(copy->bytes().begin(), copy->bytes().end()),
            (std::vector<uint8_t>{0x78, 0x9C, 1, 2, 3}));
  EXPECT_EQ(source->position(), 3u);
  // Writing to the copy shows that the two buffers do not share storage.
  copy->set(0, 0);
  EXPECT_EQ(source->get(0), 0x78);
}

TEST(CloneTest, ACyclicListIsCopiedDeeplyWithItsCycleAndFunctionsAreLost) {
  auto inner = host::make<host::PlainObject>();
  inner->set("hp", 40);
  auto list = host::Array::of({Value(inner), Value(host::Function([] {}))});
  list->push(Value(list));
  auto copy = Clone::clone(Value(list)).as<host::Array>();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), list.get());
  // The copied cycle must close on the copy itself; a pointer to the source list here would mean a
  // shallow copy of the third element.
  EXPECT_EQ(copy->at(2).objectPointer(), copy.get());
  auto copiedInner = copy->at(0).as<host::PlainObject>();
  ASSERT_TRUE(copiedInner);
  EXPECT_NE(copiedInner.get(), inner.get());
  EXPECT_TRUE(host::strictEquals(copiedInner->get("hp"), Value(40)));
  // The lost function leaves undefined in its slot, so the elements after it keep their indexes.
  EXPECT_TRUE(copy->at(1).isUndefined());
  // Each list holds a reference to itself, which would keep it alive after the test; emptying both
  // breaks the cycles.
  list->items().clear();
  copy->items().clear();
}

TEST(CloneTest, GarbageReadBackGivesTheEndOfFileOrAClearError) {
  struct Case {
    std::vector<uint8_t> bytes;
    int id;
  };
  const Case cases[] = {{{0x07, 9, 'x'}, host::runtime_errors::kEndOfFileId},
                        {{0xEE, 1, 2}, host::runtime_errors::kObjectDataId}};
  for (const Case& c : cases) {
    auto bytes = host::make<host::utils::ByteArray>(c.bytes);
    try {
      bytes->readObject();
      // Reached only when the read returns normally, which would otherwise let the case pass
      // unnoticed.
      ADD_FAILURE() << "garbage was read as a value";
    } catch (const host::Error& e) {
      EXPECT_EQ(e.errorID(), c.id) << e.message();
    }
  }
}

TEST(CollisionUtilsTest, RectanglesThatTouchIntersect) {
  struct Case {
    Rectangle a, b;
    bool expected;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {10, 10, 5, 5}, true},    // corner contact
      {{0, 0, 10, 10}, {10.5, 0, 5, 5}, false},  // a gap to the right
      {{0, 0, 10, 10}, {0, 10, 5, 5}, true},     // edge contact below
      {{0, 0, 10, 10}, {0, -5.5, 5, 5}, false},  // a gap above
      {{0, 0, 10, 10}, {2, 2, 2, 2}, true},      // inside
      {{0, 0, 10, 10}, {-5, -5, 30, 30}, true},  // around
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CollisionUtils::isIntersectingRect(&c.a, &c.b), c.expected) << c.b.x << "," << c.b.y;
  }
  const Rectangle r;
  EXPECT_THROW(CollisionUtils::isIntersectingRect(&r, nullptr), host::TypeError);
}

TEST(CollisionUtilsTest, APointOnATrianglesEdgeIsOutsideWhateverTheVertexOrder) {
  struct Case {
    int px, py;
    bool expected;
  };
  // The long edge is the line x + y = 10: (5, 5) lies on it and is outside, while (1, 8) with sum
  // 9 is inside. (0, 0) is a vertex and (0, 5) is on the left edge.
  const Case cases[] = {{5, 5, false},  {2, 2, true},   {0, 0, false}, {0, 5, false},
                        {11, 0, false}, {-1, 3, false}, {1, 8, true}};
  const int triangle[3][2] = {{0, 0}, {10, 0}, {0, 10}};
  // The first order winds one way and the other three the opposite way, so a test that relied on
  // the sign of the area would fail here.
  const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
  for (const Case& c : cases) {
    for (const auto& o : orders) {
      EXPECT_EQ(CollisionUtils::pointHitTriangle(c.px, c.py, triangle[o[0]][0], triangle[o[0]][1],
                                                 triangle[o[1]][0], triangle[o[1]][1],
                                                 triangle[o[2]][0], triangle[o[2]][1]),
                c.expected)
          << c.px << "," << c.py;
    }
  }
}

TEST(CollisionUtilsTest, CrossProductsWrapAsInt32) {
  // Exchanging the two outer points, as the next call does, flips the sign of the product.
  EXPECT_EQ(CollisionUtils::quadrantJudging(0, 10, 0, 0, 10, 0), -100);
  EXPECT_EQ(CollisionUtils::quadrantJudging(10, 0, 0, 0, 0, 10), 100);
  EXPECT_EQ(CollisionUtils::corssJudging(0, 0, 10, 0, 0, 10), 100);
  EXPECT_EQ(CollisionUtils::corssJudging(1, 1, 2, 2, 3, 3), 0);
  // 65536 × 65536 = 2^32 wraps to 0; 46341² = 2147488281 wraps below zero.
  EXPECT_EQ(CollisionUtils::quadrantJudging(65536, 0, 0, 0, 0, 65536), 0);
  // 2147488281 − 4294967296 = −2147479015; 46341 is the smallest integer whose square exceeds the
  // int32 maximum.
  EXPECT_EQ(CollisionUtils::quadrantJudging(46341, 0, 0, 0, 0, 46341), -2147479015);
  // (2^32 − 1) × 2^31 is exact in a double and wraps to −2^31.
  EXPECT_EQ(CollisionUtils::corssJudging(INT32_MAX, 0, INT32_MIN, 0, 0, INT32_MIN), INT32_MIN);
}

TEST(CollisionUtilsTest, TrianglesAndPoints) {
  const Point a(0, 0), b(10, 0), c(0, 10);
  EXPECT_EQ(CollisionUtils::hitTrianglePoint(&a, &b, &c), 1);
  EXPECT_EQ(CollisionUtils::hitTrianglePoint(&a, &c, &b), 0);
  // A repeated vertex gives zero area, which is answered like the reversed winding and not as a
  // third result.
  EXPECT_EQ(CollisionUtils::hitTrianglePoint(&a, &a, &b), 0);  // flat

  const Point inside(2, 2), outside(8, 8), onEdge(5, 0);
  EXPECT_TRUE(CollisionUtils::hitPoint(&a, &b, &c, &inside));
  EXPECT_TRUE(CollisionUtils::hitPoint(&a, &c, &b, &inside));
  EXPECT_FALSE(CollisionUtils::hitPoint(&a, &b, &c, &outside));
  // On an edge the flat triangle gives 0: inside only for the winding that also gives 0.
  EXPECT_FALSE(CollisionUtils::hitPoint(&a, &b, &c, &onEdge));
  EXPECT_TRUE(CollisionUtils::hitPoint(&a, &c, &b, &onEdge));
  EXPECT_THROW(CollisionUtils::hitTrianglePoint(&a, nullptr, &c), host::TypeError);

  // The points lie at distance 10 from the origin, at 0, −30 and +30 degrees: 10 × cos 30° is
  // about 8.66 and 10 × sin 30° about 5. The comparisons are exact, so even a reordering of the
  // arithmetic that rounds differently fails.
  const auto points = CollisionUtils::trianglePointByAngle(0, 10, 30, 30);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].x, 10);
  EXPECT_EQ(points[0].y, 0);
  EXPECT_EQ(points[1].x, 8.660254037844387);
  EXPECT_EQ(points[1].y, -4.999999999999999);
  EXPECT_EQ(points[2].x, 8.660254037844387);
  EXPECT_EQ(points[2].y, 4.999999999999999);
}

}  // namespace
}  // namespace tovan::util
