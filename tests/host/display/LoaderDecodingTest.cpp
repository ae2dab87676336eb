/*
 * Encodes small images in memory with the testsupport encoders, hands the bytes to decodeImage and
 * compares the ARGB pixels, the size or the error that comes back. PNG and GIF results are
 * compared exactly, JPEG ones within a tolerance because its compression is lossy. Success is
 * judged by ok(), with the error text printed when it fails. The last test feeds damaged,
 * oversized and slow inputs and expects a telling message and no pixels. The tests share no state,
 * so each can run alone.
 */
#include "host/display/LoaderDecoding.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/ImageEncoding.h"

namespace host::display {
namespace {

using testsupport::Bytes;

// The span owns nothing. Passing a temporary, as in decodeImage(view(encodePng(...))), works
// because the temporary lives until the end of the full expression; storing the span in a variable
// would leave it dangling.
std::span<const std::uint8_t> view(const Bytes& b) { return {b.data(), b.size()}; }

// Compares the four bytes of two ARGB values one by one, alpha included, so a large error in one
// channel cannot hide behind the others. With tolerance 4, 0xC0 against 0xC4 passes and 0xC0
// against 0xC5 fails.
bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}

TEST(LoaderDecoding, PngKeepsStraightAlphaAndPixelOrder) {
  // Three pixels per row, so index 3 begins the second row and a swap of rows or columns would
  // show. The translucent values catch premultiplying: 0x80FFFFFF would come back as 0x80808080.
  std::vector<std::uint32_t> pixels = {0xFFFF0000, 0x80FFFFFF, 0x00000000,
                                       0x4000FF00, 0xFF0000FF, 0xC0123456};
  DecodedImage image = decodeImage(view(testsupport::encodePng(3, 2, pixels)));
  ASSERT_TRUE(image.ok()) << image.error;
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.argb, pixels);
}

TEST(LoaderDecoding, JpegColourAndGreyscale) {
  // Flat 8x8 blocks survive JPEG at full quality within a few levels.
  std::vector<std::uint32_t> pixels(16 * 8);
  // The colour changes at x = 8, exactly between the two blocks, so neither block holds an edge.
  // The checks read columns 0 and 15, the ones farthest from that change.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) pixels[y * 16 + x] = x < 8 ? 0xFFC03020 : 0xFF2040E0;
  DecodedImage colour = decodeImage(view(testsupport::encodeJpeg(16, 8, pixels)));
  ASSERT_TRUE(colour.ok()) << colour.error;
  EXPECT_EQ(colour.width, 16);
  EXPECT_EQ(colour.height, 8);
  EXPECT_TRUE(near(colour.argb[0], 0xFFC03020, 4)) << std::hex << colour.argb[0];
  EXPECT_TRUE(near(colour.argb[15], 0xFF2040E0, 4)) << std::hex << colour.argb[15];

  std::vector<std::uint32_t> grey(8 * 8, 0xFF707070);
  // The single grey channel must be spread over red, green and blue with full alpha. Index 27 is
  // row 3, column 3, inside the block.
  DecodedImage g = decodeImage(view(testsupport::encodeJpeg(8, 8, grey, true)));
  ASSERT_TRUE(g.ok()) << g.error;
  EXPECT_TRUE(near(g.argb[27], 0xFF707070, 2)) << std::hex << g.argb[27];
}

TEST(LoaderDecoding, GifFirstFrameOnTransparentCanvas) {
  // A transparent value of -1 means none: no index of 0 to 3 equals it, so the whole frame is
  // expected to be opaque.
  struct Case {
    bool interlaced;
    int transparent;
  } cases[] = {{false, -1}, {true, -1}, {false, 2}, {true, 2}};
  const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "interlaced " << c.interlaced << " transparent " << c.transparent);
    // A 3x11 frame at (2, 1) of a 6x13 canvas; row r uses colour index r % 4.
    std::vector<std::uint8_t> indices(3 * 11);
    // Eleven rows reach all four GIF interlace passes: 0 and 8, then 4, then 2, 6 and 10, then the
    // odd ones. Rows left in stored order would put row 8, colour 0, where row 1, colour 1,
    // belongs.
    for (int r = 0; r < 11; ++r)
      for (int x = 0; x < 3; ++x) indices[r * 3 + x] = static_cast<std::uint8_t>(r % 4);
    DecodedImage image = decodeImage(view(
        testsupport::encodeGif(6, 13, 2, 1, 3, 11, indices, palette, c.transparent, c.interlaced)));
    ASSERT_TRUE(image.ok()) << image.error;
    ASSERT_EQ(image.width, 6);
    ASSERT_EQ(image.height, 13);
    for (int y = 0; y < 13; ++y) {
      for (int x = 0; x < 6; ++x) {
        std::uint32_t expected = 0;
        // The frame covers columns 2 to 4 and rows 1 to 11; everything outside stays 0, fully
        // transparent. At y = 7 the index is 6 % 4 = 2, so the pixel is green, or 0 when index 2
        // is the transparent one.
        if (x >= 2 && x < 5 && y >= 1 && y < 12) {
          int index = (y - 1) % 4;
          if (index != c.transparent) expected = 0xFF000000 | palette[index];
        }
        ASSERT_EQ(image.argb[y * 6 + x], expected) << "at " << x << "," << y;
      }
    }
  }
}

// Only the first frame is decoded: what follows it, here a frame claiming 65535 x 65535 pixels
// and bytes that are no GIF at all, is never read.
TEST(LoaderDecoding, GifStopsAfterItsFirstFrame) {
  const Bytes single = testsupport::encodeGif(4, 4, 0, 0, 4, 4, std::vector<std::uint8_t>(16, 1),
                                              {0x000000, 0xFFFFFF});
  // The next step drops the last byte by position, so this must hold first. With the trailer still
  // in place, the added bytes would lie after the end of the GIF and prove nothing.
  ASSERT_EQ(single.back(), 0x3B);  // the trailer
  Bytes more(single.begin(), single.end() - 1);
  // 0x2C opens an image descriptor at (0, 0) with both sides 0xFFFF. After the flags and the code
  // size 8, the byte 0xDE announces a block of 222 bytes where only three follow, so reading on
  // would fail.
  for (int b : {0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 8, 0xDE, 0xAD, 0xBE, 0xEF})
    more.push_back(static_cast<std::uint8_t>(b));
  const DecodedImage first = decodeImage(view(single));
  const DecodedImage image = decodeImage(view(more));
  ASSERT_TRUE(image.ok()) << image.error;
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(image.argb, first.argb);
  // Every index is 1, the white palette entry, so this also shows that the two equal results are
  // not both blank.
  EXPECT_EQ(image.argb[0], 0xFFFFFFFFu);
}

TEST(LoaderDecoding, BadBytesGiveAnErrorThatNamesTheProblem) {
  Bytes png = testsupport::encodePng(4, 4, std::vector<std::uint32_t>(16, 0xFF00FF00));
  std::vector<std::uint32_t> flat(16 * 16, 0xFF808080);
  Bytes jpeg = testsupport::encodeJpeg(16, 16, flat);
  Bytes gif = testsupport::encodeGif(4, 4, 0, 0, 4, 4, std::vector<std::uint8_t>(16, 1),
                                     {0x000000, 0xFFFFFF});
  Bytes wide = testsupport::encodePng(8192, 1, std::vector<std::uint32_t>(8192, 0));
  // Keeps the first n bytes; n must not exceed the size, as the iterator is not checked.
  auto cut = [](const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + n); };
  // The second number is the one that trips: 4x4 is 16 pixels, more than 10, while sides of 4 and
  // 16 stay below 100.
  ImageLimits small{100, 10};
  // No time at all: the first check of the budget ends the decode.
  ImageLimits noTime;
  noTime.maxMillis = 0;
  // A chunk after the header that claims two gigabytes.
  Bytes hugeChunk = cut(png, 33);
  // The length 0x7FFFFFF0 is 2147483632, the number the message must quote. It is still within the
  // PNG maximum of 2^31 - 1, so the claim is wrong only against the data at hand.
  for (int b : {0x7F, 0xFF, 0xFF, 0xF0, int{'z'}, int{'T'}, int{'X'}, int{'t'}, 0, 0, 0, 0})
    hugeChunk.push_back(static_cast<std::uint8_t>(b));
  // A progressive JPEG whose last scan is repeated 200 times before its end.
  Bytes progressive = testsupport::encodeJpeg(16, 16, flat, false, true);
  // Finds the last start-of-scan marker, FF DA. Inside scan data an FF byte is followed by a
  // stuffed 00 or a restart marker, so this pair cannot turn up there by chance.
  std::size_t lastScan = 0;
  for (std::size_t i = 0; i + 1 < progressive.size(); ++i)
    if (progressive[i] == 0xFF && progressive[i + 1] == 0xDA) lastScan = i;
  Bytes manyScans = cut(progressive, lastScan);
  // Each copy stops two bytes early to leave out the end marker FF D9, which is added once after
  // the loop. An end marker inside the first copy would finish the image before the scans could
  // add up past 100.
  for (int i = 0; i < 200; ++i)
    manyScans.insert(manyScans.end(), progressive.begin() + static_cast<std::ptrdiff_t>(lastScan),
                     progressive.end() - 2);
  manyScans.insert(manyScans.end(), {0xFF, 0xD9});

  // Empty limits stand for the defaults, and the message is only a part of the expected text. The
  // cuts fall at different stages, such as after the signature, in the header or in the pixels,
  // since each stage may notice missing data differently.
  struct Case {
    const char* name;
    Bytes bytes;
    ImageLimits limits;
    const char* message;
  } cases[] = {
      {"empty", {}, {}, "Image data is empty"},
      {"unknown", {'h', 'e', 'l', 'l', 'o'}, {}, "not a PNG, JPEG or GIF"},
      {"png signature only", cut(png, 8), {}, "PNG data is invalid"},
      {"png cut in the pixels", cut(png, png.size() - 16), {}, "PNG data is invalid"},
      {"png wider than the limit", wide, {}, "8192x1 pixels exceeds the size limit"},
      {"png over the pixel count", png, small, "4x4 pixels exceeds the size limit"},
      {"png chunk longer than the data", hugeChunk, {}, "a chunk of 2147483632 bytes"},
      {"jpeg with too many scans", manyScans, {}, "more than 100 scans (kMaxJpegScans)"},
      {"jpeg marker only", cut(jpeg, 3), {}, "JPEG data is invalid"},
      {"jpeg cut in the scan", cut(jpeg, jpeg.size() / 2), {}, "JPEG data is invalid"},
      {"jpeg over the pixel count", jpeg, small, "16x16 pixels exceeds the size limit"},
      {"gif header only", cut(gif, 6), {}, "GIF data is invalid"},
      {"gif cut in the pixels", cut(gif, gif.size() - 4), {}, "GIF data is invalid"},
      {"gif over the pixel count", gif, small, "4x4 pixels exceeds the size limit"},
      {"jpeg past its time", jpeg, noTime, "JPEG decoding ran longer than 0 ms (kMaxDecodeMillis)"},
      {"progressive jpeg past its time", progressive, noTime, "(kMaxDecodeMillis)"},
      {"gif past its time", gif, noTime, "GIF decoding ran longer than 0 ms (kMaxDecodeMillis)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage image = decodeImage(view(c.bytes), c.limits);
    EXPECT_FALSE(image.ok());
    EXPECT_NE(image.error.find(c.message), std::string::npos) << image.error;
    // A failed decode must not hand out the rows it had finished before the error.
    EXPECT_TRUE(image.argb.empty());
  }
}

}  // namespace
}  // namespace host::display
