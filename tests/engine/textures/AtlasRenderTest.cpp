// A quad and images from atlas regions (plain, rotated, trimmed) drawn through the real GPU
// context, pixels read back.
#include <gtest/gtest.h>

#include "GpuTestSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "engine/textures/TextureAtlas.h"
#include "host/core/XML.h"

namespace engine::textures {
namespace {

using gputest::GpuEngineTest;
using host::Ref;
using host::display::BitmapData;
using host::geom::Rectangle;

// Opaque ARGB values, so drawing them over the background leaves them unchanged and the probes can
// compare exactly.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00,
                   kBack = 0xFF202020;

// A 64x32 atlas image:
//  "quarters" at (0, 0, 32, 32): four 16x16 quarters, red, green / blue, yellow;
//  "turned" at (32, 0, 16, 32): a 32x16 image, left half red, right half blue, stored with its
//   top edge down the region's right edge;
//  "trimmed" at (48, 0, 8, 8): green, the middle of a 16x16 frame.
Ref<BitmapData> atlasImage() {
  auto image = host::make<BitmapData>(64, 32, true, 0);
  image->fillRect(Rectangle(0, 0, 16, 16), kRed);
  image->fillRect(Rectangle(16, 0, 16, 16), kGreen);
  image->fillRect(Rectangle(0, 16, 16, 16), kBlue);
  image->fillRect(Rectangle(16, 16, 16, 16), kYellow);
  // Stores the upright pixel (ix, iy) at (47 - iy, ix), a quarter turn clockwise: the top row, iy
  // = 0, becomes column 47, and the far corner (31, 15) lands at (32, 31).
  for (int iy = 0; iy < 16; ++iy)
    for (int ix = 0; ix < 32; ++ix) image->setPixel32(32 + 15 - iy, ix, ix < 16 ? kRed : kBlue);
  image->fillRect(Rectangle(48, 0, 8, 8), kGreen);
  return image;
}

// For 'turned' the width and height are those of the stored region, 16x32, not of the 32x16
// picture. The negative frame offsets of 'trimmed' put its region 4 pixels in from the frame's
// left and top, so it covers 4 to 11 on both axes.
const char* const kAtlasXml =
    "<TextureAtlas imagePath='atlas.png'>"
    "<SubTexture name='quarters' x='0' y='0' width='32' height='32'/>"
    "<SubTexture name='turned' x='32' y='0' width='16' height='32' rotated='true'/>"
    "<SubTexture name='trimmed' x='48' y='0' width='8' height='8' frameX='-4' frameY='-4' "
    "frameWidth='16' frameHeight='16'/>"
    "</TextureAtlas>";

using AtlasRenderTest = GpuEngineTest;

// The five objects do not overlap, so a probe sees one object or the background, and a single
// read-back serves the whole table.
TEST_F(AtlasRenderTest, QuadAndAtlasImagesOnTheGpu) {
  auto atlas = host::make<TextureAtlas>(Texture::fromBitmapData(atlasImage(), false),
                                        host::XML::parse(kAtlasXml));
  display::Stage& stage = *engine->stage();

  auto quad = host::make<display::Quad>(8, 8, 0xFF00FF);
  quad->setX(56);
  quad->setY(56);
  auto quarters = host::make<display::Image>(atlas->getTexture("quarters"));
  auto turned = host::make<display::Image>(atlas->getTexture("turned"));
  turned->setY(40);
  auto trimmed = host::make<display::Image>(atlas->getTexture("trimmed"));
  trimmed->setX(40);
  auto half = host::make<display::Quad>(4, 4, 0x0000FF);
  half->setX(60);
  half->setY(0);
  half->setAlpha(0.5);
  for (auto object :
       {Ref<display::Quad>(quad), Ref<display::Quad>(quarters), Ref<display::Quad>(turned),
        Ref<display::Quad>(trimmed), Ref<display::Quad>(half)})
    stage.addChild(object);

  clearBackBuffer(kBack);
  draw(*quad);
  draw(*quarters);
  draw(*turned);
  draw(*trimmed);
  draw(*half);
  auto pixels = readBack();

  // Trimmed stands at x 40, so its picture starts at 44 and (41, 1) falls in the margin. Turned
  // spans y 40 to 55, so (28, 57) is below it. Half alpha over 0x20 gives 0x10 for red and green,
  // and (32 + 255) / 2 = 143.5, about 0x90, for blue.
  struct Probe {
    const char* what;
    int x, y;
    uint32_t expected;
  } probes[] = {
      {"quad", 60, 60, 0xFFFF00FF},
      {"quad edge", 55, 60, kBack},
      {"quarters top-left", 2, 2, kRed},
      {"quarters top-right", 29, 2, kGreen},
      {"quarters bottom-left", 2, 29, kBlue},
      {"quarters bottom-right", 29, 29, kYellow},
      {"turned left half", 3, 44, kRed},
      {"turned right half", 28, 50, kBlue},
      {"turned is 16 high", 28, 57, kBack},
      {"trimmed: the image sits in the frame's middle", 46, 6, kGreen},
      {"trimmed: the frame's margin is empty", 41, 1, kBack},
      {"translucent quad over the background", 62, 2, 0xFF101090},
  };
  for (const Probe& p : probes) {
    uint32_t actual = pixels->getPixel32(p.x, p.y);
    // The expected colour itself marks the blended probe, so changing it in the table means
    // changing it here. Alpha is not compared.
    if (p.expected == 0xFF101090) {  // blend rounding: within one level per channel
      for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFF),
                    static_cast<int>((p.expected >> shift) & 0xFF), 1)
            << p.what;
    } else {
      EXPECT_EQ(actual, p.expected) << p.what << std::hex << " 0x" << actual;
    }
  }
  // Sizes are those of the picture as shown: the 16 pixel frame rather than the stored 8, and
  // 32x16 rather than the stored 16x32.
  EXPECT_EQ(trimmed->width(), 16.0);
  EXPECT_EQ(turned->width(), 32.0);
  EXPECT_EQ(turned->height(), 16.0);
}

}  // namespace
}  // namespace engine::textures
