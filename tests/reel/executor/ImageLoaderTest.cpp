/*
 * Runs image loads from bytes, a class and files against a virtual clock, and checks what their
 * futures end with. A load returns a pending future, and stepping the clock lets it finish. A
 * success carries a LoadedImage, undecodable data or a missing file carries the error event
 * itself, and an error thrown while the task starts carries a ThrownError. Loads can share an
 * executor passed by the test, whose limit and signals then apply to them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/events/ErrorEvent.h"
#include "host/filesystem/ApplicationFolder.h"
#include "reel/executor/Executor.h"
#include "reel/executor/ThrownError.h"
#include "reel/executor/load/ImageLoader.h"
#include "reel/executor/load/LoadedImage.h"
#include "support/ImageEncoding.h"
#include "support/TempFolder.h"
#include "support/VirtualClock.h"

namespace {

using host::Function;
using host::Ref;
using host::Value;
using host::utils::ByteArray;
using reel::executor::Executor;
using reel::executor::Future;
using reel::executor::load::BaseLoader;
using reel::executor::load::ImageLoader;
using reel::executor::load::LoadedImage;

// Builds a PNG of one colour; the tests tell images apart by their size alone.
Ref<ByteArray> makePng(int w, int h) {
  const auto bytes = testsupport::encodePng(w, h, std::vector<uint32_t>(w * h, 0xFF336699));
  return host::make<ByteArray>(std::span<const uint8_t>(bytes));
}

// An embedded asset that is not a byte buffer.
class NotBytes : public host::Object {
 public:
  // The last argument is a factory, so an instance can be made from the class information.
  // Creation therefore works, and the load fails on the kind of object it gets.
  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info("reeltest::NotBytes", &host::Object::staticClassInfo(),
                                      host::ClassKind::Sealed, nullptr,
                                      [] { return Ref<host::Object>(host::make<NotBytes>()); });
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
};

TEST(ImageLoader, PngFromBytesSucceedsInALaterFrame) {
  testsupport::VirtualClock clock;
  auto loader = host::make<ImageLoader>();
  Ref<Future> f = loader->loadFromBytes(makePng(5, 3));
  EXPECT_FALSE(f->isComplete());
  // The bound keeps a load that never completes from hanging the test; the assertion after the
  // loop reports it.
  for (int i = 0; i < 5 && !f->isComplete(); ++i) clock.step();
  ASSERT_TRUE(f->isSuccessful());
  auto* image = dynamic_cast<LoadedImage*>(f->result().toObject().get());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->bitmapData()->width(), 5);
  EXPECT_EQ(image->bitmapData()->height(), 3);
  // Unloading drops the bitmap, so reading its data afterwards throws where the size checks above
  // still worked.
  image->unload();
  EXPECT_EQ(image->bitmap(), nullptr);
  EXPECT_THROW(image->bitmapData(), host::TypeError);
}

TEST(ImageLoader, GarbageFailsWithTheIoErrorEvent) {
  testsupport::VirtualClock clock;
  auto exec = host::make<Executor>(1);
  int failedSignals = 0;
  exec->failed()->connect(Function([&] { ++failedSignals; }));
  const std::vector<uint8_t> junk{1, 2, 3, 4, 5, 6, 7, 8};
  Ref<Future> f =
      host::make<ImageLoader>()->loadFromBytes(host::make<ByteArray>(std::span(junk)), exec);
  for (int i = 0; i < 5 && !f->isComplete(); ++i) clock.step();
  ASSERT_TRUE(f->isFailure());
  auto* event = dynamic_cast<host::events::IOErrorEvent*>(f->result().toObject().get());
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->type(), "ioError");
  // The failure of a load is also signalled by the executor it was given to, once.
  EXPECT_EQ(failedSignals, 1);
}

TEST(ImageLoader, LoadsOnALimitOfOneRunOneAfterTheOther) {
  testsupport::VirtualClock clock;
  auto exec = host::make<Executor>(1);
  auto loader = host::make<ImageLoader>();
  Ref<Future> a = loader->loadFromBytes(makePng(2, 2), exec);
  // Differing sizes are not looked at here; only the order of the two completions is.
  Ref<Future> b = loader->loadFromBytes(makePng(3, 3), exec);
  std::vector<int> order;
  a->succeeded()->connect(Function([&] { order.push_back(1); }));
  b->succeeded()->connect(Function([&] {
    // With a single place, the second load may not succeed before the first future is complete.
    EXPECT_TRUE(a->isComplete());
    order.push_back(2);
  }));
  for (int i = 0; i < 10 && !b->isComplete(); ++i) clock.step();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(ImageLoader, ClassWhoseInstancesAreNoBytesFailsWhenTheTaskStarts) {
  testsupport::VirtualClock clock;
  Ref<Future> f = host::make<ImageLoader>()->loadFromClass(NotBytes::staticClassInfo());
  // The class is not rejected by the call itself: the TypeError arises when the task starts, so it
  // reaches the caller through the future.
  EXPECT_FALSE(f->isComplete());
  clock.step();
  ASSERT_TRUE(f->isFailure());
  auto* e = dynamic_cast<reel::executor::ThrownError*>(f->result().toObject().get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->name(), "TypeError");
}

TEST(ImageLoader, FilesOfTheApplicationFolderByUrl) {
  testsupport::VirtualClock clock;
  testsupport::TempFolder folder;
  // The stream is a temporary that closes at the end of the statement, so the file is fully
  // written before a load reads it. Binary mode keeps the bytes unchanged on platforms that
  // translate line ends.
  const auto write = [&](const std::string& name, const ByteArray& bytes) {
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.length());
  };
  write("pic.png", *makePng(4, 2));
  write("junk.png", ByteArray(std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // The application folder is shared by the whole process, so the old path is kept and set again
  // at the end.
  const auto previous = host::filesystem::ApplicationFolder::path();
  host::filesystem::ApplicationFolder::setPath(folder.path());
  const struct {
    const char* url;
    const char* outcome;  // "4x2", an event type, or "pending"
  } cases[] = {
      {"pic.png", "4x2"},
      {"junk.png", "ioError"},
      {"missing.png", "ioError"},
      {"../outside.png", "pending"},
  };
  // Relative URLs are looked up in the application folder. A missing file gives the same event
  // type as a broken one, while a path that climbs out of the folder yields neither image nor
  // event within five steps.
  for (const auto& c : cases) {
    Ref<Future> f = host::make<ImageLoader>()->loadFromUrl(c.url);
    EXPECT_FALSE(f->isComplete());
    clock.step(5);
    // Stays in place when the result is neither an image nor an event; for "pic.png" the first
    // branch makes "4x2" from width and height.
    std::string outcome = "pending";
    if (auto* image = dynamic_cast<LoadedImage*>(f->result().toObject().get())) {
      outcome = std::to_string(image->bitmapData()->width()) + "x" +
                std::to_string(image->bitmapData()->height());
    } else if (auto* event = dynamic_cast<host::events::Event*>(f->result().toObject().get())) {
      outcome = event->type();
    }
    EXPECT_EQ(outcome, c.outcome) << c.url;
  }
  host::filesystem::ApplicationFolder::setPath(previous);
}

TEST(BaseLoader, ReportsFailuresOnly) {
  testsupport::VirtualClock clock;
  Ref<Future> f = host::make<BaseLoader>()->loadFromBytes(makePng(2, 2));
  clock.step(5);
  // The PNG is valid, yet the base loader leaves the future pending; ImageLoader succeeds with the
  // same kind of input.
  EXPECT_FALSE(f->isComplete());
}

}  // namespace
