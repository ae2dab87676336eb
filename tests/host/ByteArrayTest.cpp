/*
 * Checks the byte array's number and text coding, its cursor and length rules, its bounds errors
 * and its compression. Small helpers turn plain vectors into arrays and back, so most tests write
 * or load bytes, rewind if needed, and compare contents and cursor. Reference streams for
 * compression come from zlib called directly. The failure tests also look at what is left behind,
 * since a failed read or decompression must leave the cursor where it was.
 */
#include "host/utils/ByteArray.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/core/RuntimeErrors.h"

namespace host::utils {
namespace {

// Copies the whole content whatever the cursor, and does not move it.
std::vector<uint8_t> bytesOf(const ByteArray& b) { return {b.bytes().begin(), b.bytes().end()}; }

// The cursor of the new array starts at 0, which tests that read at once rely on.
Ref<ByteArray> fromBytes(std::vector<uint8_t> v) { return make<ByteArray>(v); }

// Each case must write exactly one value, because the little-endian expectation is made by
// reversing all of the big-endian bytes.
struct OrderCase {
  const char* name;
  std::function<void(ByteArray&)> write;
  std::vector<uint8_t> big;
  std::function<void(ByteArray&)> readBack;
};

// Writers keep only the low bits that fit: 0x1FE is written as the byte FE, and 0x12345 as the
// short 23 45. The signed and unsigned readers then interpret the same bits differently, as with
// FE, which reads as -2 or as 254.
TEST(ByteArrayTest, NumbersRoundTripInBothByteOrders) {
  const std::vector<OrderCase> cases = {
      {"byte",
       [](ByteArray& b) { b.writeByte(-2); },
       {0xFE},
       [](ByteArray& b) { EXPECT_EQ(b.readByte(), -2); }},
      {"unsigned byte",
       [](ByteArray& b) { b.writeByte(0x1FE); },
       {0xFE},
       [](ByteArray& b) { EXPECT_EQ(b.readUnsignedByte(), 0xFEu); }},
      {"short",
       [](ByteArray& b) { b.writeShort(-2); },
       {0xFF, 0xFE},
       [](ByteArray& b) { EXPECT_EQ(b.readShort(), -2); }},
      {"unsigned short",
       [](ByteArray& b) { b.writeShort(0x12345); },
       {0x23, 0x45},
       [](ByteArray& b) { EXPECT_EQ(b.readUnsignedShort(), 0x2345u); }},
      {"int",
       [](ByteArray& b) { b.writeInt(-123456789); },
       {0xF8, 0xA4, 0x32, 0xEB},
       [](ByteArray& b) { EXPECT_EQ(b.readInt(), -123456789); }},
      {"unsigned int",
       [](ByteArray& b) { b.writeUnsignedInt(0xDEADBEEF); },
       {0xDE, 0xAD, 0xBE, 0xEF},
       [](ByteArray& b) { EXPECT_EQ(b.readUnsignedInt(), 0xDEADBEEFu); }},
      {"float",
       [](ByteArray& b) { b.writeFloat(1.5); },
       {0x3F, 0xC0, 0x00, 0x00},
       [](ByteArray& b) { EXPECT_EQ(b.readFloat(), 1.5); }},
      {"float rounds to single precision",
       [](ByteArray& b) { b.writeFloat(0.1); },
       {0x3D, 0xCC, 0xCC, 0xCD},
       [](ByteArray& b) { EXPECT_EQ(b.readFloat(), double(0.1f)); }},
      {"double",
       [](ByteArray& b) { b.writeDouble(-2.25); },
       {0xC0, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
       [](ByteArray& b) { EXPECT_EQ(b.readDouble(), -2.25); }},
  };
  for (const auto& c : cases) {
    for (const bool little : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (little ? " little" : " big"));
      auto b = make<ByteArray>();
      if (little) b->setEndian(Endian::LITTLE_ENDIAN_);
      c.write(*b);
      std::vector<uint8_t> expected = c.big;
      if (little) std::reverse(expected.begin(), expected.end());
      EXPECT_EQ(bytesOf(*b), expected);
      // The cursor stands after the written bytes, so it has to be rewound before reading back.
      EXPECT_EQ(b->position(), expected.size());
      b->setPosition(0);
      c.readBack(*b);
      EXPECT_EQ(b->bytesAvailable(), 0u);
    }
  }
}

// A rejected name must leave the order chosen before it in force.
TEST(ByteArrayTest, EndianDefaultsToBigAndRejectsOtherNames) {
  auto b = make<ByteArray>();
  EXPECT_EQ(b->endian(), "bigEndian");
  b->setEndian("littleEndian");
  EXPECT_EQ(b->endian(), "littleEndian");
  EXPECT_THROW(b->setEndian("middleEndian"), ArgumentError);
  EXPECT_EQ(b->endian(), "littleEndian");
}

// NaN is unequal even to itself, so it is tested with isnan instead of a comparison.
TEST(ByteArrayTest, FloatNaNAndInfinitySurvive) {
  auto b = make<ByteArray>();
  b->writeFloat(INFINITY);
  b->writeFloat(1e300);  // beyond single precision: infinity
  b->writeDouble(NAN);
  b->setPosition(0);
  EXPECT_EQ(b->readFloat(), INFINITY);
  EXPECT_EQ(b->readFloat(), INFINITY);
  EXPECT_TRUE(std::isnan(b->readDouble()));
}

// The text is 18 bytes long. Only writeUTF puts a length before it, two bytes in big-endian order,
// so the array begins with 0 and 18; the other two writers add the bare bytes. The charset name is
// accepted in either case.
TEST(ByteArrayTest, UtfRoundTrips) {
  const std::string text = "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80";
  auto b = make<ByteArray>();
  b->writeUTF(text);
  b->writeUTFBytes(text);
  b->writeMultiByte(text, "UTF-8");
  EXPECT_EQ(b->get(0), 0);
  EXPECT_EQ(b->get(1), text.size());
  b->setPosition(0);
  EXPECT_EQ(b->readUTF(), text);
  EXPECT_EQ(b->readUTFBytes(static_cast<uint32_t>(text.size())), text);
  EXPECT_EQ(b->readMultiByte(static_cast<uint32_t>(text.size()), "utf-8"), text);
  EXPECT_EQ(b->bytesAvailable(), 0u);
  // No byte is left here, yet the error is about the charset, so the name is checked before the
  // length.
  EXPECT_THROW(b->readMultiByte(1, "koi8-r"), ArgumentError);
}

TEST(ByteArrayTest, UtfBytesSkipByteOrderMarkAndReplaceBadSequences) {
  // After the three-byte mark come an invalid byte, a three-byte sequence cut short after two
  // bytes, and a surrogate encoded as three bytes. Each bad byte gives its own U+FFFD, so they
  // yield one, two and three replacements, and the letters between them survive.
  auto b = fromBytes({0xEF, 0xBB, 0xBF, 'a', 0xFF, 'b', 0xE4, 0xB8, 'c', 0xED, 0xA0, 0x80});
  EXPECT_EQ(b->readUTFBytes(b->length()),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xEF\xBF\xBD"
            "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

// The length prefix has 16 bits, so 65535 bytes is the most it can announce. The refused text must
// leave nothing behind, not even a prefix; the accepted one takes 65535 + 2 = 65537 bytes.
TEST(ByteArrayTest, WriteUtfRejectsTextOverSixtyFourKilobytes) {
  auto b = make<ByteArray>();
  EXPECT_THROW(b->writeUTF(std::string(65536, 'x')), RangeError);
  EXPECT_EQ(b->length(), 0u);
  b->writeUTF(std::string(65535, 'x'));
  EXPECT_EQ(b->length(), 65537u);
}

// Each position leaves fewer bytes than the read needs. The hardest case is the prefix 00 09 at
// position 1: it can be read in full, but none of its 9 bytes follow, so the cursor must go back
// to before the prefix.
TEST(ByteArrayTest, ReadsPastTheEndThrowEndOfFileAndKeepThePosition) {
  const struct {
    const char* name;
    uint32_t position;  // in the three bytes AA 00 09
    std::function<void(ByteArray&)> read;
  } reads[] = {
      {"byte", 3, [](ByteArray& b) { b.readByte(); }},
      {"unsigned byte", 3, [](ByteArray& b) { b.readUnsignedByte(); }},
      {"short", 2, [](ByteArray& b) { b.readShort(); }},
      {"unsigned short", 2, [](ByteArray& b) { b.readUnsignedShort(); }},
      {"int", 1, [](ByteArray& b) { b.readInt(); }},
      {"unsigned int", 0, [](ByteArray& b) { b.readUnsignedInt(); }},
      {"float", 1, [](ByteArray& b) { b.readFloat(); }},
      {"double", 0, [](ByteArray& b) { b.readDouble(); }},
      {"utf bytes", 1, [](ByteArray& b) { b.readUTFBytes(4); }},
      {"utf whose prefix asks for 9 bytes", 1, [](ByteArray& b) { b.readUTF(); }},
      {"utf without a whole prefix", 2, [](ByteArray& b) { b.readUTF(); }},
      {"bytes", 1,
       [](ByteArray& b) {
         auto into = make<ByteArray>();
         b.readBytes(*into, 0, 4);
       }},
      {"a cursor past the end", 10, [](ByteArray& b) { b.readUnsignedByte(); }},
  };
  for (const auto& c : reads) {
    SCOPED_TRACE(c.name);
    auto b = fromBytes({0xAA, 0x00, 0x09});
    b->setPosition(c.position);
    // The error is caught by hand because its message and ID are checked as well as its type.
    try {
      c.read(*b);
      ADD_FAILURE() << "no error";
    } catch (const errors::EOFError& e) {
      EXPECT_EQ(e.message(), runtime_errors::kEndOfFileText);
      EXPECT_EQ(e.errorID(), runtime_errors::kEndOfFileId);
    }
    EXPECT_EQ(b->position(), c.position);
  }
}

TEST(ByteArrayTest, LengthPositionAndIndexedAccess) {
  auto b = make<ByteArray>();
  // Moving the cursor past the end does not fail; the write that follows is what fills the gap.
  b->setPosition(3);
  b->writeByte(7);  // the gap is zero-filled
  EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{0, 0, 0, 7}));
  b->set(6, 0x1FF);  // grows to reach the index, low 8 bits kept
  EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{0, 0, 0, 7, 0, 0, 0xFF}));
  EXPECT_EQ(b->get(6), 0xFF);
  // An indexed read past the end gives 0, unlike the cursor reads, which throw.
  EXPECT_EQ(b->get(100), 0);
  b->setLength(2);  // shrinking pulls the cursor back
  EXPECT_EQ(b->position(), 2u);
  // Index 3 held 7 before the cut, so growing back must clear old bytes, not uncover them.
  b->setLength(4);
  EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{0, 0, 0, 0}));
  b->clear();
  EXPECT_EQ(b->length(), 0u);
  EXPECT_EQ(b->position(), 0u);
}

// An offset applies to the array passed in, while the array the method is called on works at its
// cursor. Filling dst therefore leaves dst's own cursor at 0 and moves the one of src from 1 to 3.
TEST(ByteArrayTest, ReadBytesAndWriteBytesWithOffsets) {
  auto src = fromBytes({1, 2, 3, 4, 5});
  auto dst = fromBytes({9, 9});
  src->setPosition(1);
  src->readBytes(*dst, 3, 2);  // into dst at 3: the gap at 2 is zero
  EXPECT_EQ(bytesOf(*dst), (std::vector<uint8_t>{9, 9, 0, 2, 3}));
  EXPECT_EQ(dst->position(), 0u);
  EXPECT_EQ(src->position(), 3u);
  // The two remaining bytes overwrite the start of dst, and the longer tail after them stays.
  src->readBytes(*dst);  // length 0: everything available
  EXPECT_EQ(bytesOf(*dst), (std::vector<uint8_t>{4, 5, 0, 2, 3}));

  auto out = make<ByteArray>();
  out->writeBytes(*src, 3);  // from offset 3 to the end
  out->writeBytes(*src, 1, 2);
  EXPECT_EQ(bytesOf(*out), (std::vector<uint8_t>{4, 5, 2, 3}));
  // Offset 6 lies beyond the five source bytes, and offset 4 with length 2 would end at 6. Both
  // are refused before anything is written, so out keeps its 4 bytes.
  EXPECT_THROW(out->writeBytes(*src, 6), RangeError);
  EXPECT_THROW(out->writeBytes(*src, 4, 2), RangeError);
  EXPECT_EQ(out->length(), 4u);

  // The same array as source and target.
  out->setPosition(2);
  // All four bytes go in at position 2, over half of themselves. A plain front-to-back copy would
  // read bytes it had just written and end in 4, 5 instead of 2, 3.
  out->writeBytes(*out);
  EXPECT_EQ(bytesOf(*out), (std::vector<uint8_t>{4, 5, 4, 5, 2, 3}));
  out->setPosition(0);
  // Bytes 0 to 2 (4, 5, 4) move up by one within the same array, so here too the source must be
  // taken as it was before the copy.
  out->readBytes(*out, 1, 3);
  EXPECT_EQ(bytesOf(*out), (std::vector<uint8_t>{4, 4, 5, 4, 2, 3}));
}

// A windowBits of 15 gives a zlib stream with header and checksum, and -15 gives raw deflate data
// without them. The output is sized by deflateBound, so a single call with Z_FINISH can complete
// the stream.
std::vector<uint8_t> zlibCompress(const std::string& text, int windowBits) {
  z_stream s{};
  EXPECT_EQ(deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY),
            Z_OK);
  std::vector<uint8_t> out(deflateBound(&s, text.size()));
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  s.avail_in = static_cast<uInt>(text.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// The numbers vary from line to line but are the same on every run (0, 919, 838 and so on), so the
// text compresses well and the results can be compared byte for byte.
std::string sampleText() {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i * 7919 % 1000) + " of text\n";
  return text;
}

TEST(ByteArrayTest, CompressMatchesZlibByteForByte) {
  const std::string text = sampleText();
  std::vector<uint8_t> plain(text.begin(), text.end());
  // This is the worst-case size; compress2 replaces it with the real one, to which the vector is
  // then cut.
  uLongf size = compressBound(plain.size());
  std::vector<uint8_t> reference(size);
  ASSERT_EQ(compress2(reference.data(), &size, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION),
            Z_OK);
  reference.resize(size);

  auto zlib = make<ByteArray>();
  zlib->writeUTFBytes(text);
  zlib->setPosition(5);  // compress takes the whole array, whatever the cursor
  zlib->compress();
  EXPECT_EQ(bytesOf(*zlib), reference);
  EXPECT_EQ(zlib->position(), zlib->length());

  auto raw = make<ByteArray>();
  raw->writeUTFBytes(text);
  // Raw deflate can be asked for by name or through deflate(), and both must give the same bytes.
  raw->compress("deflate");
  EXPECT_EQ(bytesOf(*raw), zlibCompress(text, -15));
  auto raw2 = make<ByteArray>();
  raw2->writeUTFBytes(text);
  raw2->deflate();
  EXPECT_EQ(bytesOf(*raw2), bytesOf(*raw));
}

TEST(ByteArrayTest, UncompressReadsZlibOwnOutput) {
  const std::string text = sampleText();
  for (const int windowBits : {15, -15}) {
    SCOPED_TRACE(windowBits);
    auto b = fromBytes(zlibCompress(text, windowBits));
    b->setPosition(3);
    // The sign of windowBits also selects the call: uncompress reads the zlib format by default,
    // inflate the raw one.
    if (windowBits > 0) {
      b->uncompress();
    } else {
      b->inflate();
    }
    // Decoding takes the whole array despite the cursor at 3, then rewinds, so the text can be
    // read at once.
    EXPECT_EQ(b->position(), 0u);
    EXPECT_EQ(b->readUTFBytes(b->length()), text);
  }
  auto empty = make<ByteArray>();
  empty->compress();
  empty->uncompress();
  EXPECT_EQ(empty->length(), 0u);
}

// The damage reaches different stages of decoding. Cutting 10 bytes removes the four-byte checksum
// and some data before it, while changing the last byte spoils only the checksum, so that error
// shows up after all the data has been decoded.
TEST(ByteArrayTest, TruncatedOrCorruptDataFailsAndKeepsTheBytes) {
  const std::string text = sampleText();
  const std::vector<uint8_t> zlib = zlibCompress(text, 15);
  const std::vector<uint8_t> raw = zlibCompress(text, -15);
  std::vector<uint8_t> flipped = zlib;
  flipped[flipped.size() / 2] ^= 0x55;
  std::vector<uint8_t> badChecksum = zlib;
  badChecksum.back() ^= 1;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* algorithm;
  } cases[] = {
      {"zlib truncated", std::vector<uint8_t>(zlib.begin(), zlib.end() - 10), "zlib"},
      {"raw truncated", std::vector<uint8_t>(raw.begin(), raw.begin() + raw.size() / 2), "deflate"},
      {"zlib corrupt", flipped, "zlib"},
      {"zlib bad checksum", badChecksum, "zlib"},
      {"raw data read as zlib", raw, "zlib"},
      {"not compressed at all", {'h', 'e', 'l', 'l', 'o'}, "zlib"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = fromBytes(c.bytes);
    // The cursor is set away from 0 so that a reset during the failed call would be noticed.
    b->setPosition(2);
    try {
      b->uncompress(c.algorithm);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.name(), "Error");
      // Finding the text at index 0 means the message starts with it; more detail may follow.
      EXPECT_EQ(e.message().rfind(ByteArray::DECOMPRESSION_FAILED_TEXT, 0), 0u) << e.message();
    }
    EXPECT_EQ(bytesOf(*b), c.bytes);
    EXPECT_EQ(b->position(), 2u);
  }
  auto b = fromBytes(zlib);
  // The data is valid here, so only the algorithm's name can cause the error.
  EXPECT_THROW(b->uncompress("lzma"), ArgumentError);
}

// `count` zero bytes as a zlib stream, compressed a megabyte at a time.
std::vector<uint8_t> zeroStream(uint64_t count) {
  z_stream z{};
  deflateInit(&z, 1);
  std::vector<uint8_t> zeros(1 << 20, 0), out;
  uint8_t buffer[1 << 16];
  // The loop ends through the break, once the last chunk has been finished. For 256 MiB plus one
  // byte it takes 256 full chunks and one of a single byte.
  for (uint64_t left = count;;) {
    const uInt chunk = static_cast<uInt>(std::min<uint64_t>(left, zeros.size()));
    left -= chunk;
    z.next_in = zeros.data();
    z.avail_in = chunk;
    int rc;
    // A full buffer may mean that more output is waiting, so deflate is called again until it
    // leaves room. Only then has it used up the chunk, and next_in can be set anew without losing
    // input.
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      rc = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
      out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
    if (rc == Z_STREAM_END) break;
  }
  deflateEnd(&z);
  return out;
}

// A valid stream of a little over the default limit (a few hundred kilobytes for 256 MiB of
// zeros) fails at the limit with the buffer unchanged. A stream that ends exactly one byte past
// a given limit fails too; one of exactly the limit decodes.
TEST(ByteArrayTest, UncompressStopsAtItsLimit) {
  const std::vector<uint8_t> bomb = zeroStream(uint64_t{kMaxUncompressedLength} + 1);
  auto b = fromBytes(bomb);
  try {
    b->uncompress();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(e.message().find("exceeds 268435456 bytes (kMaxUncompressedLength)"),
              std::string::npos)
        << e.message();
  }
  EXPECT_TRUE(bytesOf(*b) == bomb);

  for (const uint32_t size : {99u, 100u, 101u}) {
    SCOPED_TRACE(size);
    auto small = fromBytes(zeroStream(size));
    if (size <= 100) {
      // The second argument replaces the default limit, so the boundary can be tested with tiny
      // streams.
      small->uncompress("zlib", 100);
      EXPECT_EQ(small->length(), size);
    } else {
      EXPECT_THROW(small->uncompress("zlib", 100), Error);
    }
  }
}

}  // namespace
}  // namespace host::utils
