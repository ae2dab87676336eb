/*
 * Loads archives by URL through ZipReader and checks the events, their order and the parsed
 * entries. The fixture writes lib.zip into a temporary folder and makes that the application
 * folder, so the tests can use bare file names as URLs. run attaches the listeners, starts the
 * load and steps the virtual clock until the reader is idle, then returns the events as strings
 * for each test to compare.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ZipTestData.h"
#include "host/events/ErrorEvent.h"
#include "host/events/HTTPStatusEvent.h"
#include "host/filesystem/ApplicationFolder.h"
#include "support/VirtualClock.h"
#include "zipkit/zip/ZipErrorEvent.h"
#include "zipkit/zip/ZipEvent.h"
#include "zipkit/zip/ZipReader.h"

namespace {

using host::events::Event;
using reeltest::Bytes;
using zipkit::zip::ZipReader;

// An application folder holding one archive of several 64 KB chunks (a stored entry and a
// deflated one whose data descriptor is found across chunk boundaries).
class ZipUrlLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept before setPath replaces it, so that TearDown can put it back.
    previous_ = host::filesystem::ApplicationFolder::path();
    folder_ = std::filesystem::temp_directory_path() /
              ("reel-url-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(folder_);
    big_ = Bytes(150000);
    // i * 7 alone repeats every 256 bytes, so data shifted by a whole 64 KB chunk would look the
    // same. The i / 251 term grows by 261 or 262 over 65536 bytes, which changes each byte by 5 or
    // 6.
    for (size_t i = 0; i < big_.size(); ++i) big_[i] = static_cast<uint8_t>(i * 7 + i / 251);
    reeltest::LocalRecord stored;
    stored.name = "big.bin";
    stored.data = big_;
    reeltest::LocalRecord deflated;
    deflated.name = "text.txt";
    deflated.method = 8;
    deflated.plain = Bytes(90000, 'q');
    deflated.data = reeltest::deflateRaw(deflated.plain);
    deflated.descriptor = true;
    const Bytes bytes = reeltest::archive({stored, deflated});
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test loads it.
    std::ofstream(folder_ / "lib.zip", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    host::filesystem::ApplicationFolder::setPath(folder_);
  }
  void TearDown() override {
    host::filesystem::ApplicationFolder::setPath(previous_);
    std::filesystem::remove_all(folder_);
  }

  // The listeners hold references to the local list and to the reader and stay attached, so a
  // reader serves one run only.
  std::vector<std::string> run(ZipReader& reader, const std::string& url, bool closeInFirst) {
    std::vector<std::string> events;
    reader.addEventListener(
        zipkit::zip::ZipEvent::FILE_LOADED, host::Function([&, closeInFirst](Event* e) {
          events.push_back("file:" + static_cast<zipkit::zip::ZipEvent*>(e)->file()->filename());
          // Closes the reader from within its own event, while the second entry is still to come.
          if (closeInFirst) reader.close();
        }));
    reader.addEventListener(Event::OPEN, host::Function([&] { events.push_back("open"); }));
    reader.addEventListener(host::events::HTTPStatusEvent::HTTP_STATUS,
                            host::Function([&](host::events::HTTPStatusEvent* e) {
                              events.push_back("httpStatus " + std::to_string(e->status()));
                            }));
    for (auto type : {Event::COMPLETE, host::events::IOErrorEvent::IO_ERROR,
                      zipkit::zip::ZipErrorEvent::PARSE_ERROR}) {
      reader.addEventListener(
          type, host::Function([&, type](Event*) { events.push_back(std::string(type)); }));
    }
    reader.load(host::make<host::net::URLRequest>(url));
    // The limit of 20 frames makes a load that never ends fail the comparison instead of hanging
    // the test.
    for (int i = 0; i < 20 && reader.active(); ++i) clock_.step();
    // Two more frames give a late or repeated event the chance to show up in the list.
    clock_.step(2);
    return events;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so each test has a fresh
  // run loop throughout.
  testsupport::VirtualClock clock_;
  std::filesystem::path previous_;
  std::filesystem::path folder_;
  Bytes big_;
};

TEST_F(ZipUrlLoad, ParsesAcrossChunks) {
  auto reader = host::make<ZipReader>();
  auto events = run(*reader, "lib.zip", false);
  // The status is 0 because a local file has no HTTP response.
  EXPECT_EQ(events, (std::vector<std::string>{"open", "httpStatus 0", "file:big.bin",
                                              "file:text.txt", "complete"}));
  EXPECT_EQ(reeltest::fromByteArray(*reader->getFileByName("big.bin")->content()), big_);
  EXPECT_EQ(reader->getFileByName("text.txt")->content()->length(), 90000u);
  EXPECT_FALSE(reader->active());
}

TEST_F(ZipUrlLoad, CloseInsideFileLoadedStopsAfterThatEntry) {
  auto reader = host::make<ZipReader>();
  auto events = run(*reader, "lib.zip", true);
  // Closing drops text.txt but still ends in a complete event.
  EXPECT_EQ(events, (std::vector<std::string>{"open", "httpStatus 0", "file:big.bin", "complete"}));
  EXPECT_EQ(reader->getFileCount(), 1u);
}

TEST_F(ZipUrlLoad, MissingFileGivesIoError) {
  auto reader = host::make<ZipReader>();
  auto events = run(*reader, "missing.zip", false);
  // Comparing the whole list also proves that neither open nor complete was sent.
  EXPECT_EQ(events, std::vector<std::string>{"ioError"});
  EXPECT_FALSE(reader->active());
}

}  // namespace
