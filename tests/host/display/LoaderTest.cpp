/*
 * Drives a Loader from loadBytes through the run loop to the events on its LoaderInfo. loadBytes
 * only starts the work; the result, a Bitmap or an IO error, arrives when RunLoop runs a frame, so
 * the tests call runFrame before they look at it. The fixture resets the static RunLoop around
 * each test and gathers the events in one log, whose order is part of what is checked. Cancelled
 * and replaced loads, the lifetime of a loader and decoding on workers are covered as well.
 */
#include "host/display/Loader.h"

#include <gtest/gtest.h>

#include "host/core/Error.h"
#include "host/events/ErrorEvent.h"
#include "host/runtime/RunLoop.h"
#include "host/utils/DecodeMemo.h"
#include "support/ImageEncoding.h"

namespace host::display {
namespace {

using runtime::RunLoop;

class LoaderTest : public testing::Test {
 protected:
  // RunLoop is static and outlives the fixture, so work left by one test would run in the next
  // one's frames. Resetting both before and after also shields tests outside this fixture.
  void SetUp() override {
    RunLoop::resetForTests();
    RunLoop::setVirtualClock(true);
  }
  void TearDown() override { RunLoop::resetForTests(); }

  // Records the loader's events: "init", "complete", or "ioError <id>: <text>".
  void listen(Loader& loader) {
    // The listeners capture the fixture, not the loader. They therefore never keep a loader alive,
    // which the lifetime check in AbandonedAndReplacedLoads depends on.
    LoaderInfo& info = *loader.contentLoaderInfo();
    for (std::string_view type : {LoaderInfo::INIT, LoaderInfo::COMPLETE})
      info.addEventListener(type, Function([this](events::Event* e) { log.push_back(e->type()); }));
    info.addEventListener(
        events::IOErrorEvent::IO_ERROR, Function([this](events::IOErrorEvent* e) {
          log.push_back("ioError " + std::to_string(e->errorID()) + ": " + e->text());
        }));
  }

  static Ref<utils::ByteArray> bytes(const testsupport::Bytes& b) {
    return make<utils::ByteArray>(std::span<const uint8_t>(b));
  }

  std::vector<std::string> log;
};

TEST_F(LoaderTest, DecodesInALaterFrame) {
  std::vector<uint32_t> pixels = {0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0000FF};
  auto loader = make<Loader>();
  listen(*loader);
  loader->loadBytes(bytes(testsupport::encodePng(2, 2, pixels)), make<system::LoaderContext>());
  // Nothing may be sent from within loadBytes itself, so a caller can still add listeners after
  // starting the load.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(loader->content(), nullptr);
  RunLoop::runFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"init", "complete"}));
  auto bitmap = refCast<Bitmap>(loader->content());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(loader->contentLoaderInfo()->content(), bitmap);
  EXPECT_EQ(bitmap->parent(), loader.get());
  EXPECT_EQ(loader->contentLoaderInfo()->width(), 2);
  const BitmapData& data = *bitmap->bitmapData();
  // Maps a row-major index to a position in the two-pixel-wide image: i = 1 is (1, 0) and i = 2 is
  // (0, 1). The half-transparent green must come back unchanged.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(data.getPixel32(i % 2, i / 2), pixels[i]) << i;
  EXPECT_TRUE(bitmap->getBounds(loader.get()).equals(geom::Rectangle(0, 0, 2, 2)));
}

TEST_F(LoaderTest, BadBytesEndInAnIoError) {
  testsupport::Bytes jpeg = testsupport::encodeJpeg(16, 16, std::vector<uint32_t>(256, 0xFF808080));
  struct Row {
    const char* name;
    testsupport::Bytes data;
    const char* message;
  } rows[] = {
      {"empty", {}, "ioError 2124: Cannot decode the image: Image data is empty"},
      {"text",
       {'<', 'x', 'm', 'l', '>'},
       "ioError 2124: Cannot decode the image: Image data is not a PNG, JPEG or GIF image"},
      {"cut JPEG", testsupport::Bytes(jpeg.begin(), jpeg.begin() + 40),
       "ioError 2124: Cannot decode the image: JPEG data is invalid"},
      {"too wide for a bitmap", testsupport::encodePng(8192, 1, std::vector<uint32_t>(8192, 0)),
       "ioError 2124: Cannot decode the image: PNG image of 8192x1 pixels exceeds the size limit"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The log belongs to the fixture and is shared by the rows, so the previous row's error has to
    // go before the count below means anything.
    log.clear();
    auto loader = make<Loader>();
    listen(*loader);
    loader->loadBytes(bytes(r.data));
    RunLoop::runFrame();
    // Exactly one entry: a failed load sends neither init nor complete. The assertion also guards
    // the access to log[0].
    ASSERT_EQ(log.size(), 1u);
    // rfind with position 0 matches only at the start, so a row gives the beginning of the message
    // and the decoder may add detail after it.
    EXPECT_EQ(log[0].rfind(r.message, 0), 0u) << log[0];
    EXPECT_EQ(loader->content(), nullptr);
  }
  auto loader = make<Loader>();
  // A null argument is a caller's mistake and throws at once, whereas bytes that cannot be decoded
  // are reported later by an event.
  EXPECT_THROW(loader->loadBytes(nullptr), TypeError);
}

TEST_F(LoaderTest, AbandonedAndReplacedLoads) {
  auto png = testsupport::encodePng(1, 1, {0xFF000000});
  // Three pixels wide against one, so the width alone tells which of the two loads supplied the
  // content.
  auto wide = testsupport::encodePng(3, 1, std::vector<uint32_t>(3, 0xFFFFFFFF));
  auto loader = make<Loader>();
  listen(*loader);
  loader->loadBytes(bytes(png));
  loader->close();
  // Closing before the first frame silences the load completely; the second frame would reveal an
  // event that was merely late.
  RunLoop::runFrames(2);
  EXPECT_TRUE(log.empty());

  loader->loadBytes(bytes(png));
  loader->loadBytes(bytes(wide));  // the first is abandoned
  RunLoop::runFrames(2);
  // One pair of events for two calls of loadBytes: the replaced load reports neither success nor
  // failure.
  EXPECT_EQ(log, (std::vector<std::string>{"init", "complete"}));
  EXPECT_EQ(loader->contentLoaderInfo()->width(), 3);
  loader->unload();
  EXPECT_EQ(loader->content(), nullptr);
  EXPECT_EQ(loader->numChildren(), 0);

  // A loader nobody else holds lives until its load has ended.
  log.clear();
  Weak<Loader> weak;
  {
    auto temporary = make<Loader>();
    listen(*temporary);
    temporary->loadBytes(bytes(png));
    // The weak reference does not count as an owner. After this block only the pending load can
    // keep the loader alive, and once the frame has delivered the events it must let go, or every
    // finished load would leak.
    weak = Weak<Loader>(temporary);
  }
  EXPECT_FALSE(weak.expired());
  RunLoop::runFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"init", "complete"}));
  EXPECT_TRUE(weak.expired());
}

// Without kept results the decoding runs on workers: the loads still end in the next frame, in
// the order they were started, with the same pixels and errors, and an abandoned one says nothing.
TEST_F(LoaderTest, DecodingOnWorkersEndsInTheSameFrameAndOrder) {
  utils::setDecodeMemo(false);
  // The memo setting is global, so the destructor turns it on again however the test ends. Being
  // declared before the loaders, it is destroyed after them.
  struct Memo {
    ~Memo() { utils::setDecodeMemo(true); }
  } restore;
  const std::vector<uint32_t> pixels = {0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0000FF};
  std::vector<Ref<Loader>> loaders;
  // The first image has 4096 pixels and the others very few, so later inputs may well finish
  // decoding first. The expected log still follows the order of the calls.
  const testsupport::Bytes inputs[] = {
      testsupport::encodePng(64, 64, std::vector<uint32_t>(4096, 0xFF102030)),
      {'x'},
      testsupport::encodePng(2, 2, pixels),
      testsupport::encodePng(1, 1, {0xFF000000})};
  for (size_t i = 0; i < std::size(inputs); ++i) {
    auto loader = make<Loader>();
    LoaderInfo& info = *loader->contentLoaderInfo();
    // The index is captured by value because the listeners run in a later frame, when the loop
    // variable is gone.
    info.addEventListener(LoaderInfo::COMPLETE,
                          Function([this, i] { log.push_back("complete " + std::to_string(i)); }));
    info.addEventListener(events::IOErrorEvent::IO_ERROR,
                          Function([this, i] { log.push_back("ioError " + std::to_string(i)); }));
    loader->loadBytes(bytes(inputs[i]));
    loaders.push_back(loader);
  }
  // Closed after its decoding was requested but before the frame, so no "complete 3" may appear.
  loaders[3]->close();
  EXPECT_TRUE(log.empty());
  RunLoop::runFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"complete 0", "ioError 1", "complete 2"}));
  const BitmapData& data = *refCast<Bitmap>(loaders[2]->content())->bitmapData();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(data.getPixel32(i % 2, i / 2), pixels[i]) << i;
  // Two more frames give a straggling worker result the chance to show up; the count must stay at
  // three.
  RunLoop::runFrames(2);
  EXPECT_EQ(log.size(), 3u);
}

}  // namespace
}  // namespace host::display
