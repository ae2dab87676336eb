// Geometry of the nine-slice, three-slice and tiled images, read back from their batches, and
// their validation protocol.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/display/QuadBatch.h"
#include "host/core/Error.h"
#include "host/core/Trace.h"
#include "host/errors/IllegalOperationError.h"
#include "widgets/WidgetsTestSupport.h"
#include "widgets/core/ValidationQueue.h"
#include "widgets/display/Scale3Image.h"
#include "widgets/display/Scale9Image.h"
#include "widgets/display/TiledImage.h"

namespace widgets::display {
namespace {

using host::Ref;
using host::geom::Point;
using host::geom::Rectangle;
using widgetstest::FakeTexture;
using Quads = std::vector<std::string>;
// Drives the sliced and tiled images with fake textures and compares the quads they leave in their
// batches with tables worked out by hand. The fixture builds the nine-slice and three-slice
// images, while quads() and corners() validate an image and turn its batch into strings, so a
// failed comparison prints readable geometry. The later tests leave geometry for the state around
// it: which setters mark an image invalid, what a change of texture does to the size, and how an
// image on the stage passes through the validation queue. A setter's effect shows in the batch
// after a validation, either a direct validate() or a frame.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Uses the host's own number formatting, so the expected strings read "10" and "7.5" without
// trailing zeros.
std::string n(double v) { return host::numberToString(v); }

// "x,y wxh" of every quad of the image's batch.
Quads quads(BatchedImage& image) {
  // Setters just mark the image invalid; without this call the batch would still hold the geometry
  // of the previous validation.
  image.validate();
  Quads out;
  engine::display::QuadBatch& batch = image.batch();
  for (int i = 0; i < batch.numQuads(); ++i) {
    Rectangle r = batch.getQuadBounds(i);
    out.push_back(n(r.x) + "," + n(r.y) + " " + n(r.width) + "x" + n(r.height));
  }
  return out;
}

// "u,v" of the bottom-right vertex of each quad.
Quads corners(BatchedImage& image) {
  image.validate();
  Quads out;
  Point p;
  for (int i = 0; i < image.batch().numQuads(); ++i) {
    // Each quad owns four consecutive vertices and the last of them is the bottom-right one, so
    // quad 3 is read at vertex 15.
    image.batch().vertexData().getTexCoords(i * 4 + 3, p);
    out.push_back(n(p.x) + "," + n(p.y));
  }
  return out;
}

class SliceImagesTest : public widgetstest::WidgetsTest {
 protected:
  // The default grid cuts the 30x30 texture into nine 10x10 parts, which keeps the expected
  // numbers easy to follow: borders of 10 on each side and a 10x10 centre.
  Ref<Scale9Image> nine(double textureScale = 1, Rectangle grid = Rectangle(10, 10, 10, 10)) {
    return host::make<Scale9Image>(
        host::make<textures::Scale9Textures>(host::make<FakeTexture>(30, 30), &grid), textureScale);
  }
  // The two tens are the sizes of the first and the middle part along the direction. On a texture
  // 30 long they leave 10 for the last part.
  Ref<Scale3Image> three(double w, double h, const char* direction = "horizontal") {
    return host::make<Scale3Image>(
        host::make<textures::Scale3Textures>(host::make<FakeTexture>(w, h), 10, 10, direction));
  }
};

TEST_F(SliceImagesTest, NineSliceGeometry) {
  struct Case {
    const char* name;
    double width, height, textureScale;
    Quads expected;
  };
  // Quads are expected row by row, left to right. Stretched to 100x50, the corners stay 10x10 and
  // the centre takes 100 - 20 = 80 by 50 - 20 = 30. At width 16 the two side columns no longer
  // fit, so each shrinks to 8, the middle column disappears and six quads remain, while the rows
  // keep their height of 10. Width 20 is the boundary: the sides fit exactly and the centre, left
  // with no width, is not drawn.
  const std::vector<Case> cases = {
      {"natural",
       30,
       30,
       1,
       {"0,0 10x10", "10,0 10x10", "20,0 10x10", "0,10 10x10", "10,10 10x10", "20,10 10x10",
        "0,20 10x10", "10,20 10x10", "20,20 10x10"}},
      {"stretched",
       100,
       50,
       1,
       {"0,0 10x10", "10,0 80x10", "90,0 10x10", "0,10 10x30", "10,10 80x30", "90,10 10x30",
        "0,40 10x10", "10,40 80x10", "90,40 10x10"}},
      {"shrunk to 16",
       16,
       30,
       1,
       {"0,0 8x10", "8,0 8x10", "0,10 8x10", "8,10 8x10", "0,20 8x10", "8,20 8x10"}},
      {"no centre at 20",
       20,
       30,
       1,
       {"0,0 10x10", "10,0 10x10", "0,10 10x10", "10,10 10x10", "0,20 10x10", "10,20 10x10"}},
      {"texture scale 2",
       60,
       60,
       2,
       {"0,0 20x20", "20,0 20x20", "40,0 20x20", "0,20 20x20", "20,20 20x20", "40,20 20x20",
        "0,40 20x20", "20,40 20x20", "40,40 20x20"}},
  };
  for (const Case& c : cases) {
    Ref<Scale9Image> image = nine(c.textureScale);
    // The scaled case is left at the size its constructor chose, so the width check below also
    // proves that 30 * 2 = 60 is the natural size.
    if (c.textureScale == 1) image->setSize(c.width, c.height);
    EXPECT_EQ(image->width(), c.width) << c.name;
    EXPECT_EQ(quads(*image), c.expected) << c.name;
  }
  // A grid touching the right edge draws no right column.
  Ref<Scale9Image> edge = nine(1, Rectangle(10, 10, 20, 10));
  // The grid spans 10 to 30 of a 30 wide texture, which leaves a right column of zero width. Two
  // columns by three rows make the six quads.
  edge->setSize(50, 30);
  EXPECT_EQ(quads(*edge).size(), 6u);
}

TEST_F(SliceImagesTest, ThreeSliceGeometry) {
  struct Case {
    const char* name;
    double textureWidth, textureHeight;
    const char* direction;
    double width, height;
    Quads expected;
  };
  // The caps scale with the cross size. At height 20 a texture 10 high is doubled, so each cap is
  // 20 wide and the middle gets 100 - 40 = 60. At width 30 those two caps would need 40, so they
  // shrink to 15 each and the middle is dropped, though the height stays 20. The vertical shrink
  // splits 15 into two caps of 7.5 in the same way, without rounding.
  const std::vector<Case> cases = {
      {"wide", 30, 10, "horizontal", 100, 10, {"0,0 10x10", "10,0 80x10", "90,0 10x10"}},
      {"taller caps", 30, 10, "horizontal", 100, 20, {"0,0 20x20", "20,0 60x20", "80,0 20x20"}},
      {"caps shrink", 30, 10, "horizontal", 30, 20, {"0,0 15x20", "15,0 15x20"}},
      {"no height", 30, 10, "horizontal", 100, 0, {}},
      {"vertical", 10, 30, "vertical", 10, 100, {"0,0 10x10", "0,10 10x80", "0,90 10x10"}},
      {"vertical shrink", 10, 30, "vertical", 10, 15, {"0,0 10x7.5", "0,7.5 10x7.5"}},
  };
  for (const Case& c : cases) {
    Ref<Scale3Image> image = three(c.textureWidth, c.textureHeight, c.direction);
    image->setSize(c.width, c.height);
    EXPECT_EQ(quads(*image), c.expected) << c.name;
  }
  auto scaled = host::make<Scale3Image>(
      host::make<textures::Scale3Textures>(host::make<FakeTexture>(30, 10), 10, 10), 2);
  // No size was set, so this is the 30x10 texture doubled by its texture scale.
  EXPECT_EQ(scaled->width(), 60);
  EXPECT_EQ(scaled->height(), 20);
}

TEST_F(SliceImagesTest, TiledGeometryAndTextureCoordinates) {
  struct Case {
    const char* name;
    double width, height, textureScale;
    size_t tiles;
    std::string last;    // the last quad
    std::string lastUV;  // its bottom-right texture coordinates
  };
  // The tile count is columns times rows, both rounded up: 100x70 with tiles of 32 needs 4 * 3 =
  // 12. The last tile starts at 96,64 and is cut to 4x6, and its texture coordinates are cut in
  // proportion, 4 / 32 = 0.125 and 6 / 32 = 0.1875, so the picture is cropped instead of squeezed.
  // At texture scale 2 a tile covers 64, giving 2 * 2 tiles, and the last one ends at 36 / 64 =
  // 0.5625.
  const std::vector<Case> cases = {
      {"partial tiles", 100, 70, 1, 12, "96,64 4x6", "0.125,0.1875"},
      {"exact", 64, 64, 1, 4, "32,32 32x32", "1,1"},
      {"smaller than a tile", 20, 10, 1, 1, "0,0 20x10", "0.625,0.3125"},
      {"texture scale 2", 100, 70, 2, 4, "64,64 36x6", "0.5625,0.09375"},
  };
  for (const Case& c : cases) {
    auto image = host::make<TiledImage>(host::make<FakeTexture>(32, 32), c.textureScale);
    image->setSize(c.width, c.height);
    Quads q = quads(*image);
    // This must stop the test on a mismatch, because back() on an empty list is undefined.
    ASSERT_EQ(q.size(), c.tiles) << c.name;
    EXPECT_EQ(q.back(), c.last) << c.name;
    EXPECT_EQ(corners(*image).back(), c.lastUV) << c.name;
  }
  auto partial = host::make<TiledImage>(host::make<FakeTexture>(32, 32));
  partial->setSize(100, 70);
  // Tiles run row by row, so index 3 is the fourth column of the first row: cut across to 4 of 32,
  // but full in height, hence v stays 1.
  EXPECT_EQ(corners(*partial)[3], "0.125,1");  // the last column of the first row
  auto natural = host::make<TiledImage>(host::make<FakeTexture>(32, 32), 2);
  EXPECT_EQ(natural->width(), 64);
}

TEST_F(SliceImagesTest, TiledImageWithoutAreaOrTileSizeDrawsNothing) {
  struct Case {
    double width, height, textureScale;
  };
  // Zero, negative, NaN and infinite inputs give no usable tile count, so validation has to end
  // with an empty batch instead of looping or dividing its way to a bad count.
  for (const Case& c : {Case{0, 50, 1}, Case{kNaN, 50, 1}, Case{50, 50, 0}, Case{50, 50, -1},
                        Case{50, 50, kNaN}, Case{std::numeric_limits<double>::infinity(), 5, 1}}) {
    auto image = host::make<TiledImage>(host::make<FakeTexture>(32, 32));
    image->setTextureScale(c.textureScale);
    image->setSize(c.width, c.height);
    EXPECT_TRUE(quads(*image).empty()) << c.width << " " << c.textureScale;
  }
}

TEST_F(SliceImagesTest, TilesBeyondOneBatchAreCappedWithATraceLine) {
  host::TraceCapture trace;
  auto image = host::make<TiledImage>(host::make<FakeTexture>(1, 1));
  // One-pixel tiles make the tile count equal to the area, 200 * 100, which is more than
  // MAX_NUM_QUADS.
  image->setSize(200, 100);  // 20,000 tiles
  EXPECT_EQ(quads(*image).size(), static_cast<size_t>(engine::display::QuadBatch::MAX_NUM_QUADS));
  // Stops the test if nothing was traced, since the next line indexes the first entry.
  ASSERT_EQ(trace.lines().size(), 1u);
  EXPECT_EQ(trace.lines()[0], "TiledImage: 20000 tiles exceed one batch; only 16383 are drawn.");
}

TEST_F(SliceImagesTest, SmoothingIsCheckedWhenItIsSet) {
  auto tiled = host::make<TiledImage>(host::make<FakeTexture>(32, 32));
  Ref<Scale9Image> nineSlice = nine();
  Ref<Scale3Image> threeSlice = three(30, 10);
  for (BatchedImage* image :
       std::vector<BatchedImage*>{tiled.get(), nineSlice.get(), threeSlice.get()}) {
    try {
      image->setSmoothing("blurry");
      // Records the failure without leaving the loop, so the remaining images are still checked.
      ADD_FAILURE();
    } catch (const host::ArgumentError& e) {
      EXPECT_EQ(e.message(), "Invalid smoothing mode: blurry");
    }
    // The check comes before the assignment: a refused mode leaves the earlier one in place.
    EXPECT_EQ(image->smoothing(), "bilinear");
  }
}

TEST_F(SliceImagesTest, SettersInvalidateOnlyOnChangeExceptTiledSmoothing) {
  auto tiled = host::make<TiledImage>(host::make<FakeTexture>(32, 32));
  // Validating first gives a known clean state, so whatever isInvalid() reports next comes from
  // the setter under test.
  tiled->validate();
  tiled->setColor(0xFFFFFF);
  EXPECT_FALSE(tiled->isInvalid());
  // The tiled image is marked invalid even though "bilinear" is already its mode. The nine-slice
  // image below ignores the same call.
  tiled->setSmoothing("bilinear");
  EXPECT_TRUE(tiled->isInvalid());
  tiled->validate();
  tiled->setColor(0xFF0000);
  EXPECT_TRUE(tiled->isInvalid());
  Ref<Scale9Image> nineSlice = nine();
  nineSlice->validate();
  nineSlice->setSmoothing("bilinear");
  EXPECT_FALSE(nineSlice->isInvalid());
}

TEST_F(SliceImagesTest, NewTexturesKeepTheDrawnSizeUntilReadjusted) {
  auto image = host::make<TiledImage>(host::make<FakeTexture>(32, 32));
  image->setTexture(host::make<FakeTexture>(16, 16));
  EXPECT_EQ(image->width(), 32);
  // The drawn size is still 32x32, so the new 16x16 texture repeats twice in each direction.
  EXPECT_EQ(quads(*image).size(), 4u);
  Ref<Scale9Image> nineSlice = nine();
  const Rectangle grid(5, 5, 10, 10);
  nineSlice->setTextures(
      host::make<textures::Scale9Textures>(host::make<FakeTexture>(20, 20), &grid));
  EXPECT_EQ(nineSlice->width(), 30);
  // Readjusting takes the natural size of the textures now set, so the width goes from 30 to 20.
  nineSlice->readjustSize();
  EXPECT_EQ(nineSlice->width(), 20);
  try {
    nineSlice->setTextures(nullptr);
    ADD_FAILURE();
  } catch (const host::errors::IllegalOperationError& e) {
    EXPECT_EQ(e.message(), "Scale9Image textures cannot be null.");
  }
}

TEST_F(SliceImagesTest, HitTestAndBoundsUseTheDrawnArea) {
  auto image = host::make<TiledImage>(host::make<FakeTexture>(32, 32));
  image->setSize(50, 40);
  // The scale must not affect the checks below: hit points and bounds are in the image's own
  // coordinates, where it stays 50 wide.
  image->setScaleX(2);
  EXPECT_EQ(image->hitTest(Point(49.9, 10), true).get(), image.get());
  // The right and bottom edges are exclusive: x = 49.9 hits, x = 50 does not, and neither does y =
  // 40 on the next line.
  EXPECT_EQ(image->hitTest(Point(50, 10), true), nullptr);
  EXPECT_EQ(image->hitTest(Point(10, 40), true), nullptr);
  EXPECT_TRUE(image->getBounds(image.get()).equals(Rectangle(0, 0, 50, 40)));
  image->setVisible(false);
  // The point lies inside the area, so the miss comes from the visibility alone.
  EXPECT_EQ(image->hitTest(Point(1, 1), true), nullptr);
}

TEST_F(SliceImagesTest, ImagesJoinTheQueueOnTheStageAndRequeueWhenReentered) {
  auto image = host::make<TiledImage>(host::make<FakeTexture>(32, 32));
  stage->addChild(image);
  EXPECT_EQ(image->depth(), 1);
  core::ValidationQueue* queue = core::ValidationQueue::forEngine(engine.get());
  // Joining the stage is enough to queue the image; no setter has to run first.
  EXPECT_EQ(queue->queuedCount(), 1u);
  frame();
  EXPECT_FALSE(image->isInvalid());
  // The frame validated the image without a direct call, and its 32x32 size needs a single tile.
  EXPECT_EQ(image->batch().numQuads(), 1);
  image->setWidth(64);
  // The frame has emptied the queue, so this one entry is the image put back by the new width.
  EXPECT_EQ(queue->queuedCount(), 1u);
  image->setHeight(64);
  EXPECT_EQ(queue->queuedCount(), 1u);  // already invalid: queued once
  frame();
  // Both size changes were handled in one validation: 64 / 32 = 2 tiles each way.
  EXPECT_EQ(image->batch().numQuads(), 4);
}

}  // namespace
}  // namespace widgets::display
