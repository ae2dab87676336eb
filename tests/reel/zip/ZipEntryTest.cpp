/*
 * Feeds hand-built local records to ZipEntry and checks the decoded header, the content and the
 * bytes written back, along with the checksum helper. Parsing and reading are separate steps:
 * parse rejects methods and encryption it cannot handle, while sizes, CRC and deflate data are
 * judged only when the content is first asked for. An entry holds its content either deflated or
 * plain and moves between the two on access, and that state decides what serialize writes.
 */
#include <gtest/gtest.h>

#include "ZipTestData.h"
#include "host/core/Error.h"
#include "zipkit/utils/ChecksumUtil.h"
#include "zipkit/zip/ZipEntry.h"

namespace {

using host::utils::ByteArray;
using reeltest::Bytes;
using reeltest::bytesOf;
using reeltest::toByteArray;
using zipkit::utils::ChecksumUtil;
using zipkit::zip::LocalDateTime;
using zipkit::zip::ZipEntry;

// An entry parsed from one local record (the stream is positioned after the signature, as the
// reader leaves it).
host::Ref<ZipEntry> parsed(const reeltest::LocalRecord& r, std::string charset = "utf-8") {
  auto stream = toByteArray(reeltest::localRecord(r));
  // Zip header fields are little-endian, so the order must be set before parse reads its first
  // number.
  stream->setEndian(host::utils::Endian::LITTLE_ENDIAN_);
  stream->setPosition(4);
  auto entry = host::make<ZipEntry>(charset);
  // A true result means this one call got the whole record. The check does not abort, so the entry
  // is returned either way.
  EXPECT_TRUE(entry->parse(*stream));
  return entry;
}

// A len of 0 means up to the end of the data, not an empty range. Empty ranges give the start
// values of the two sums, 0 for CRC-32 and 1 for Adler-32.
TEST(ChecksumUtil, MatchesPublishedValuesAndClampsRanges) {
  struct Case {
    const char* text;
    uint32_t start, len, crc, adler;
  } cases[] = {
      {"", 0, 0, 0, 1},
      {"123456789", 0, 0, 0xCBF43926, 0x091E01DE},
      {"Wikipedia", 0, 0, 0xADAAC02E, 0x11E60398},
      {"The quick brown fox jumps over the lazy dog", 0, 0, 0x414FA339, 0x5BDC0FDA},
      {"x123456789", 1, 9, 0xCBF43926, 0x091E01DE},    // from byte 1, exactly len bytes
      {"x123456789yy", 1, 9, 0xCBF43926, 0x091E01DE},  // bytes after the range ignored
      {"123456789", 9, 0, 0, 1},                       // start at the end: empty
      {"123456789", 50, 3, 0, 1},                      // start past the end: empty
      {"x123456789", 1, 500, 0xCBF43926, 0x091E01DE},  // range cut at the end
  };
  for (const Case& c : cases) {
    auto b = toByteArray(bytesOf(c.text));
    // Ranges count from the start of the array. The position is set to 3 to show that it neither
    // shifts the range nor moves.
    b->setPosition(3);
    EXPECT_EQ(ChecksumUtil::CRC32(*b, c.start, c.len), c.crc) << c.text;
    EXPECT_EQ(ChecksumUtil::Adler32(*b, c.start, c.len), c.adler) << c.text;
    EXPECT_EQ(b->position(), 3u);
  }
}

TEST(ZipEntry, HeaderFieldsAsTable) {
  // The high byte of version is the host and the low byte the number times ten: 0x031E gives host
  // 3 and 30, "3.0". For method 8, flag bits 1 and 2 form the speed, so 0x6 gives 3. For method 6,
  // bit 1 picks the 8192 dictionary over 4096 and bit 2 picks 3 trees over 2. Where an option does
  // not apply to the method, -1 is expected. 0x28 sets bit 3 (descriptor) and bit 5 (patched
  // data).
  struct Case {
    uint16_t version, flags, method, time;
    int32_t host;
    const char* number;
    int seconds, minutes, hours;
    int32_t speed, dict, trees;
    bool dd, patched;
  } cases[] = {
      {20, 0, 8, 0, 0, "2.0", 0, 0, 0, 0, -1, -1, false, false},
      {0x031E, 0x2, 8, (29 | (59 << 5) | (23 << 11)), 3, "3.0", 58, 59, 23, 1, -1, -1, false,
       false},
      {45, 0x6, 8, 0, 0, "4.5", 0, 0, 0, 3, -1, -1, false, false},
      {20, 0x6, 6, 0, 0, "2.0", 0, 0, 0, -1, 8192, 3, false, false},
      {20, 0x0, 6, 0, 0, "2.0", 0, 0, 0, -1, 4096, 2, false, false},
      {20, 0x28, 0, 0, 0, "2.0", 0, 0, 0, -1, -1, -1, true, true},
  };
  for (const Case& c : cases) {
    reeltest::LocalRecord r;
    r.version = c.version;
    r.flags = c.flags;
    r.method = c.method;
    // DOS time stores seconds halved in the low 5 bits, then 6 bits of minutes and 5 of hours, so
    // a stored 29 reads as 58.
    r.time = c.time;
    // The year counts from 1980 in the top 7 bits: 44 gives 2024.
    r.date = static_cast<uint16_t>(15 | (6 << 5) | (44 << 9));  // 15 June 2024
    auto stream = toByteArray(reeltest::localRecord(r));
    stream->setEndian(host::utils::Endian::LITTLE_ENDIAN_);
    stream->setPosition(4);
    auto e = host::make<ZipEntry>();
    e->parse(*stream);
    EXPECT_EQ(e->versionHost(), c.host);
    EXPECT_EQ(e->versionNumber(), c.number);
    EXPECT_EQ(e->compressionMethod(), c.method);
    EXPECT_EQ(e->deflateSpeedOption(), c.speed);
    EXPECT_EQ(e->implodeDictSize(), c.dict);
    EXPECT_EQ(e->implodeShannonFanoTrees(), c.trees);
    EXPECT_EQ(e->hasDataDescriptor(), c.dd);
    EXPECT_EQ(e->hasCompressedPatchedData(), c.patched);
    // Must abort on failure, because the next line dereferences the date.
    ASSERT_TRUE(e->date());
    EXPECT_EQ(*e->date(), (LocalDateTime{2024, 6, 15, c.hours, c.minutes, c.seconds, 0}));
  }
}

TEST(ZipEntry, DosDateZeroCarriesToTheLastDayOfNovember1979) {
  // Zero fields mean month 0 and day 0 of 1980. Month 0 steps back to December 1979, and day 0 of
  // that to 30 November.
  EXPECT_EQ(ZipEntry::fromDos(0, 0), (LocalDateTime{1979, 11, 30, 0, 0, 0, 0}));
  const LocalDateTime d{2021, 3, 4, 10, 17, 59, 0};
  // 59 seconds halve to 29, so the round trip below comes back as 58: odd seconds are lost.
  EXPECT_EQ(ZipEntry::dosTime(d) & 0x1F, 29);
  EXPECT_EQ((ZipEntry::dosTime(d) >> 5) & 0x3F, 17);
  EXPECT_EQ(ZipEntry::fromDos(ZipEntry::dosTime(d), ZipEntry::dosDate(d)),
            (LocalDateTime{2021, 3, 4, 10, 17, 58, 0}));
}

TEST(ZipEntry, NameEncodingFollowsFlagBit11Only) {
  reeltest::LocalRecord r;
  // 0x800 is bit 11, which marks the name as UTF-8 and overrides the charset given to the
  // constructor.
  r.flags = 0x800;
  EXPECT_EQ(parsed(r, "gbk")->filenameEncoding(), "utf-8");
  // Bit 3 would announce a data descriptor and change how the record is read. Bit 0, the
  // encryption flag, is set as well, yet the name's charset error is the one that gets out.
  r.flags = 0x7F7;  // every other flag but bit 3
  r.method = 0;
  auto stream = toByteArray(reeltest::localRecord(r));
  stream->setEndian(host::utils::Endian::LITTLE_ENDIAN_);
  stream->setPosition(4);
  auto e = host::make<ZipEntry>("gbk");
  // The name is decoded with the reader's charset, which our host does not know.
  EXPECT_THROW(e->parse(*stream), host::ArgumentError);
  EXPECT_EQ(e->filenameEncoding(), "gbk");
}

// Each extra field is a 2-byte id, a 2-byte size and the data, all little-endian. Id 0xDADA with
// size 4 is taken as the Adler-32, so 78 56 34 12 becomes 0x12345678, and it is kept out of
// extraFields.
TEST(ZipEntry, ExtraFields) {
  struct Case {
    Bytes extra;
    bool hasAdler;
    uint32_t adler;
    std::vector<uint16_t> stored;
  } cases[] = {
      {{1, 2, 3}, false, 0, {}},  // 1-4 bytes skipped
      {{0xDA, 0xDA, 4, 0, 0x78, 0x56, 0x34, 0x12}, true, 0x12345678, {}},
      {{0xDA, 0xDA, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8}, false, 0, {0xDADA}},  // size 8: just stored
      {{0x55, 0x54, 0, 0, 0x0A, 0x00, 2, 0, 9, 9}, false, 0, {0x000A}},  // size 0 dropped
      {{0x0A, 0, 1, 0, 1, 0x0A, 0, 1, 0, 2}, false, 0, {0x000A}},        // a later one replaces
  };
  for (const Case& c : cases) {
    reeltest::LocalRecord r;
    r.extra = c.extra;
    auto e = parsed(r);
    EXPECT_EQ(e->hasAdler32(), c.hasAdler);
    EXPECT_EQ(e->adler32(), c.adler);
    std::vector<uint16_t> ids;
    // Collects just the ids, so a repeated id that was stored twice would show up as a second
    // element.
    for (const auto& [id, data] : e->extraFields()) ids.push_back(id);
    EXPECT_EQ(ids, c.stored);
  }
  reeltest::LocalRecord r;
  // The field declares 5 bytes but 4 follow. The name precedes the extra data in a record, which
  // is why the message can give it.
  r.extra = {0x0A, 0, 5, 0, 1, 2, 3, 4};
  r.name = "big.bin";
  auto stream = toByteArray(reeltest::localRecord(r));
  stream->setEndian(host::utils::Endian::LITTLE_ENDIAN_);
  stream->setPosition(4);
  try {
    host::make<ZipEntry>()->parse(*stream);
    FAIL();
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "Parse error in file big.bin: Extra field data size too big.");
  }
}

TEST(ZipEntry, StoredAndDeflatedContent) {
  const Bytes plain = bytesOf("hello hello hello hello");
  reeltest::LocalRecord stored;
  stored.data = plain;
  auto s = parsed(stored);
  EXPECT_FALSE(s->isCompressed());
  EXPECT_EQ(reeltest::fromByteArray(*s->content()), plain);

  reeltest::LocalRecord deflated;
  deflated.method = 8;
  deflated.plain = plain;
  deflated.data = reeltest::deflateRaw(plain);
  auto d = parsed(deflated);
  EXPECT_TRUE(d->isCompressed());
  // content() inflates on the first call and keeps the result. Callers share that one buffer, so a
  // position set by one is seen by the next.
  const auto& first = d->content();
  EXPECT_EQ(reeltest::fromByteArray(*first), plain);
  first->setPosition(5);
  EXPECT_EQ(d->content().get(), first.get());  // inflated once: the same buffer, untouched
  EXPECT_EQ(first->position(), 5u);

  // A fresh entry is needed because d has already been inflated by content().
  auto d2 = parsed(deflated);
  EXPECT_EQ(d2->getContentAsString(), "hello hello hello hello");
  EXPECT_TRUE(d2->isCompressed());  // deflated again by default
  // Passing false leaves the inflated bytes in place, trading memory for cheaper repeated reads.
  EXPECT_EQ(d2->getContentAsString(false), "hello hello hello hello");
  EXPECT_FALSE(d2->isCompressed());

  // Method 8 with no data counts as uncompressed. Zero bytes are not a valid deflate stream, so
  // trying to inflate them would fail.
  reeltest::LocalRecord empty;
  empty.method = 8;
  auto e = parsed(empty);
  EXPECT_FALSE(e->isCompressed());
  EXPECT_EQ(e->content()->length(), 0u);
}

// Every case starts from a readable record and spoils one thing, so the message can be matched in
// full. The plain text is 32 bytes long, the figure seen in the size messages.
TEST(ZipEntry, UnreadableEntriesFailNamingWhatIsWrong) {
  const Bytes plain = bytesOf("some content that is long enough");
  auto deflated = [&] {
    reeltest::LocalRecord r;
    r.name = "t.xml";
    r.method = 8;
    r.plain = plain;
    r.data = reeltest::deflateRaw(plain);
    return r;
  };
  struct Case {
    const char* what;
    reeltest::LocalRecord record;
    std::string message;
    bool atParse;  // fails while reading the archive, else at the first content read
  };
  std::vector<Case> cases;
  {
    auto r = deflated();
    // The data is still ordinary deflate, so the method number alone causes the refusal.
    r.method = 12;
    cases.push_back({"method 12", r, "Compression method 12 is not supported.", true});
  }
  {
    auto r = deflated();
    r.method = 9;
    cases.push_back({"method 9", r, "Compression method 9 is not supported.", true});
  }
  {
    auto r = deflated();
    // Bit 0 marks encryption. Even a supported method is then refused, and the message adds the
    // reason.
    r.flags = 1;
    cases.push_back({"encrypted deflated", r,
                     "Compression method 8 is not supported. File t.xml is encrypted.", true});
  }
  {
    reeltest::LocalRecord r;
    r.name = "t.xml";
    r.flags = 1;
    r.data = plain;
    cases.push_back({"encrypted stored", r,
                     "Compression method 0 is not supported. File t.xml is encrypted.", true});
  }
  {
    auto r = deflated();
    r.crc = 0x12345678;
    cases.push_back({"flipped crc", r,
                     "Parse error in file t.xml: CRC-32 " +
                         [&] {
                           char b[16];
                           // The checksum is printed as in the message, in lower-case hex without
                           // leading zeros.
                           std::snprintf(b, sizeof b, "%x", reeltest::crcOf(plain));
                           return std::string(b);
                         }() +
                         " does not match the declared 12345678.",
                     false});
  }
  {
    reeltest::LocalRecord r;
    r.name = "t.xml";
    r.data = plain;
    r.sizeUncompressed = 7;
    cases.push_back({"stored, wrong size", r,
                     "Parse error in file t.xml: content of 32 bytes, declared 7.", false});
  }
  {
    auto r = deflated();
    // Inflation succeeds and the length comparison afterwards fails. With a declared size that is
    // too small, the next case, the size acts as an output limit and stops the inflater itself.
    r.sizeUncompressed = 100;
    cases.push_back({"deflated, declared larger", r,
                     "Parse error in file t.xml: content of 32 bytes, declared 100.", false});
  }
  {
    auto r = deflated();
    r.sizeUncompressed = 10;
    cases.push_back({"deflated, declared smaller", r,
                     "Parse error in file t.xml: The data could not be decompressed (the result "
                     "exceeds 10 bytes).",
                     false});
  }
  {
    auto r = deflated();
    // The real content is only 32 bytes, so the refusal rests on the declared size alone:
    // 268435456 is 256 MiB, and this is one more.
    r.sizeUncompressed = ZipEntry::MAX_CONTENT_LENGTH + 1;
    cases.push_back({"over the ceiling", r,
                     "Parse error in file t.xml: declared size 268435457 is over the limit of "
                     "268435456 bytes.",
                     false});
  }
  {
    auto r = deflated();
    // The low three bits of 0xFF are a final-block flag and block type 3, which deflate reserves.
    r.data = Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    cases.push_back({"corrupt deflate", r,
                     "Parse error in file t.xml: The data could not be decompressed (invalid "
                     "block type).",
                     false});
  }
  for (const Case& c : cases) {
    auto stream = toByteArray(reeltest::localRecord(c.record));
    stream->setEndian(host::utils::Endian::LITTLE_ENDIAN_);
    stream->setPosition(4);
    auto entry = host::make<ZipEntry>();
    try {
      entry->parse(*stream);
      // A case marked atParse must not get past the call above. The others fail in content()
      // below.
      EXPECT_FALSE(c.atParse) << c.what;
      const Bytes before = reeltest::fromByteArray(*entry->content());
      ADD_FAILURE() << c.what << " read without an error";
    } catch (const host::Error& e) {
      EXPECT_EQ(e.message(), c.message) << c.what;
    }
  }
}

// After each setContent, sizes and CRC must describe the new bytes. Values left from the parsed
// 5000-byte record would make the entry unreadable once written.
TEST(ZipEntry, SetContentReplacesEverything) {
  reeltest::LocalRecord r;
  r.method = 8;
  const Bytes longer(5000, 'q');
  r.plain = longer;
  r.data = reeltest::deflateRaw(longer);
  auto e = parsed(r);
  const Bytes fresh = bytesOf("fresh");
  // With false the bytes are stored as given, so both sizes are 5. The default deflates, and 5000
  // equal letters shrink to under 100 bytes.
  e->setContent(toByteArray(fresh), false);
  EXPECT_EQ(reeltest::fromByteArray(*e->content()), fresh);
  EXPECT_EQ(e->crc32(), reeltest::crcOf(fresh));
  EXPECT_EQ(e->sizeCompressed(), 5u);
  EXPECT_EQ(e->sizeUncompressed(), 5u);

  e->setContent(toByteArray(longer));
  EXPECT_TRUE(e->isCompressed());
  EXPECT_EQ(e->sizeUncompressed(), 5000u);
  EXPECT_LT(e->sizeCompressed(), 100u);
  EXPECT_EQ(reeltest::fromByteArray(*e->content()), longer);

  // Null is accepted and means empty content.
  e->setContent(nullptr);
  EXPECT_EQ(e->sizeCompressed(), 0u);
  EXPECT_EQ(e->sizeUncompressed(), 0u);
  EXPECT_FALSE(e->isCompressed());
}

TEST(ZipEntry, SerializedRecordLengths) {
  auto e = host::make<ZipEntry>();
  e->setFilename("a.bin");
  e->setContent(toByteArray(Bytes(100, 7)), false);
  e->setDate(LocalDateTime{2020, 2, 29, 13, 45, 59, 0});
  auto out = host::make<ByteArray>();
  out->setEndian(host::utils::Endian::LITTLE_ENDIAN_);
  // A local record is 30 header bytes, 5 of name and 100 of data: 135. The central record on the
  // next line has a 46-byte header plus the name and no data: 51.
  EXPECT_EQ(e->serialize(out.get(), false), 135u);
  EXPECT_EQ(e->serialize(out.get(), false, true, 0), 51u);
  EXPECT_EQ(out->length(), 186u);
  // Without a stream nothing is written and the length is 0.
  EXPECT_EQ(e->serialize(nullptr, false), 0u);
  // In the local header the time is at offset 10 and the date at 12. The date's top 7 bits are
  // 2020 - 1980 = 40.
  out->setPosition(10);
  EXPECT_EQ(out->readUnsignedShort(), ZipEntry::dosTime(*e->date()));
  EXPECT_EQ(out->readUnsignedShort() >> 9, 40u);
  // The Adler-32 field adds 8 bytes: id 2, size 2, value 4.
  EXPECT_EQ(e->serialize(out.get(), true), 143u);  // with the Adler-32 record
  EXPECT_TRUE(e->hasAdler32());
}

TEST(ZipEntry, InflatedEntryIsWrittenWithTheMethodAndSizesOfItsBytes) {
  reeltest::LocalRecord r;
  r.method = 8;
  r.name = "x";
  const Bytes plain(300, 'z');
  r.plain = plain;
  r.data = reeltest::deflateRaw(plain);
  auto e = parsed(r);
  // Called for its side effect: the entry now holds plain bytes although its record said method 8.
  // Writing 8 over plain data would make a reader try to inflate it.
  e->content();
  auto out = host::make<ByteArray>();
  out->setEndian(host::utils::Endian::LITTLE_ENDIAN_);
  EXPECT_EQ(e->serialize(out.get(), false), 30u + 1 + 300);
  out->setPosition(8);
  EXPECT_EQ(out->readUnsignedShort(), 0u);  // stored
  // Offset 18 holds the compressed size and 22 the uncompressed one. They are equal because the
  // data is stored.
  out->setPosition(18);
  EXPECT_EQ(out->readUnsignedInt(), 300u);
  EXPECT_EQ(out->readUnsignedInt(), 300u);
}

TEST(ZipEntry, ToStringListsTheFields) {
  auto e = host::make<ZipEntry>();
  e->setFilename("n.txt");
  e->setContentAsString("abc", "utf-8", false);
  // The method line still says 8 although the content is held uncompressed, so isCompressed() is
  // the one to ask. The Adler-32 stays 0 because nothing has computed it.
  EXPECT_EQ(e->toString(),
            "[ZipEntry]\n  name:n.txt\n  date:null\n  sizeCompressed:3\n  sizeUncompressed:3\n"
            "  versionHost:0\n  versionNumber:2.0\n  compressionMethod:8\n  encrypted:false\n"
            "  hasDataDescriptor:false\n  hasCompressedPatchedData:false\n"
            "  filenameEncoding:utf-8\n  crc32:352441c2\n  adler32:0");
}

}  // namespace
