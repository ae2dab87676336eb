/*
 * Runs ZipReader over fixture archives written by several tools, including ones piped through
 * stdin or stdout. Each archive is loaded in one synchronous call while listeners log the events,
 * then its entries are compared in archive order with the member files. Archives using other
 * compression methods must instead make loadBytes throw.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ZipTestData.h"
#include "host/core/Error.h"
#include "zipkit/zip/ZipErrorEvent.h"
#include "zipkit/zip/ZipEvent.h"
#include "zipkit/zip/ZipReader.h"

namespace {

using host::events::Event;
using reeltest::Bytes;
using zipkit::zip::ZipReader;

// Archives made by the common tools (tests/reel/fixtures/zip/make-fixtures.sh) read entry by
// entry to "complete", each member's content equal to the file it was made from.
TEST(ZipFixtures, ArchivesOfTheCommonToolsRead) {
  const Bytes a = reeltest::readFixture("zip/members/a.xml");
  const Bytes b = reeltest::readFixture("zip/members/sub/b.txt");
  const Bytes c = reeltest::readFixture("zip/members/c.bin");
  // The literal is split because a hex escape takes every hex digit that follows: "\x08abcde"
  // would be read as one oversized escape. The text holds the descriptor signature PK 07 08 inside
  // stored data, which a reader must not take for the end of the entry.
  const Bytes tail = reeltest::bytesOf(
      "stored data PK\x07\x08"
      "abcde");

  // A null member pointer means there is no source file to compare with, as for the directory and
  // manifest that jar adds. Their names and readability are still checked.
  struct Case {
    const char* file;
    std::vector<std::pair<std::string, const Bytes*>> members;
  } cases[] = {
      {"zip-plain.zip", {{"a.xml", &a}, {"sub/b.txt", &b}, {"c.bin", &c}}},
      {"zip-stdin.zip", {{"-", &b}}},
      {"zip-piped.zip", {{"a.xml", &a}, {"sub/b.txt", &b}}},
      {"zip-stdin-piped.zip", {{"-", &b}}},
      {"7z-stored.zip", {{"a.xml", &a}, {"sub/b.txt", &b}}},
      {"7z-deflated.zip", {{"a.xml", &a}, {"sub/b.txt", &b}}},
      {"7z-stdin.zip", {{"b.txt", &b}}},
      {"7z-stdout.zip", {{"a.xml", &a}, {"sub/b.txt", &b}}},
      {"7z-stdin-stdout.zip", {{"b.txt", &b}}},
      {"bsdtar-deflated.zip", {{"a.xml", &a}, {"sub/b.txt", &b}}},
      {"bsdtar-stored.zip", {{"a.xml", &a}, {"sub/b.txt", &b}}},
      {"jar.jar",
       {{"META-INF/", nullptr},
        {"META-INF/MANIFEST.MF", nullptr},
        {"a.xml", &a},
        {"sub/b.txt", &b}}},
      {"python-unseekable.zip", {{"a.xml", &a}, {"sub/b.txt", &b}, {"tail.bin", &tail}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    auto reader = host::make<ZipReader>();
    std::vector<std::string> events;
    // Listeners go in before loadBytes, since the events fire during that call.
    reader->addEventListener(zipkit::zip::ZipEvent::FILE_LOADED,
                             host::Function([&](Event*) { events.push_back("file"); }));
    reader->addEventListener(Event::COMPLETE,
                             host::Function([&](Event*) { events.push_back("complete"); }));
    reader->addEventListener(zipkit::zip::ZipErrorEvent::PARSE_ERROR,
                             host::Function([&](Event*) { events.push_back("parseError"); }));
    reader->loadBytes(reeltest::toByteArray(reeltest::readFixture(std::string("zip/") + k.file)));
    // Aborts on a mismatch, as the loop below indexes both lists by the same count.
    ASSERT_EQ(reader->getFileCount(), k.members.size());
    EXPECT_EQ(events.back(), "complete");
    for (uint32_t i = 0; i < k.members.size(); ++i) {
      auto entry = reader->getFileAt(i);
      EXPECT_EQ(entry->filename(), k.members[i].first);
      // Read even for members without a source file, because size and CRC errors surface only on
      // this call.
      const Bytes content = reeltest::fromByteArray(*entry->content());
      if (k.members[i].second) {
        EXPECT_EQ(content, *k.members[i].second) << entry->filename();
      }
    }
  }
}

// An unsupported method is reported by an exception from loadBytes, and the message gives the
// method number found in the entry.
TEST(ZipFixtures, OtherMethodsFailNamingTheMethod) {
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"7z-deflate64.zip", "Compression method 9 is not supported."},
      {"7z-bzip2.zip", "Compression method 12 is not supported."},
  };
  for (const Case& k : cases) {
    auto reader = host::make<ZipReader>();
    try {
      reader->loadBytes(reeltest::toByteArray(reeltest::readFixture(std::string("zip/") + k.file)));
      ADD_FAILURE() << k.file;
    } catch (const host::Error& e) {
      EXPECT_EQ(e.message(), k.message);
    }
    // The throw must not leave the reader marked as busy.
    EXPECT_FALSE(reader->active());
  }
}

}  // namespace
