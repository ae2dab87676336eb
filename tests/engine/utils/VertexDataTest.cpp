/*
 * Checks a vertex list that keeps its numbers in one flat array of doubles, eight to a vertex in
 * the order x, y, red, green, blue, alpha, u, v. Tests write through the setters or straight into
 * rawData() and compare the stored numbers, so they pin the layout as well as the results. The
 * premultiplied flag says whether the stored colour channels are already multiplied by alpha,
 * which changes what colour and alpha calls write and read. Each test builds its own lists, so
 * they can run in any order.
 */
#include "engine/utils/VertexData.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/core/Error.h"

namespace engine::utils {
namespace {

using host::geom::Matrix;
using host::geom::Matrix3D;
using host::geom::Point;
using host::geom::Rectangle;
using host::geom::Vector3D;

// Copies out one vertex so that it can be compared whole; vertex 2 is elements 16 to 23. Nothing
// checks i here, so it must be below the vertex count or the iterators leave the array.
std::vector<double> vertex(int i, const VertexData& d) {
  auto first = d.rawData().begin() + i * 8;
  return std::vector<double>(first, first + 8);
}

TEST(VertexData, NewAndResizedVerticesGetAlphaOne) {
  VertexData d(3);
  ASSERT_EQ(d.rawData().size(), 24u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(vertex(i, d), (std::vector<double>{0, 0, 0, 0, 0, 1, 0, 0}));

  VertexData g(2);
  // Every element gets its own value, so one that is moved or overwritten while the list grows
  // from 2 to 4 vertices shows up.
  for (size_t i = 0; i < 16; ++i) g.rawData()[i] = static_cast<double>(i) + 0.5;
  g.setNumVertices(4);
  ASSERT_EQ(g.rawData().size(), 32u);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(g.rawData()[i], static_cast<double>(i) + 0.5);
  EXPECT_EQ(vertex(2, g), (std::vector<double>{0, 0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(vertex(3, g), (std::vector<double>{0, 0, 0, 0, 0, 1, 0, 0}));
  // Shrinking cuts from the end: vertex 0 with 0.5 to 7.5 is what remains.
  g.setNumVertices(1);
  EXPECT_EQ(g.rawData(), (std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5}));
  EXPECT_THROW(g.setNumVertices(-1), host::RangeError);
}

// setColorAndAlpha clamps alpha to 0.001..1 in both modes, and only premultiplied storage scales
// the channels. For 0x003300 at alpha 0.7, green is stored as 51 / 255 * 0.7; dividing that back
// gives a hair under 51, which truncates to 50, so the colour reads 0x003200.
TEST(VertexData, ColourAndAlphaStorage) {
  struct Row {
    const char* name;
    bool premultiplied;
    uint32_t color;
    double alpha;
    double r, g, b, a;   // stored numbers
    uint32_t readColor;  // getColor afterwards
  } rows[] = {
      {"premultiplied half orange", true, 0xFF8000, 0.5, 0.5, 128 / 255.0 * 0.5, 0, 0.5, 0xFF8000},
      {"straight half orange", false, 0xFF8000, 0.5, 1.0, 128 / 255.0, 0, 0.5, 0xFF8000},
      {"alpha 0 clamps (premultiplied)", true, 0xFFFFFF, 0.0, 0.001, 0.001, 0.001, 0.001, 0xFFFFFF},
      {"alpha 0 clamps (straight)", false, 0xFFFFFF, 0.0, 1, 1, 1, 0.001, 0xFFFFFF},
      {"alpha 2 clamps", true, 0x0000FF, 2.0, 0, 0, 1, 1, 0x0000FF},
      {"truncation 51 at 0.7", true, 0x003300, 0.7, 0, 51 / 255.0 * 0.7, 0, 0.7, 0x003200},
      {"no truncation 128 at 0.5", true, 0x008000, 0.5, 0, 128 / 255.0 * 0.5, 0, 0.5, 0x008000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    VertexData d(1, r.premultiplied);
    // With white at alpha 0 the clamp leaves 0.001 in each premultiplied channel, and 0.001 /
    // 0.001 still reads as full white.
    d.setColorAndAlpha(0, r.color, r.alpha);
    EXPECT_DOUBLE_EQ(d.rawData()[2], r.r);
    EXPECT_DOUBLE_EQ(d.rawData()[3], r.g);
    EXPECT_DOUBLE_EQ(d.rawData()[4], r.b);
    EXPECT_DOUBLE_EQ(d.rawData()[5], r.a);
    EXPECT_EQ(d.getColor(0), r.readColor);
    EXPECT_DOUBLE_EQ(d.getAlpha(0), r.a);
  }
}

TEST(VertexData, PremultipliedRoundTripOverColoursAndAlphas) {
  // Channels survive premultiplication whenever the truncation does not bite: alpha 1 and 0.5
  // reproduce every channel of these colours exactly.
  for (uint32_t color : {0x000000u, 0xFFFFFFu, 0x123456u, 0x80FF01u, 0xFE7F40u}) {
    for (double alpha : {1.0, 0.5}) {
      VertexData d(1, true);
      d.setColorAndAlpha(0, color, alpha);
      EXPECT_EQ(d.getColor(0), color) << std::hex << color << " at " << alpha;
      // Dividing by 0.5 undoes the earlier multiplication exactly in binary floating point, so
      // neither switch of mode adds an error of its own.
      d.setPremultipliedAlpha(false);
      EXPECT_EQ(d.getColor(0), color) << std::hex << color << " straight";
      d.setPremultipliedAlpha(true);
      EXPECT_EQ(d.getColor(0), color) << std::hex << color << " back";
    }
  }
}

// In straight mode alpha is just a stored number; in premultiplied mode a change of alpha has to
// rescale red, green and blue with it.
TEST(VertexData, AlphaOperationsByMode) {
  VertexData straight(2, false);
  straight.setAlpha(0, 0);
  EXPECT_EQ(straight.getAlpha(0), 0.0);  // unclamped in straight mode
  // A new vertex has alpha 1, so the product is 3, with no upper limit applied.
  straight.scaleAlpha(1, 3.0);
  EXPECT_EQ(straight.getAlpha(1), 3.0);

  VertexData pma(2, true);
  pma.setUniformColor(0xFFFFFF);
  // At a true alpha of 0 all the premultiplied channels would be 0 and the colour could not be
  // recovered, so 0.001 is the least that is stored.
  pma.setAlpha(0, 0);
  EXPECT_EQ(pma.getAlpha(0), 0.001);
  pma.scaleAlpha(1, 0.5);
  EXPECT_EQ(vertex(1, pma), (std::vector<double>{0, 0, 0.5, 0.5, 0.5, 0.5, 0, 0}));

  // A factor of exactly 1 changes nothing, not even the clamp of a stored alpha of 0.
  pma.rawData()[13] = 0.0;
  std::vector<double> before = pma.rawData();
  // A count of -1 runs to the end of the list, so this covers vertex 1 too, whose alpha (element 8
  // + 5 = 13) was just set to 0.
  pma.scaleAlpha(0, 1.0, -1);
  EXPECT_EQ(pma.rawData(), before);
  EXPECT_EQ(pma.getColor(1), 0u);  // stored alpha 0 reads black
}

TEST(VertexData, SwitchingPremultipliedMode) {
  VertexData d(1, false);
  d.setColorAndAlpha(0, 0xFFFFFF, 0.5);
  d.setPremultipliedAlpha(true);
  EXPECT_EQ(vertex(0, d), (std::vector<double>{0, 0, 0.5, 0.5, 0.5, 0.5, 0, 0}));
  d.setPremultipliedAlpha(false);
  EXPECT_EQ(vertex(0, d), (std::vector<double>{0, 0, 1, 1, 1, 0.5, 0, 0}));
  // With false as second argument only the flag changes. The numbers stay 1, 1, 1, 0.5 and are
  // from now on taken as premultiplied.
  d.setPremultipliedAlpha(true, false);
  EXPECT_TRUE(d.premultipliedAlpha());
  EXPECT_EQ(vertex(0, d), (std::vector<double>{0, 0, 1, 1, 1, 0.5, 0, 0}));

  // A vertex with alpha 0 keeps its numbers.
  VertexData z(1, true);
  // The assignment replaces the whole vector, so it must supply exactly eight numbers for the one
  // vertex. With alpha 0 there is nothing to divide by.
  z.rawData() = {0, 0, 0.25, 0.5, 0.75, 0, 0, 0};
  z.setPremultipliedAlpha(false);
  EXPECT_EQ(vertex(0, z), (std::vector<double>{0, 0, 0.25, 0.5, 0.75, 0, 0, 0}));
}

TEST(VertexData, RangesCopiesAndClones) {
  VertexData source(4, true);
  // x equals the vertex index, so the x values found in a target tell which source vertices
  // arrived there.
  for (int i = 0; i < 4; ++i) source.setPosition(i, i, 10 * i);

  struct Row {
    int targetVertexID, vertexID, numVertices;
    std::vector<double> xs;  // x of the target's four vertices afterwards (target starts at -1)
  } rows[] = {
      {0, 0, -1, {0, 1, 2, 3}},                                    // default count: to the end
      {0, 2, 10, {2, 3, -1, -1}},                                  // clipped to vertices 2 and 3
      {1, 1, 2, {-1, 1, 2, -1}},    {0, 4, -1, {-1, -1, -1, -1}},  // empty range
      {0, 5, -1, {-1, -1, -1, -1}},                                // starts past the end: nothing
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.vertexID << "," << r.numVertices);
    VertexData target(4);
    for (int i = 0; i < 4; ++i) target.setPosition(i, -1, -1);
    // Asking for 10 vertices from vertex 2 of 4 copies just two, which land in target vertices 0
    // and 1; a start at or past the end copies nothing and does not throw.
    source.copyTo(target, r.targetVertexID, r.vertexID, r.numVertices);
    std::vector<double> xs;
    Point p;
    for (int i = 0; i < 4; ++i) {
      target.getPosition(i, p);
      xs.push_back(p.x);
    }
    EXPECT_EQ(xs, r.xs);
  }

  auto clone = source.clone(1, 2);
  EXPECT_TRUE(clone->premultipliedAlpha());
  EXPECT_EQ(clone->numVertices(), 2);
  ASSERT_EQ(clone->rawData().size(), 16u);
  EXPECT_EQ(vertex(0, *clone), vertex(1, source));
  EXPECT_EQ(vertex(1, *clone), vertex(2, source));

  // A transformed copy moves x and y only; the rest is copied as stored.
  VertexData moved(4, false);
  Matrix m(2, 0, 0, 3, 5, 7);
  source.copyTransformedTo(moved, 0, &m);
  // Vertex 3 lies at (3, 30), so x = 2 * 3 + 5 = 11 and y = 3 * 30 + 7 = 97.
  EXPECT_EQ(vertex(3, moved), (std::vector<double>{11, 97, 0, 0, 0, 1, 0, 0}));
  // The target keeps its own mode although the source is premultiplied.
  EXPECT_FALSE(moved.premultipliedAlpha());

  // Appending a list to itself doubles it.
  source.append(source);
  EXPECT_EQ(source.numVertices(), 8);
  // Source and target are the same array here, and growing it may move its storage, so the last
  // vertex shows whether the copy read valid numbers.
  EXPECT_EQ(vertex(7, source), vertex(3, source));
}

TEST(VertexData, UploadFloatsAreTheTransformedCopyConverted) {
  VertexData source(3, true);
  for (size_t i = 0; i < source.rawData().size(); ++i)
    source.rawData()[i] = 0.1 * static_cast<double>(i * i) - 3.3;
  Matrix m(0.8, 0.6, -0.6, 0.8, 101.25, -7.5);
  VertexData copy(3, true);
  // Vertices 1 and 2 go to the start of the target, just as the float version writes them to the
  // start of its buffer.
  source.copyTransformedTo(copy, 0, &m, 1, 2);
  std::vector<float> floats(2 * 8, -1.0f);
  source.writeTransformedFloats(floats.data(), m, 1, 2);
  // The comparison is exact: the transform has to be worked out in double and narrowed to float
  // only at the end.
  for (size_t i = 0; i < floats.size(); ++i)
    EXPECT_EQ(floats[i], static_cast<float>(copy.rawData()[i])) << i;

  // A range past the end is refused before anything is written.
  std::vector<float> untouched(4 * 8, -1.0f);
  // Start 2 plus count 2 reaches 4 in a list of 3. The buffer has room for four vertices, so a
  // stray write would be seen in it.
  EXPECT_THROW(source.writeTransformedFloats(untouched.data(), m, 2, 2), host::RangeError);
  EXPECT_THROW(source.writeTransformedFloats(untouched.data(), m, -1, 1), host::RangeError);
  EXPECT_EQ(untouched, std::vector<float>(4 * 8, -1.0f));
}

TEST(VertexData, OutOfRangeAccessThrowsAndWritesNothing) {
  VertexData d(2);
  Point p;
  EXPECT_THROW(d.setPosition(2, 1, 1), host::RangeError);
  EXPECT_THROW(d.getTexCoords(-1, p), host::RangeError);
  EXPECT_THROW(d.setColor(7, 0), host::RangeError);
  // Start 1 is valid, but two vertices from there would need index 2.
  EXPECT_THROW(d.transformVertex(1, Matrix(), 2), host::RangeError);

  VertexData big(4), shortTarget(3);
  for (int i = 0; i < 4; ++i) big.setPosition(i, 9, 9);
  std::vector<double> before = shortTarget.rawData();
  // Three of the four vertices would fit, yet a target that is too short gets none of them: the
  // range is checked before the first write.
  EXPECT_THROW(big.copyTo(shortTarget), host::RangeError);
  EXPECT_EQ(shortTarget.rawData(), before);
  EXPECT_THROW(big.copyTo(shortTarget, -1, 0, 1), host::RangeError);
  EXPECT_THROW(big.clone(-1, 2), host::RangeError);
}

// A list counts as tinted as soon as a colour channel or alpha differs from exactly 1, in either
// direction and without tolerance.
TEST(VertexData, TintedThreshold) {
  struct Row {
    const char* name;
    int index;  // element changed in vertex 1 (-1: none)
    double value;
    bool tinted;
  } rows[] = {
      {"all white and opaque", -1, 0, false},
      {"alpha 0.999", 5, 0.999, true},
      {"red just below 1", 2, 0.9999999, true},
      {"blue above 1", 4, 1.5, true},
      {"texture coordinates do not count", 6, 0.3, false},
      {"position does not count", 0, 7, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    VertexData d(2, true);
    d.setUniformColor(0xFFFFFF);
    // The change goes into the second vertex, so a scan that stopped after the first would miss
    // it.
    if (r.index >= 0) d.rawData()[8 + r.index] = r.value;
    EXPECT_EQ(d.tinted(), r.tinted);
  }
  EXPECT_FALSE(VertexData(0).tinted());
}

TEST(VertexData, Bounds) {
  VertexData d(3);
  d.setPosition(0, 10, 20);
  d.setPosition(1, -5, 40);
  d.setPosition(2, 30, -2);
  // x runs from -5 to 30 and y from -2 to 40, which gives a width of 35 and a height of 42.
  EXPECT_TRUE(d.getBounds().equals(Rectangle(-5, -2, 35, 42)));
  EXPECT_TRUE(d.getBounds(nullptr, 1, 1).equals(Rectangle(-5, 40, 0, 0)));
  Matrix translate(1, 0, 0, 1, 5, 7);
  EXPECT_TRUE(d.getBounds(&translate).equals(Rectangle(0, 5, 35, 42)));

  // Empty ranges: an empty rectangle, or the transformed origin.
  Rectangle out(1, 2, 3, 4);
  // Start 3 equals the vertex count, so the range is empty. The old contents of out must be
  // overwritten, and the same rectangle is returned.
  Rectangle r = d.getBounds(nullptr, 3, -1, &out);
  EXPECT_TRUE(out.equals(Rectangle(0, 0, 0, 0)));
  EXPECT_TRUE(r.equals(out));
  EXPECT_TRUE(d.getBounds(&translate, 3).equals(Rectangle(5, 7, 0, 0)));

  // Projected: a camera looking at the z = 0 plane sees unmoved points where they are.
  Vector3D camera(0, 0, -100);
  EXPECT_TRUE(d.getBoundsProjected(nullptr, &camera).equals(Rectangle(-5, -2, 35, 42)));
  Matrix3D away;
  away.appendTranslation(0, 0, 100);  // twice as far from the camera: half the size
  // The camera is 100 from the plane and the points are now 200 away, so they shrink by 100 / 200:
  // x -5 becomes -2.5 and width 35 becomes 17.5.
  Rectangle far = d.getBoundsProjected(&away, &camera);
  EXPECT_NEAR(far.x, -2.5, 1e-12);
  EXPECT_NEAR(far.width, 17.5, 1e-12);
  try {
    d.getBoundsProjected(nullptr, nullptr);
    ADD_FAILURE();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "camPos must not be null");
  }
}

TEST(VertexData, Text) {
  VertexData one(1, true);
  one.setPosition(0, 1.25, -3);
  one.setColorAndAlpha(0, 0x00FF00, 0.5);
  one.setTexCoords(0, 0.5, 1.0 / 3.0);
  // Positions get one decimal, alpha two and texture coordinates four. 1.25 is an exact tie and
  // rounds up to 1.3, where printf would usually give 1.2. The colour is hexadecimal without
  // leading zeros, so 0x00FF00 prints as ff00.
  EXPECT_EQ(one.toString(),
            "[VertexData \n  [Vertex 0: x=1.3, y=-3.0, rgb=ff00, a=0.50, u=0.5000, v=0.3333]\n]");
  VertexData two(2);
  // A comma separates the vertices and none follows the last.
  EXPECT_EQ(two.toString(),
            "[VertexData \n"
            "  [Vertex 0: x=0.0, y=0.0, rgb=0, a=1.00, u=0.0000, v=0.0000],\n"
            "  [Vertex 1: x=0.0, y=0.0, rgb=0, a=1.00, u=0.0000, v=0.0000]\n]");
}

}  // namespace
}  // namespace engine::utils
