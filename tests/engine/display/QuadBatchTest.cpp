/*
 * Tests a batch without a GPU: how it grows, what it stores for each quad and which errors leave
 * it unchanged. Adding a quad writes four transformed vertices, and an empty batch takes its blend
 * mode from the first quad. Index data is produced along with the capacity rather than with the
 * quads, six entries per slot. Resetting therefore lowers the quad count but keeps the storage,
 * and the next quad added sets the state anew.
 */
#include "engine/display/QuadBatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/display/Quad.h"
#include "host/core/Error.h"

namespace {

using engine::display::Quad;
using engine::display::QuadBatch;
using host::Ref;
using host::geom::Matrix;
using host::geom::Point;
using host::geom::Rectangle;

// Prints both rectangles on a mismatch, where a plain comparison of equals would only report
// false.
testing::AssertionResult sameRect(const Rectangle& a, const Rectangle& b) {
  if (a.equals(b)) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << ") vs (" << b.x
         << ", " << b.y << ", " << b.width << ", " << b.height << ")";
}

TEST(QuadBatchTest, CapacityDoublesAndWritesTheIndexPatternOnce) {
  auto batch = host::make<QuadBatch>();
  auto quad = host::make<Quad>(10, 10);
  EXPECT_EQ(batch->capacity(), 0);
  std::vector<int> capacities;
  // The first quad allocates 16 slots, which last through the sixteenth, and the seventeenth
  // doubles them to 32.
  for (int i = 0; i < 17; ++i) {
    batch->addQuad(*quad);
    capacities.push_back(batch->capacity());
  }
  EXPECT_EQ(capacities.front(), 16);
  EXPECT_EQ(capacities[15], 16);
  EXPECT_EQ(capacities.back(), 32);
  EXPECT_EQ(batch->numQuads(), 17);

  // Slot k uses vertices 4k to 4k + 3 as the triangles (0, 1, 2) and (1, 3, 2). Slot 1 thus gives
  // 4, 5, 6, 5, 7, 6, and the fifth index of slot 31 is 31 * 4 + 3 = 127. Slots beyond the 17
  // quads in use are filled in too.
  auto indices = batch->indexData();
  ASSERT_EQ(indices.size(), 32u * 6);
  EXPECT_EQ(std::vector<uint16_t>(indices.begin() + 6, indices.begin() + 12),
            (std::vector<uint16_t>{4, 5, 6, 5, 7, 6}));
  EXPECT_EQ(indices[31 * 6 + 4], 31 * 4 + 3);

  batch->reset();
  EXPECT_EQ(batch->numQuads(), 0);
  EXPECT_EQ(batch->capacity(), 32);  // kept for reuse
}

TEST(QuadBatchTest, CapacityLimits) {
  auto batch = host::make<QuadBatch>();
  // A request above the limit is clamped, not refused. Indices are 16 bits wide: 16383 quads use
  // vertices up to 65531, which still fits.
  batch->setCapacity(20000);
  EXPECT_EQ(batch->capacity(), QuadBatch::MAX_NUM_QUADS);
  EXPECT_EQ(batch->indexData().back(), 16383 * 4 - 2);  // last quad's final index: 4k + 2

  auto quad = host::make<Quad>(1, 1);
  batch->setCapacity(16);
  for (int i = 0; i < 12; ++i) batch->addQuad(*quad);
  // Shrinking below the number of quads in use drops the last ones, here 12 down to 10.
  batch->setCapacity(10);
  EXPECT_EQ(batch->numQuads(), 10);
  EXPECT_EQ(batch->capacity(), 10);

  try {
    batch->setCapacity(0);
    ADD_FAILURE() << "no error";
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "Capacity must be > 0");
  }
  EXPECT_EQ(batch->capacity(), 10);

  // A full batch refuses one more quad and stays as it was.
  auto full = host::make<QuadBatch>();
  full->setCapacity(QuadBatch::MAX_NUM_QUADS);
  for (int i = 0; i < QuadBatch::MAX_NUM_QUADS; ++i) full->addQuad(*quad);
  try {
    full->addQuad(*quad);
    ADD_FAILURE() << "no error";
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "Exceeded maximum number of quads!");
  }
  EXPECT_EQ(full->numQuads(), QuadBatch::MAX_NUM_QUADS);

  // Another batch that would not fit is refused before anything is written.
  auto two = host::make<QuadBatch>();
  two->addQuad(*quad);
  two->addQuad(*quad);
  EXPECT_THROW(full->addQuadBatch(*two), host::RangeError);
  EXPECT_EQ(full->numQuads(), QuadBatch::MAX_NUM_QUADS);
}

TEST(QuadBatchTest, AQuadIsStoredTransformedWithItsAlphaScaled) {
  auto batch = host::make<QuadBatch>();
  auto quad = host::make<Quad>(10, 20, 0xFF0000);
  quad->setX(5);
  quad->setAlpha(0.5);
  quad->setBlendMode("add");
  // The stored alpha is the quad's 0.5 times the given 0.5, which is 0.25. Corner 3 of the 10 by
  // 20 quad at x = 5 lands on (15, 20).
  batch->addQuad(*quad, 0.5);
  EXPECT_EQ(batch->blendMode(), "add");  // an empty batch takes the quad's state
  EXPECT_FALSE(batch->tinted());         // untextured batches are never tinted
  Point p;
  batch->vertexData().getPosition(3, p);
  EXPECT_TRUE(p.equals(Point(15, 20))) << p.x << ", " << p.y;
  EXPECT_DOUBLE_EQ(batch->getVertexAlpha(0, 3), 0.25);
  EXPECT_EQ(batch->getQuadColor(0), 0xFF0000u);

  // The given matrix and blend mode win over the quad's own.
  Matrix m(2, 0, 0, 2, 100, 0);
  // Without the reset the batch would keep "add", since its state is taken while it is empty.
  // Corner (10, 20) becomes (10 * 2 + 100, 20 * 2) = (120, 40); the quad's own x of 5 is not
  // applied.
  batch->reset();
  batch->addQuad(*quad, 1.0, nullptr, {}, &m, "multiply");
  EXPECT_EQ(batch->blendMode(), "multiply");
  batch->vertexData().getPosition(3, p);
  EXPECT_TRUE(p.equals(Point(120, 40))) << p.x << ", " << p.y;

  EXPECT_TRUE(sameRect(batch->getBounds(batch.get()), Rectangle(100, 0, 20, 40)));
  // The stored vertices do not move with the batch. Its own position enters when bounds are asked
  // for in another space: 100 - 100 = 0.
  batch->setX(-100);
  EXPECT_TRUE(sameRect(batch->getBounds(nullptr), Rectangle(0, 0, 20, 40)));
}

TEST(QuadBatchTest, PerQuadAccessMarksTheBatchForUpload) {
  auto batch = host::make<QuadBatch>();
  auto quad = host::make<Quad>(10, 10);
  batch->addQuad(*quad);
  batch->addQuad(*quad);
  batch->setQuadColor(1, 0x00FF00);
  batch->setVertexAlpha(1, 2, 0.5);
  EXPECT_EQ(batch->getVertexColor(1, 3), 0x00FF00u);
  EXPECT_EQ(batch->getQuadColor(0), 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(batch->getVertexAlpha(1, 2), 0.5);
  EXPECT_TRUE(batch->syncRequired());

  batch->transformQuad(1, Matrix(1, 0, 0, 1, 50, 0));
  EXPECT_TRUE(sameRect(batch->getQuadBounds(1), Rectangle(50, 0, 10, 10)));
  quad->setY(30);
  // Overwrites slot 0 with the quad as it is now, including its new y, without adding to the
  // count.
  batch->setQuad(0, *quad);
  EXPECT_TRUE(sameRect(batch->getQuadBounds(0), Rectangle(0, 30, 10, 10)));

  // Indices beyond the capacity are refused; nothing outside the list is touched.
  EXPECT_THROW(batch->setQuadAlpha(16, 0.5), host::RangeError);
}

TEST(QuadBatchTest, ImageProgramNames) {
  // The suffix is a hexadecimal bit field. The first flag adds 1, the second 2 and the third 4,
  // "none" adds 8, "trilinear" 10, "compressed" 20 and "compressedAlpha" 40. The last example is 2
  // + 4 + 8 + 20 = 2e.
  EXPECT_EQ(QuadBatch::getImageProgramName(false, false, false, "bgra", "bilinear"), "QB_i.0");
  EXPECT_EQ(QuadBatch::getImageProgramName(true, true, false, "bgra", "trilinear"), "QB_i.13");
  EXPECT_EQ(QuadBatch::getImageProgramName(true, false, false, "compressedAlpha", "none"),
            "QB_i.49");
  EXPECT_EQ(QuadBatch::getImageProgramName(false, true, true, "compressed", "none"), "QB_i.2e");
  // One string per bit field.
  EXPECT_EQ(&QuadBatch::getImageProgramName(true, true), &QuadBatch::getImageProgramName(true));
}

TEST(QuadBatchTest, CloneCopiesTheQuadsInUse) {
  auto batch = host::make<QuadBatch>();
  auto quad = host::make<Quad>(10, 10, 0x123456);
  for (int i = 0; i < 3; ++i) batch->addQuad(*quad);
  batch->setBlendMode("screen");
  batch->setAlpha(0.25);
  // The copy is allocated for the 3 quads in use, not for the original's 16 slots, hence 3 * 6 =
  // 18 indices. It still has to be uploaded.
  Ref<QuadBatch> copy = batch->clone();
  EXPECT_EQ(copy->numQuads(), 3);
  EXPECT_EQ(copy->capacity(), 3);
  EXPECT_EQ(copy->indexData().size(), 18u);
  EXPECT_EQ(copy->blendMode(), "screen");
  EXPECT_EQ(copy->alpha(), 0.25);
  EXPECT_EQ(copy->getQuadColor(2), 0x123456u);
  EXPECT_TRUE(copy->syncRequired());
  copy->setQuadColor(0, 0);
  EXPECT_EQ(batch->getQuadColor(0), 0x123456u);  // nothing shared
}

}  // namespace
