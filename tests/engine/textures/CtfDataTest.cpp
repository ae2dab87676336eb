/*
 * Feeds hand-made CTF headers, byte by byte, to CtfData and compares what it reads with tables of
 * expected values. One table holds valid headers of the older 10-byte and the newer 16-byte
 * layout, the other holds broken ones with the error each must raise. Both tests ask isCtfData
 * first and then construct a CtfData on the same byte array, so the signature check and the parse
 * are seen side by side.
 */
#include "engine/textures/CtfData.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/core/RuntimeErrors.h"

namespace engine::textures {
namespace {

using host::utils::ByteArray;

host::Ref<ByteArray> bytes(std::vector<uint8_t> b) { return host::make<ByteArray>(b); }

std::vector<uint8_t> newer(uint8_t flags, uint8_t format, uint8_t w, uint8_t h, uint8_t count) {
  // Byte 5 flags, byte 6 0xFF, bytes 7-11 unread, then format, sizes and count at 12-15.
  return {'C', 'T', 'F', 0, 0, flags, 0xFF, 9, 9, 9, 9, 9, format, w, h, count};
}

TEST(CtfData, HeaderTable) {
  // The older layout's format byte sits at offset 6.
  auto old6 = [](uint8_t format, uint8_t w, uint8_t h, uint8_t count) {
    // Byte 5 is fixed at zero here; the row "older ignores byte 5" writes its bytes out to put
    // 0x0B there.
    return std::vector<uint8_t>{'C', 'T', 'F', 0, 0, 0, format, w, h, count};
  };
  // The top bit of the format byte marks a cube map and the rest is the code: 0x82 is a cube with
  // code 2. Codes 0 and 1 give bgra, 2 and 3 compressed, 4 and 5 compressedAlpha. Sizes are stored
  // as powers of two, so 2 and 3 mean 4 by 8. In the newer layout, flags 0x0A have bit 0 clear and
  // replace the count byte by 0x0A >> 1 = 5; with 0x0B bit 0 is set and the count stays 1.
  struct Row {
    const char* name;
    std::vector<uint8_t> data;
    const char* format;
    int width, height, numTextures;
    bool cube;
    uint32_t positionAfter;
  } rows[] = {
      {"older bgra", old6(0x00, 2, 3, 1), "bgra", 4, 8, 1, false, 10},
      {"older cube compressed", old6(0x82, 9, 8, 3), "compressed", 512, 256, 3, true, 10},
      {"older code 1 and 5", old6(0x05, 0, 0, 4), "compressedAlpha", 1, 1, 4, false, 10},
      {"older ignores byte 5",
       {'C', 'T', 'F', 0, 0, 0x0B, 0x01, 4, 4, 7},
       "bgra",
       16,
       16,
       7,
       false,
       10},
      {"newer flags bit 0", newer(0x0B, 0x00, 5, 5, 1), "bgra", 32, 32, 1, false, 16},
      {"newer flags count", newer(0x0A, 0x03, 5, 5, 1), "compressed", 32, 32, 5, false, 16},
      {"newer without flags", newer(0x00, 0x04, 10, 1, 11), "compressedAlpha", 1024, 2, 11, false,
       16},
      {"newer cube", newer(0x00, 0x81, 1, 1, 1), "bgra", 2, 2, 1, true, 16},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto data = bytes(r.data);
    EXPECT_TRUE(CtfData::isCtfData(*data));
    CtfData ctf(data);
    EXPECT_EQ(ctf.format(), r.format);
    EXPECT_EQ(ctf.width(), r.width);
    EXPECT_EQ(ctf.height(), r.height);
    EXPECT_EQ(ctf.numTextures(), r.numTextures);
    EXPECT_EQ(ctf.isCubeMap(), r.cube);
    EXPECT_EQ(ctf.data(), data);
    // The parser reads from the caller's own array and leaves it just behind the header: 10 bytes
    // for the older layout, 16 for the newer.
    EXPECT_EQ(data->position(), r.positionAfter);
  }
}

TEST(CtfData, BadHeaders) {
  enum Kind { Argument, Format, EndOfFile };
  struct Row {
    const char* name;
    std::vector<uint8_t> data;
    // True as soon as the three signature bytes match, even where the constructor then fails:
    // isCtfData says nothing about the rest of the header.
    bool isCtf;
    Kind kind;
    const char* message;
  } rows[] = {
      {"two bytes", {'A', 'T'}, false, Argument, "Invalid CTF data"},
      {"empty", {}, false, Argument, "Invalid CTF data"},
      {"other signature",
       {'P', 'N', 'G', 0, 0, 0, 0, 1, 1, 1},
       false,
       Argument,
       "Invalid CTF data"},
      {"signature only", {'C', 'T', 'F'}, true, EndOfFile, "End of file was encountered."},
      {"cut after the format",
       {'C', 'T', 'F', 0, 0, 0, 0x01, 3},
       true,
       EndOfFile,
       "End of file was encountered."},
      {"newer layout cut short",
       {'C', 'T', 'F', 0, 0, 0, 0xFF, 0, 0},
       true,
       EndOfFile,
       "End of file was encountered."},
      {"format code 13", {'C', 'T', 'F', 0, 0, 0, 13, 1, 1, 1}, true, Format, "Invalid CTF format"},
      {"format code 6",
       {'C', 'T', 'F', 0, 0, 0, 0x86, 1, 1, 1},
       true,
       Format,
       "Invalid CTF format"},
      {"size beyond an int",
       {'C', 'T', 'F', 0, 0, 0, 0, 31, 1, 1},
       true,
       Argument,
       "Invalid CTF data"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto data = bytes(r.data);
    EXPECT_EQ(CtfData::isCtfData(*data), r.isCtf);
    try {
      CtfData ctf(data);
      ADD_FAILURE() << "no error";
    } catch (const host::errors::EOFError& e) {
      EXPECT_EQ(r.kind, EndOfFile);
      EXPECT_EQ(e.message(), r.message);
    } catch (const host::ArgumentError& e) {
      EXPECT_EQ(r.kind, Argument);
      EXPECT_EQ(e.message(), r.message);
    } catch (const host::Error& e) {
      EXPECT_EQ(r.kind, Format);
      EXPECT_EQ(e.name(), "Error");
      EXPECT_EQ(e.message(), r.message);
    }
  }
}

}  // namespace
}  // namespace engine::textures
