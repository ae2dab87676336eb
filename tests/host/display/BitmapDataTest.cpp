/*
 * Checks the pixel store of BitmapData: which sizes it accepts, how single pixels, rectangles and
 * byte streams are written, and what a disposed bitmap does. Pixels go in and come out as straight
 * ARGB values, so colour survives even at alpha 0. Areas outside a bitmap are clipped or ignored,
 * while invalid sizes, short input and use after dispose() throw.
 */
#include "host/display/BitmapData.h"

#include <gtest/gtest.h>

#include "host/display/LoaderDecoding.h"
#include "host/errors/EOFError.h"
#include "host/utils/ByteArray.h"

namespace host::display {
namespace {

TEST(BitmapDataTest, SizesOutsideTheLimitsThrowInsteadOfAllocating) {
  const struct {
    int w, h;
    // A side may be 8191 at most, and the area is limited as well: 8191 x 2048 = 16775168 pixels
    // pass, 4096 x 4096 = 16777216 do not, although both sides are allowed.
    bool ok;
  } cases[] = {{1, 1, true},   {8191, 2048, true}, {4095, 4096, true}, {0, 5, false},
               {5, -1, false}, {8192, 1, false},   {1, 8192, false},   {4096, 4096, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    if (c.ok) {
      EXPECT_NO_THROW(make<BitmapData>(c.w, c.h));
    } else {
      try {
        make<BitmapData>(c.w, c.h);
        ADD_FAILURE() << "no error";
      } catch (const ArgumentError& e) {
        EXPECT_EQ(e.message(), "Invalid BitmapData.");
      }
    }
  }
}

TEST(BitmapDataTest, PixelsKeepTheirStraightValuesAndOpaqueBitmapsStayOpaque) {
  // Magenta at alpha 0 must come back unchanged; storing colours multiplied by alpha would turn it
  // into 0.
  auto transparent = make<BitmapData>(3, 2, true, 0x00FF00FF);
  EXPECT_EQ(transparent->getPixel32(2, 1), 0x00FF00FFu);
  transparent->setPixel32(1, 0, 0x40123456);
  EXPECT_EQ(transparent->getPixel32(1, 0), 0x40123456u);
  transparent->setPixel32(3, 0, 0xFFFFFFFF);  // outside: ignored
  EXPECT_EQ(transparent->getPixel32(3, 0), 0u);

  auto opaque = make<BitmapData>(2, 2, false, 0x00336699);
  EXPECT_EQ(opaque->getPixel32(0, 0), 0xFF336699u);
  // Without transparency the given alpha is replaced by FF, here as in the fill colour above.
  opaque->setPixel32(1, 1, 0x10ABCDEF);
  EXPECT_EQ(opaque->getPixel32(1, 1), 0xFFABCDEFu);
}

TEST(BitmapDataTest, FillRectAndCopyPixelsClipToBothBitmaps) {
  auto dst = make<BitmapData>(4, 4, true, 0);
  dst->fillRect(geom::Rectangle(-2, 2.7, 3.9, 10), 0xFF00FF00);  // cut to x 0..0, y 2..3
  EXPECT_EQ(dst->getPixel32(0, 2), 0xFF00FF00u);
  EXPECT_EQ(dst->getPixel32(0, 3), 0xFF00FF00u);
  // Rounding the width 3.9 up to 4 would colour this column, and rounding 2.7 up to 3 would miss
  // row 2.
  EXPECT_EQ(dst->getPixel32(1, 2), 0u);
  EXPECT_EQ(dst->getPixel32(0, 1), 0u);

  auto src = make<BitmapData>(3, 3, true, 0x80FF0000);
  src->setPixel32(0, 0, 0xFF0000FF);
  // Point (2,2) belongs to source (-1,-1), so cutting the source rectangle also shifts the target
  // by one each way.
  dst->copyPixels(src, geom::Rectangle(-1, -1, 3, 3), geom::Point(2, 2));
  // Source (0,0) lands at (3,3); the rest falls outside one of the bitmaps.
  EXPECT_EQ(dst->getPixel32(3, 3), 0xFF0000FFu);
  EXPECT_EQ(dst->getPixel32(2, 2), 0u);

  // Onto itself, overlapping.
  auto strip = make<BitmapData>(4, 1, true, 0);
  for (int x = 0; x < 4; ++x) strip->setPixel32(x, 0, 0xFF000000u | uint32_t(x));
  // Turns 0,1,2,3 into 0,0,1,2. Copying left to right in place would read pixels already
  // overwritten and spread 0 over the whole strip.
  strip->copyPixels(strip, geom::Rectangle(0, 0, 3, 1), geom::Point(1, 0));
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(strip->getPixel32(x, 0), 0xFF000000u | uint32_t(x == 0 ? 0 : x - 1));
}

TEST(BitmapDataTest, SetPixelsReadsBigEndianArgbAndStopsAtTheEnd) {
  auto bitmap = make<BitmapData>(2, 2, true, 0);
  // Ten bytes: two whole pixels and half of a third.
  const uint8_t bytes[] = {0x80, 0x11, 0x22, 0x33, 0xFF, 0x44, 0x55, 0x66, 0x01, 0x02};
  // The whole pixels are written before the error; the half one leaves its target untouched.
  EXPECT_THROW(bitmap->setPixels(geom::Rectangle(0, 0, 2, 2), bytes), errors::EOFError);
  EXPECT_EQ(bitmap->getPixel32(0, 0), 0x80112233u);
  EXPECT_EQ(bitmap->getPixel32(1, 0), 0xFF445566u);
  EXPECT_EQ(bitmap->getPixel32(0, 1), 0u);
  // The result is the number of bytes read, four for one pixel.
  EXPECT_EQ(bitmap->setPixels(geom::Rectangle(1, 1, 1, 1), bytes), 4u);
  EXPECT_EQ(bitmap->getPixel32(1, 1), 0x80112233u);

  // From a byte array: from its position on, which moves past what was read.
  utils::ByteArray array(bytes);
  array.setPosition(2);
  bitmap->setPixels(geom::Rectangle(0, 1, 1, 1), array);
  EXPECT_EQ(bitmap->getPixel32(0, 1), 0x2233FF44u);
  EXPECT_EQ(array.position(), 6u);
  // Eight bytes are needed and four are left. The position still moves to the end, although the
  // call throws.
  EXPECT_THROW(bitmap->setPixels(geom::Rectangle(0, 0, 2, 1), array), errors::EOFError);
  EXPECT_EQ(array.position(), 10u);
}

TEST(BitmapDataTest, DisposedBitmapsRefuseEveryCall) {
  auto bitmap = make<BitmapData>(2, 2);
  bitmap->dispose();
  // A second dispose() has no effect.
  bitmap->dispose();
  EXPECT_THROW(bitmap->width(), ArgumentError);
  EXPECT_THROW(bitmap->getPixel32(0, 0), ArgumentError);
  EXPECT_THROW(bitmap->fillRect(geom::Rectangle(0, 0, 1, 1), 0), ArgumentError);
}

TEST(BitmapDataTest, PngKeepsEveryPixel) {
  auto bitmap = make<BitmapData>(3, 2, true, 0);
  const uint32_t pixels[] = {0xFF102030, 0x80FFFFFF, 0x00000000,
                             0x40FF0000, 0xFF00FF00, 0xC0123456};
  // Row by row: i = 4 goes to column 1, row 1. This matches the order of image.argb, so the arrays
  // can be compared directly.
  for (int i = 0; i < 6; ++i) bitmap->setPixel32(i % 3, i / 3, pixels[i]);
  const DecodedImage image = decodePng(bitmap->encodePng());
  ASSERT_TRUE(image.ok()) << image.error;
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.argb, std::vector<uint32_t>(std::begin(pixels), std::end(pixels)));
}

}  // namespace
}  // namespace host::display
