// Files and URLs of the application folder: resolution, the file class and the loaders, each
// load ending in exactly one of complete, ioError or securityError.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/core/Function.h"
#include "host/core/decodeURI.h"
#include "host/events/ErrorEvent.h"
#include "host/events/ProgressEvent.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/filesystem/File.h"
#include "host/net/URLLoader.h"
#include "host/net/URLStream.h"
#include "host/runtime/RunLoop.h"
#include "host/utils/ByteArray.h"

namespace host::net {
namespace {

namespace fs = std::filesystem;
using filesystem::ApplicationFolder;
using filesystem::File;
using runtime::RunLoop;

void writeFile(const fs::path& path, const std::string& contents) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

// An application folder with a few files, a hidden one, a file beside it (outside) and links
// that lead in and out.
class FileLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::resetForTests();
    RunLoop::setVirtualClock(true);
    // The test's name in the path keeps tests run in parallel processes apart, and remove_all
    // clears what an aborted run left behind.
    root = fs::temp_directory_path() /
           ("hk_files_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    app = root / "app";
    writeFile(app / "assets/a b.txt", "spaced");
    writeFile(app / "assets/data.bin", std::string("\x01\x02\x03", 3));
    writeFile(app / "assets/.hidden", "h");
    writeFile(app / "assets/sub/deep.xml", "<x/>");
    writeFile(root / "secret.txt", "outside");
    // By name both links lie inside the folder; their targets decide, so out.txt must be refused
    // and in.bin served.
    fs::create_symlink(root / "secret.txt", app / "assets/out.txt");
    fs::create_symlink(app / "assets/data.bin", app / "assets/in.bin");
    ApplicationFolder::setPath(app);
  }
  void TearDown() override {
    // Process-wide state is put back before the files go. remove_all deletes the links themselves
    // and does not follow them.
    ApplicationFolder::setPath({});
    RunLoop::resetForTests();
    fs::remove_all(root);
  }

  // Loads `url` and returns the types of the events that ended it (with the data as text).
  std::vector<std::string> load(const std::string& url, std::string* text = nullptr) {
    auto loader = make<URLLoader>();
    loader->setDataFormat("binary");
    std::vector<std::string> ends;
    for (std::string_view type : {"complete", "ioError", "securityError"})
      loader->addEventListener(type,
                               Function([&ends](events::Event* e) { ends.push_back(e->type()); }));
    loader->load(make<URLRequest>(url));
    // Nothing is sent during load() itself, which gives callers time to add listeners after
    // starting a load, as tests below do.
    EXPECT_TRUE(ends.empty()) << "a load ends in a later frame";
    RunLoop::runFrames(3);
    // Without a data object the text is left as it was, so a caller that reuses the string must
    // empty it first.
    if (text && loader->data().isObject()) {
      auto bytes = loader->data().as<utils::ByteArray>();
      *text = std::string(bytes->bytes().begin(), bytes->bytes().end());
    }
    return ends;
  }

  fs::path root, app;
};

TEST_F(FileLoadingTest, ResolvesOnlyLocationsInsideTheFolder) {
  struct Case {
    std::string location;
    bool inside;
  };
  // An escape is decoded, a query after the name is allowed and ".." may be used as long as the
  // result stays inside. Links count by their target. A location outside or of another scheme
  // gives no value rather than an error.
  const std::vector<Case> cases = {
      {"assets/data.bin", true},
      {"app:/assets/a%20b.txt", true},
      {"file://" + (app / "assets/data.bin").string(), true},
      {(app / "assets/sub/../data.bin").string(), true},
      {"assets/in.bin", true},
      {"assets/data.bin?v=3", true},
      {"../secret.txt", false},
      {"assets/../../secret.txt", false},
      {"app:/../secret.txt", false},
      {(root / "secret.txt").string(), false},
      {"file://" + (root / "secret.txt").string(), false},
      {"assets/out.txt", false},
      {"http://example.org/a.png", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApplicationFolder::resolve(c.location).has_value(), c.inside) << c.location;
}

TEST_F(FileLoadingTest, LoadEndsInExactlyOneEvent) {
  std::string text;
  EXPECT_EQ(load("assets/a b.txt", &text), std::vector<std::string>{"complete"});
  EXPECT_EQ(text, "spaced");
  EXPECT_EQ(load("app:/assets/a%20b.txt", &text), std::vector<std::string>{"complete"});
  // Inside the folder but not readable as a file: a missing name and a folder both end in ioError,
  // which keeps securityError for locations outside.
  EXPECT_EQ(load("assets/missing.png"), std::vector<std::string>{"ioError"});
  EXPECT_EQ(load("assets/sub"), std::vector<std::string>{"ioError"});
  // Nothing outside is read, through "..", an absolute path or a link.
  for (std::string url : {std::string("../secret.txt"), (root / "secret.txt").string(),
                          std::string("assets/out.txt")}) {
    // The text still holds "spaced" from the first loads; emptied, it shows that no byte of the
    // refused file came through.
    text.clear();
    EXPECT_EQ(load(url, &text), std::vector<std::string>{"securityError"}) << url;
    EXPECT_EQ(text, "");
  }
}

TEST_F(FileLoadingTest, LoaderReportsProgressAndTextData) {
  // A request given to the constructor starts the load. The listener is still in time, because
  // events come with a later frame.
  auto loader = make<URLLoader>(make<URLRequest>("assets/sub/deep.xml"));
  double loaded = -1, total = -1;
  loader->addEventListener("progress", Function([&](events::ProgressEvent* e) {
                             loaded = e->bytesLoaded(), total = e->bytesTotal();
                           }));
  RunLoop::runFrame();
  EXPECT_EQ(loaded, 4);
  EXPECT_EQ(total, 4);
  EXPECT_EQ(loader->data().toString(), "<x/>");
}

TEST_F(FileLoadingTest, ClosedLoaderSendsNothing) {
  auto loader = make<URLLoader>(make<URLRequest>("assets/data.bin"));
  int events = 0;
  loader->addEventListener("complete", Function([&] { ++events; }));
  loader->close();
  RunLoop::runFrames(2);
  EXPECT_EQ(events, 0);
}

TEST_F(FileLoadingTest, StreamDeliversPartsAsTheyArrive) {
  // Two full chunks and 10 bytes arrive in three parts. The single 'A' at the front makes a start
  // that is lost or delivered twice visible in the final comparison.
  std::string big(URLStream::CHUNK_SIZE * 2 + 10, 'z');
  big[0] = 'A';
  writeFile(app / "big.bin", big);
  auto stream = make<URLStream>();
  std::vector<uint32_t> available;
  std::string received;
  bool complete = false;
  stream->addEventListener("progress", Function([&] {
                             // Unread bytes add to the next part: with chunk size C the counts are
                             // C, then C/2 + C, then half of that plus 10.
                             available.push_back(stream->bytesAvailable());
                             // Reading part of what arrived leaves the rest for later.
                             utils::ByteArray part;
                             stream->readBytes(part, 0, stream->bytesAvailable() / 2);
                             received.append(part.bytes().begin(), part.bytes().end());
                           }));
  stream->addEventListener("complete", Function([&] { complete = true; }));
  stream->load(make<URLRequest>("big.bin"));
  EXPECT_TRUE(stream->connected());
  RunLoop::runFrames(10);
  ASSERT_EQ(available.size(), 3u);
  EXPECT_EQ(available[0], URLStream::CHUNK_SIZE);
  EXPECT_TRUE(complete);
  EXPECT_FALSE(stream->connected());
  utils::ByteArray rest;
  // No length means everything left. What was unread can still be read after completion, when the
  // stream is no longer connected.
  stream->readBytes(rest);
  received.append(rest.bytes().begin(), rest.bytes().end());
  EXPECT_EQ(received, big);

  auto refused = make<URLStream>();
  std::vector<std::string> ends;
  for (std::string_view type : {"complete", "ioError", "securityError"})
    refused->addEventListener(type, Function([&](events::Event* e) { ends.push_back(e->type()); }));
  refused->load(make<URLRequest>("../secret.txt"));
  RunLoop::runFrames(3);
  EXPECT_EQ(ends, std::vector<std::string>{"securityError"});
}

TEST_F(FileLoadingTest, FileListsTheFolder) {
  auto assets = make<File>("assets");
  EXPECT_TRUE(assets->exists());
  EXPECT_TRUE(assets->isDirectory());
  // The names are expected in sorted order, which iterating over a directory does not promise, so
  // the listing has to provide it.
  Ref<Array> listing = assets->getDirectoryListing();
  std::vector<std::string> names;
  for (uint32_t i = 0; i < listing->length(); ++i) {
    auto file = listing->at(i).as<File>();
    names.push_back(file->name() + (file->isHidden() ? " hidden" : ""));
  }
  // The link that leads out is not listed; the one inside is.
  EXPECT_EQ(names,
            (std::vector<std::string>{".hidden hidden", "a b.txt", "data.bin", "in.bin", "sub"}));
  auto spaced = make<File>("assets/a b.txt");
  EXPECT_EQ(spaced->url(), "app:/assets/a%20b.txt");
  EXPECT_EQ(decodeURI(spaced->url()), "app:/assets/a b.txt");
  EXPECT_FALSE(make<File>("assets/none")->exists());
  // A missing file inside is a valid File whose exists() is false, but a location outside already
  // fails in the constructor.
  EXPECT_THROW(make<File>("../secret.txt"), ArgumentError);
  EXPECT_THROW(make<File>("assets/data.bin")->getDirectoryListing(), Error);
}

TEST(DecodeUriTest, KeepsReservedEscapesAndRefusesMalformedOnes) {
  // %2F stays because decodeURI keeps escapes of reserved characters, while decodeURIComponent
  // turns it into a slash. The last three escapes are the UTF-8 bytes of one character.
  EXPECT_EQ(decodeURI("a%20b%2Fc%E4%B8%AD"), "a b%2Fc\xE4\xB8\xAD");
  EXPECT_EQ(decodeURIComponent("a%2Fb"), "a/b");
  // In order: no digits, one digit, no hex digits, a three-byte character cut after two bytes, an
  // overlong form of zero, and a byte that UTF-8 never uses.
  for (const char* bad : {"%", "%2", "%zz", "%E4%B8", "%C0%80", "%FF"})
    EXPECT_THROW(decodeURI(bad), URIError) << bad;
}

}  // namespace
}  // namespace host::net
