// Slice and tiled images drawn on the GPU: pixels against golden images, one draw call each.
#include <gtest/gtest.h>

#include "engine/textures/Texture.h"
#include "host/display/BitmapData.h"
#include "widgets/WidgetsRenderTest.h"
#include "widgets/display/Scale3Image.h"
#include "widgets/display/Scale9Image.h"
#include "widgets/display/TiledImage.h"

namespace widgets::display {
namespace {

using engine::textures::Texture;
using host::Ref;
using host::geom::Rectangle;

class SliceImagesRenderTest : public widgetstest::WidgetsRenderTest {
 protected:
  template <class T>
  static Ref<T> place(Ref<T> image, double x, double y, double w, double h) {
    image->setX(x);
    image->setY(y);
    if (w > 0) image->setSize(w, h);
    return image;
  }
};

TEST_F(SliceImagesRenderTest, NineAndThreeSlicesAtNaturalStretchedAndShrunkSizes) {
  const Rectangle grid(4, 4, 8, 8);
  auto nine = host::make<textures::Scale9Textures>(quadrantTexture(16, 16), &grid);
  auto across = host::make<textures::Scale3Textures>(quadrantTexture(16, 8), 4, 8);
  auto down = host::make<textures::Scale3Textures>(quadrantTexture(8, 16), 4, 8, "vertical");
  stage->addChild(place(host::make<Scale9Image>(nine), 2, 2, 0, 0));
  stage->addChild(place(host::make<Scale9Image>(nine), 20, 2, 40, 22));
  stage->addChild(place(host::make<Scale9Image>(nine), 2, 26, 6, 10));
  stage->addChild(place(host::make<Scale3Image>(across), 12, 28, 48, 8));
  stage->addChild(place(host::make<Scale3Image>(across), 12, 40, 20, 4));
  stage->addChild(place(host::make<Scale3Image>(down), 2, 40, 8, 22));
  stage->addChild(place(host::make<Scale3Image>(down), 40, 40, 16, 20));
  EXPECT_TRUE(matches(*renderAndCapture(), "slices"));
}

TEST_F(SliceImagesRenderTest, TiledImageWithPartialTilesAndTextureScaleTwo) {
  stage->addChild(place(host::make<TiledImage>(quadrantTexture(8, 8)), 2, 2, 60, 21));
  stage->addChild(place(host::make<TiledImage>(quadrantTexture(8, 8), 2), 2, 26, 36, 36));
  EXPECT_TRUE(matches(*renderAndCapture(), "tiled"));
}

TEST_F(SliceImagesRenderTest, EachImageIsOneDrawCall) {
  const Rectangle grid(4, 4, 8, 8);
  auto nine =
      host::make<Scale9Image>(host::make<textures::Scale9Textures>(quadrantTexture(16, 16), &grid));
  nine->setSize(60, 60);
  auto three =
      host::make<Scale3Image>(host::make<textures::Scale3Textures>(quadrantTexture(16, 8), 4, 8));
  three->setSize(60, 20);
  auto tiled = host::make<TiledImage>(quadrantTexture(8, 8));
  tiled->setSize(60, 60);
  for (engine::display::DisplayObject* image :
       std::vector<engine::display::DisplayObject*>{nine.get(), three.get(), tiled.get()}) {
    stage->removeChildren();
    stage->addChild(Ref<engine::display::DisplayObject>(image));
    renderFrame();  // uploads
    const int before = recorder->count("drawTriangles");
    renderFrame();
    EXPECT_EQ(recorder->count("drawTriangles") - before, 1);
  }
}

}  // namespace
}  // namespace widgets::display
