/*
 * Builds small CTF files byte by byte and checks that they are read into a format name, a size and
 * a chain of inflated pixel levels, or refused with a fitting message. The helpers produce a level
 * record and join it to a hand-written header, so each case shows the header bytes it is about. A
 * file read in the older layout is also written out and read back.
 */
#include "host/gpu/CtfImage.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "host/core/Error.h"

namespace host::gpu {
namespace {

using Bytes = std::vector<uint8_t>;

// A level record: big-endian length, then the zlib stream of `pixels`.
Bytes level(const Bytes& pixels) {
  // compressBound() gives the largest possible result; compress() then stores the real length in
  // `size`, and resize() cuts off the unused tail.
  uLongf size = compressBound(uLong(pixels.size()));
  Bytes packed(size);
  compress(packed.data(), &size, pixels.data(), uLong(pixels.size()));
  packed.resize(size);
  // Each byte goes in at the front, so the lowest is inserted first and ends up last: a size of 17
  // becomes 0, 0, 0, 17.
  for (int shift : {0, 8, 16, 24}) packed.insert(packed.begin(), uint8_t(size >> shift));
  return packed;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Four bytes per pixel in RGBA order, so a 2x1 level needs 8 bytes and the 1x1 level below it
// needs 4.
const Bytes kRed2x1 = {255, 0, 0, 255, 255, 0, 0, 255};
const Bytes kBlue1x1 = {0, 0, 255, 128};

TEST(CtfImageTest, ReadsBothHeaderLayoutsAndTheLevels) {
  // Older layout: format byte at 6 ("compressed"), 2x1, two levels.
  const CtfImage older =
      readCtf(concat({{'C', 'T', 'F', 0, 0, 0, 2, 1, 0, 2}, level(kRed2x1), level(kBlue1x1)}));
  EXPECT_EQ(older.format, "compressed");
  // Bytes 7 and 8 hold powers of two: 1 gives a width of 2 and 0 gives a height of 1. Byte 9 is
  // the number of levels.
  EXPECT_EQ(older.width, 2);
  EXPECT_EQ(older.height, 1);
  ASSERT_EQ(older.levels.size(), 2u);
  EXPECT_EQ(older.levels[1], kBlue1x1);

  // Newer layout: 0xFF at 6, format at 12; byte 5 with bit 0 set means one level.
  const Bytes newer = {'C', 'T', 'F', 0, 0, 0x0B, 0xFF, 0, 0, 0, 0, 0, 4, 1, 0, 2};
  const CtfImage one = readCtf(concat({newer, level(kRed2x1)}));
  EXPECT_EQ(one.format, "compressedAlpha");
  // The header's last byte says 2 levels, but 0x0B at byte 5 has bit 0 set and takes precedence.
  EXPECT_EQ(one.levels.size(), 1u);

  // A zero length ends the chain early.
  const CtfImage early =
      readCtf(concat({{'C', 'T', 'F', 0, 0, 0, 0, 1, 0, 2}, level(kRed2x1), {0, 0, 0, 0}}));
  EXPECT_EQ(early.levels.size(), 1u);

  // Levels and format are compared instead of file bytes, so the writer need not repeat the
  // original header or compression.
  const CtfImage again = readCtf(writeCtf(older));
  EXPECT_EQ(again.levels, older.levels);
  EXPECT_EQ(again.format, older.format);
}

TEST(CtfImageTest, RefusesMalformedFiles) {
  // Each row breaks one rule. In the cube map row the high bit of 0x82 is the mark. The cut-short
  // level announces 0, 0, 1, 0, which is 256 bytes, but only two follow. The wrong pixel count
  // supplies 4 bytes where 2x1 needs 8. A size exponent of 31 must be refused before pixels are
  // allocated.
  const struct {
    const char* name;
    Bytes file;
    const char* message;
  } cases[] = {
      {"two bytes", {'A', 'T'}, "not CTF data"},
      {"signature only", {'C', 'T', 'F'}, "the CTF header is cut short"},
      {"format code 13", {'C', 'T', 'F', 0, 0, 0, 13, 1, 0, 1}, "unknown CTF format 13"},
      {"cube map", {'C', 'T', 'F', 0, 0, 0, 0x82, 9, 8, 1}, "CTF cube maps are not supported"},
      {"2^31 pixels", {'C', 'T', 'F', 0, 0, 0, 0, 31, 0, 1}, "larger than 4096 pixels"},
      {"no level", {'C', 'T', 'F', 0, 0, 0, 0, 1, 0, 0}, "CTF level count 0"},
      {"level missing", {'C', 'T', 'F', 0, 0, 0, 0, 1, 0, 1}, "CTF level 0 is missing"},
      {"level cut short", concat({{'C', 'T', 'F', 0, 0, 0, 0, 1, 0, 1}, {0, 0, 1, 0, 1, 2}}),
       "CTF level 0 is cut short"},
      {"wrong pixel count", concat({{'C', 'T', 'F', 0, 0, 0, 0, 1, 0, 1}, level(kBlue1x1)}),
       "CTF level 0 does not inflate to 2x1 RGBA pixels"},
      {"only empty levels", concat({{'C', 'T', 'F', 0, 0, 0, 0, 1, 0, 1}, {0, 0, 0, 0}}),
       "the CTF file holds no level"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      readCtf(c.file);
      // Reached only when readCtf() returns normally, which would otherwise pass unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const ArgumentError& e) {
      // The expected text may be any part of the message, so wording around it can change.
      EXPECT_NE(e.message().find(c.message), std::string::npos) << e.message();
    }
  }
}

}  // namespace
}  // namespace host::gpu
