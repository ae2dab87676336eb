/*
 * Drives ZipReader through loading, editing and writing archives built in memory. Loading is
 * synchronous: loadBytes dispatches a file event per entry and then either completes, ends with an
 * error event when the data runs out, or throws on a record or entry it cannot accept. In each of
 * these outcomes the reader must be idle afterwards. The later tests cover name lookup, the rules
 * for adding files, the written record layout and a round trip through a second reader.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ZipTestData.h"
#include "host/core/Error.h"
#include "zipkit/zip/ZipErrorEvent.h"
#include "zipkit/zip/ZipEvent.h"
#include "zipkit/zip/ZipReader.h"

namespace {

using host::Ref;
using host::events::Event;
using host::utils::ByteArray;
using reeltest::Bytes;
using reeltest::bytesOf;
using reeltest::LocalRecord;
using reeltest::toByteArray;
using zipkit::zip::ZipEntry;
using zipkit::zip::ZipErrorEvent;
using zipkit::zip::ZipEvent;
using zipkit::zip::ZipReader;

// Records the reader's events as text: "file:<name>", "complete", "error:<text>".
struct ZipRecorder {
  std::vector<std::string> events;
  std::vector<Bytes> contents;

  // The listeners capture this recorder and the reader by address, so both must stay in place for
  // as long as the reader can dispatch. With takeOut, each entry is removed as soon as it is
  // announced.
  explicit ZipRecorder(ZipReader& reader, bool takeOut = false) {
    reader.addEventListener(ZipEvent::FILE_LOADED,
                            host::Function([this, &reader, takeOut](Event* e) {
                              auto* z = static_cast<ZipEvent*>(e);
                              events.push_back("file:" + z->file()->filename());
                              if (takeOut) {
                                // The entry just announced is the last in the list, hence count
                                // minus one. Its content is read after removal, so it must not
                                // depend on the reader still holding it.
                                auto entry = reader.removeFileAt(reader.getFileCount() - 1);
                                contents.push_back(reeltest::fromByteArray(*entry->content()));
                              }
                            }));
    reader.addEventListener(Event::COMPLETE,
                            host::Function([this](Event*) { events.push_back("complete"); }));
    reader.addEventListener(ZipErrorEvent::PARSE_ERROR, host::Function([this](Event* e) {
                              events.push_back("error:" + static_cast<ZipErrorEvent*>(e)->text());
                            }));
  }
};

LocalRecord stored(std::string name, std::string_view text) {
  LocalRecord r;
  r.name = std::move(name);
  r.data = bytesOf(text);
  return r;
}

// With descriptor set, the record is built with a data descriptor, so the reader has to find the
// end of the data by itself.
LocalRecord deflated(std::string name, const Bytes& plain, bool descriptor = false) {
  LocalRecord r;
  r.name = std::move(name);
  r.method = 8;
  r.plain = plain;
  r.data = reeltest::deflateRaw(plain);
  r.descriptor = descriptor;
  return r;
}

// Everything is checked straight after loadBytes with no waiting, so an asynchronous dispatch
// would fail here.
TEST(ZipReader, AnnouncesEachEntryThenCompleteBeforeLoadBytesReturns) {
  auto reader = host::make<ZipReader>();
  ZipRecorder rec(*reader);
  reader->loadBytes(
      toByteArray(reeltest::archive({stored("a.xml", "<a/>"), stored("b.xml", "<b/>")})));
  EXPECT_EQ(rec.events, (std::vector<std::string>{"file:a.xml", "file:b.xml", "complete"}));
  EXPECT_EQ(reader->getFileCount(), 2u);
  EXPECT_EQ(reader->getFileByName("b.xml")->getContentAsString(), "<b/>");
  EXPECT_FALSE(reader->active());
}

// Removing entries from inside the listener must not disturb the parse in progress, and the name
// lookup has to forget them too.
TEST(ZipReader, ListenerThatTakesEachEntryOutLeavesNone) {
  auto reader = host::make<ZipReader>();
  ZipRecorder rec(*reader, true);
  reader->loadBytes(toByteArray(
      reeltest::archive({deflated("a.xml", Bytes(2000, 'a')), stored("b.xml", "<b/>")})));
  EXPECT_EQ(rec.events.back(), "complete");
  EXPECT_EQ(reader->getFileCount(), 0u);
  EXPECT_EQ(reader->getFileByName("a.xml"), nullptr);
  EXPECT_EQ(rec.contents[0], Bytes(2000, 'a'));
}

TEST(ZipReader, EveryTruncationBeforeTheCentralDirectoryEndsInEOF) {
  const Bytes whole =
      reeltest::archive({stored("a.xml", "<a/>"), deflated("b.xml", Bytes(300, 'b')),
                         deflated("c.xml", Bytes(100, 'c'), true)});
  // Cuts run from an empty input to 8 bytes short of the whole. One that falls exactly between two
  // records is still EOF, because the reader needs an end record to complete.
  for (size_t cut = 0; cut + 4 <= whole.size() - 4; ++cut) {
    auto reader = host::make<ZipReader>();
    ZipRecorder rec(*reader);
    reader->loadBytes(toByteArray(Bytes(whole.begin(), whole.begin() + cut)));
    ASSERT_FALSE(rec.events.empty());
    // Entries that were whole before the cut may have been announced first, so just the last event
    // is compared.
    EXPECT_EQ(rec.events.back(), "error:EOF") << cut;
    EXPECT_FALSE(reader->active());
  }
}

// Data of the wrong kind is thrown, unlike missing data, which becomes an event. The final event
// list also shows that the failed load dispatched nothing and the same reader can load again.
TEST(ZipReader, UnknownSignatureIsThrownAndTheReaderIsIdleAgain) {
  auto reader = host::make<ZipReader>();
  ZipRecorder rec(*reader);
  try {
    reader->loadBytes(toByteArray(Bytes{0, 0, 0, 0}));
    FAIL();
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "Unknown record signature: 0x0");
  }
  EXPECT_FALSE(reader->active());
  reader->loadBytes(toByteArray(reeltest::archive({stored("a", "1")})));
  EXPECT_EQ(rec.events, (std::vector<std::string>{"file:a", "complete"}));
}

TEST(ZipReader, EndRecordsStopTheParse) {
  // Each of these signatures ends the parse as complete when it stands where the next record would
  // begin, the descriptor signature 0x08074B50 included.
  for (uint32_t sig : {0x02014B50u, 0x30304B50u, 0x05054B50u, 0x06054B50u, 0x06064B50u, 0x07064B50u,
                       0x08074B50u, 0x08064B50u}) {
    Bytes bytes = reeltest::localRecord(stored("a", "1"));
    reeltest::put32(bytes, sig);
    reeltest::append(bytes, Bytes(7, 0xEE));  // never read
    auto reader = host::make<ZipReader>();
    ZipRecorder rec(*reader);
    reader->loadBytes(toByteArray(bytes));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"file:a", "complete"})) << sig;
  }
}

// Stopping at the first signature would cut the data to the 4 bytes of "head". The entry that
// follows shows that the reader also resumed at the right place behind the real descriptor.
TEST(ZipReader, DataDescriptorsAreFoundWhereverTheSignatureOccurs) {
  // Stored data holding 50 4B 07 08 at each distance from its end, the last 15 bytes included.
  for (size_t tail = 0; tail <= 20; ++tail) {
    Bytes data = bytesOf("head");
    reeltest::append(data, Bytes{0x50, 0x4B, 0x07, 0x08});
    reeltest::append(data, Bytes(tail, 0x11));
    LocalRecord r = stored("d.bin", "");
    r.data = data;
    r.descriptor = true;
    auto reader = host::make<ZipReader>();
    ZipRecorder rec(*reader);
    reader->loadBytes(toByteArray(reeltest::archive({r, stored("after", "x")})));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"file:d.bin", "file:after", "complete"}))
        << tail;
    auto entry = reader->getFileByName("d.bin");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(reeltest::fromByteArray(*entry->content()), data) << tail;
    // The size is that of the data alone, 8 + tail bytes, without the descriptor.
    EXPECT_EQ(entry->sizeCompressed(), data.size());
  }
}

// The checksum and sizes follow the data here, so they must be filled in before the entry can be
// read: content() compares its 1004 bytes with them.
TEST(ZipReader, DeflatedEntryWithDescriptorTakesItsFieldsFromTheDescriptor) {
  const Bytes plain = bytesOf(std::string(1000, 'k') + "tail");
  auto reader = host::make<ZipReader>();
  ZipRecorder rec(*reader);
  reader->loadBytes(toByteArray(reeltest::archive({deflated("k.txt", plain, true)})));
  auto e = reader->getFileAt(0);
  EXPECT_EQ(e->crc32(), reeltest::crcOf(plain));
  EXPECT_EQ(e->sizeUncompressed(), plain.size());
  EXPECT_EQ(reeltest::fromByteArray(*e->content()), plain);
}

TEST(ZipReader, DescriptorScanIsLinearOnSignatureFloods) {
  // Every fourth byte starts a false descriptor signature.
  Bytes data;
  // This makes 800000 bytes. Searching on to the end from each of the 200000 false hits would
  // touch about 80 billion bytes. No time is asserted, so a quadratic scan would show as a test
  // that hardly ends.
  for (int i = 0; i < 200000; ++i) reeltest::append(data, Bytes{0x50, 0x4B, 0x07, 0x08});
  LocalRecord r = stored("flood", "");
  r.data = data;
  r.descriptor = true;
  auto reader = host::make<ZipReader>();
  ZipRecorder rec(*reader);
  reader->loadBytes(toByteArray(reeltest::archive({r})));
  EXPECT_EQ(rec.events.back(), "complete");
  EXPECT_EQ(reader->getFileAt(0)->content()->length(), data.size());
}

// The first entry's event has already gone out when the second one throws, and it is not taken
// back. No error event is added, so callers have to catch as well as listen.
TEST(ZipReader, EntryFailuresAreThrownWithTheEventsSoFarDispatched) {
  LocalRecord enc = stored("secret", "xxxx");
  enc.flags = 1;
  auto reader = host::make<ZipReader>();
  ZipRecorder rec(*reader);
  EXPECT_THROW(reader->loadBytes(toByteArray(reeltest::archive({stored("a", "1"), enc}))),
               host::Error);
  EXPECT_EQ(rec.events, std::vector<std::string>{"file:a"});
  EXPECT_FALSE(reader->active());
}

TEST(ZipReader, BombFailsOnReadNamingTheEntry) {
  // 8 MiB of zeros deflate to very little, while the header claims 1024 bytes. Loading accepts
  // this, since content is not inflated then. On reading, the inflater stops once it would pass
  // the declared size.
  const Bytes zeros(8 * 1024 * 1024, 0);
  LocalRecord r = deflated("bomb.xml", zeros);
  r.sizeUncompressed = 1024;
  auto reader = host::make<ZipReader>();
  reader->loadBytes(toByteArray(reeltest::archive({r})));
  try {
    reader->getFileAt(0)->content();
    FAIL();
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(),
              "Parse error in file bomb.xml: The data could not be decompressed (the result "
              "exceeds 1024 bytes).");
  }
}

// Loading keeps duplicates, and the name leads to the latest one. An empty name is not indexed, so
// that entry is reachable by position only.
TEST(ZipReader, DuplicateAndEmptyNames) {
  auto reader = host::make<ZipReader>();
  reader->loadBytes(toByteArray(
      reeltest::archive({stored("same", "first"), stored("same", "second"), stored("", "anon")})));
  EXPECT_EQ(reader->getFileCount(), 3u);
  EXPECT_EQ(reader->getFileByName("same")->getContentAsString(), "second");
  EXPECT_EQ(reader->getFileByName(""), nullptr);
  // Taking out the first leaves the second reachable by its name.
  reader->removeFileAt(0);
  EXPECT_EQ(reader->getFileByName("same")->getContentAsString(), "second");
  // An index equal to the count is out of range: it returns null and removes nothing.
  EXPECT_EQ(reader->removeFileAt(reader->getFileCount()), nullptr);
  EXPECT_EQ(reader->getFileCount(), 2u);
}

// Unlike loading, adding a name that exists throws. An untouched reader answers with 0 and null
// instead of failing.
TEST(ZipReader, AddRules) {
  auto reader = host::make<ZipReader>();
  EXPECT_EQ(reader->getFileCount(), 0u);
  EXPECT_EQ(reader->getFileAt(0), nullptr);
  reader->addFile("x");
  try {
    reader->addFile("x");
    FAIL();
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "File already exists: x. Please remove first.");
  }
  reader->addFileFromString("y", "why");
  reader->addFileAt(0, "first");
  // With three entries present, index 5 is past the end and appends. The order grows from x, y to
  // first, x, y and then last.
  reader->addFileFromStringAt(5, "last", "end");
  std::vector<std::string> names;
  for (uint32_t i = 0; i < reader->getFileCount(); ++i)
    names.push_back(reader->getFileAt(i)->filename());
  EXPECT_EQ(names, (std::vector<std::string>{"first", "x", "y", "last"}));
  EXPECT_EQ(reader->getFileByName("last")->getContentAsString(), "end");
}

TEST(ZipReader, SerializeWritesLocalCentralAndEndRecords) {
  auto reader = host::make<ZipReader>();
  auto out = host::make<ByteArray>();
  // With no entries nothing is written, not even an end record.
  reader->serialize(out.get());
  EXPECT_EQ(out->length(), 0u);

  reader->addFile("a.bin", toByteArray(Bytes(100, 3)), false);
  out->writeByte(0x55);  // offsets count from where the stream stood
  reader->serialize(out.get());
  // The total is 135 for the local record, 51 for the central one and 22 for the end record: 208,
  // after the one byte already there.
  EXPECT_EQ(out->length(), 1u + 208);
  // Records are written little-endian, but the caller's byte order must be back in place
  // afterwards.
  EXPECT_EQ(out->endian(), "bigEndian");
  out->setEndian(host::utils::Endian::LITTLE_ENDIAN_);
  out->setPosition(1 + 135 + 51);
  EXPECT_EQ(out->readUnsignedInt(), ZipReader::SIG_END_OF_CENTRAL_DIRECTORY);
  // The end record goes on with two disk numbers, the entry count twice, the central directory's
  // size and offset, and the comment length. The offset is 135, not 136, because the leading byte
  // is not counted.
  EXPECT_EQ(out->readUnsignedShort(), 0u);
  EXPECT_EQ(out->readUnsignedShort(), 0u);
  EXPECT_EQ(out->readUnsignedShort(), 1u);
  EXPECT_EQ(out->readUnsignedShort(), 1u);
  EXPECT_EQ(out->readUnsignedInt(), 51u);
  EXPECT_EQ(out->readUnsignedInt(), 135u);
  EXPECT_EQ(out->readUnsignedShort(), 0u);
}

TEST(ZipReader, WrittenArchivesReadBack) {
  auto writer = host::make<ZipReader>();
  writer->addFileFromString("levels/名前.xml", "<levels count=\"3\"/>");
  // 70000 is more than a 16-bit length can hold, so a size cut to 16 bits would show up on reading
  // back.
  writer->addFile("big.bin", toByteArray(Bytes(70000, 9)));
  writer->addFile("raw.bin", toByteArray(bytesOf("stored as is")), false);
  writer->addFile("empty");
  auto out = host::make<ByteArray>();
  writer->serialize(out.get(), true);

  auto reader = host::make<ZipReader>();
  ZipRecorder rec(*reader);
  // The stream is passed on straight after writing, without a rewind here.
  reader->loadBytes(out);
  EXPECT_EQ(rec.events.back(), "complete");
  ASSERT_EQ(reader->getFileCount(), 4u);
  EXPECT_EQ(reader->getFileByName("levels/名前.xml")->getContentAsString(),
            "<levels count=\"3\"/>");
  EXPECT_EQ(reeltest::fromByteArray(*reader->getFileByName("big.bin")->content()), Bytes(70000, 9));
  EXPECT_EQ(reader->getFileByName("raw.bin")->getContentAsString(), "stored as is");
  EXPECT_EQ(reader->getFileByName("empty")->content()->length(), 0u);
  // The Adler-32 travels in an extra field, requested by the true passed to serialize.
  EXPECT_TRUE(reader->getFileByName("big.bin")->hasAdler32());

  // The same bytes pass the archive test of the common unzip tool.
  char path[] = "/tmp/reel-writer-XXXXXX";
  // mkstemp writes the chosen name over the X characters, so path has to be a writable array.
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, out->data(), out->length()), static_cast<ssize_t>(out->length()));
  close(fd);
  // This needs unzip on the PATH. The option -t tests each entry against its CRC and -qq silences
  // the output; a status of 0 means no errors or warnings.
  const int status = std::system((std::string("unzip -tqq ") + path).c_str());
  unlink(path);
  EXPECT_EQ(status, 0);
}

TEST(ZipEvent, TextFormsAndClones) {
  auto entry = host::make<ZipEntry>();
  entry->setFilename("a.xml");
  auto e = host::make<ZipEvent>(std::string(ZipEvent::FILE_LOADED), entry, true, false);
  EXPECT_EQ(e->toString(),
            "[ZipEvent type=\"fileLoaded\" filename=\"a.xml\" bubbles=true cancelable=false "
            "eventPhase=0]");
  auto copy = e->clone();
  // The clone refers to the same entry object, so later changes to the entry are visible through
  // both events.
  EXPECT_EQ(static_cast<ZipEvent*>(copy.get())->file(), entry);
  EXPECT_TRUE(copy->bubbles());
  // An event made without an entry prints an empty filename instead of failing.
  EXPECT_EQ(host::make<ZipEvent>("x")->toString(),
            "[ZipEvent type=\"x\" filename=\"\" bubbles=false cancelable=false eventPhase=0]");
  auto err = host::make<ZipErrorEvent>("parseError", "EOF")->clone();
  EXPECT_EQ(static_cast<ZipErrorEvent*>(err.get())->text(), "EOF");
}

}  // namespace
