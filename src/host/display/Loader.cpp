#include "host/display/Loader.h"

#include <future>
#include <memory>
#include <system_error>
#include <thread>

#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "host/display/LoaderDecoding.h"
#include "host/events/ErrorEvent.h"
#include "host/events/Event.h"
#include "host/net/FileSource.h"
#include "host/net/URLRequest.h"
#include "host/runtime/RunLoop.h"
#include "host/utils/DecodeMemo.h"

namespace host::display {
namespace {
const ImageLimits kLimits{BitmapData::kMaxSide, BitmapData::kMaxPixels};
}  // namespace

const ClassInfo& LoaderInfo::staticClassInfo() {
  static const ClassInfo info("host.display::LoaderInfo",
                              &events::EventDispatcher::staticClassInfo());
  return info;
}

const ClassInfo& LoaderInfo::classInfo() const { return staticClassInfo(); }

Ref<DisplayObject> LoaderInfo::content() const {
  Loader* loader = mLoader.get();
  return loader != nullptr ? loader->content() : nullptr;
}

Loader::Loader() : mContentLoaderInfo(make<LoaderInfo>(this)) {}

Loader::~Loader() {
  if (mPending != 0) runtime::RunLoop::cancel(mPending);
}

const ClassInfo& Loader::staticClassInfo() {
  static const ClassInfo info("host.display::Loader", &DisplayObjectContainer::staticClassInfo());
  return info;
}

const ClassInfo& Loader::classInfo() const { return staticClassInfo(); }

void Loader::loadBytes(const Ref<utils::ByteArray>& bytes, const Ref<system::LoaderContext>&) {
  const utils::ByteArray& source = *notNull(bytes);
  close();
  std::vector<uint8_t> copy(source.bytes().begin(), source.bytes().end());
  const auto size = static_cast<uint32_t>(copy.size());
  mContentLoaderInfo->setProgress(0, size);
  // Decoding starts at once on a worker of its own and is taken up in the frame the load ends
  // in, as before: what the frame between did and what the events say are the same, only the
  // wait is shorter. A process that keeps decoded results decodes where it always did, as the
  // kept results are not shared between threads.
  if (utils::decodeMemoOn()) {
    mPending = runtime::RunLoop::schedule(runtime::RunLoop::now(),
                                          [self = Ref<Loader>(this), copy = std::move(copy), size] {
                                            self->finish(size, decodeImage(copy, kLimits));
                                          });
    return;
  }
  auto task = std::make_shared<std::packaged_task<DecodedImage()>>(
      [copy = std::move(copy)] { return decodeImageUnkept(copy, kLimits); });
  auto decoded = std::make_shared<std::future<DecodedImage>>(task->get_future());
  try {
    std::thread([task] { (*task)(); }).detach();
  } catch (const std::system_error&) {
    (*task)();  // no thread to be had: decoded here and now
  }
  // The queue holds the loader until the load has ended; an abandoned decode just ends unread.
  mPending = runtime::RunLoop::schedule(
      runtime::RunLoop::now(),
      [self = Ref<Loader>(this), decoded, size] { self->finish(size, decoded->get()); });
}

void Loader::load(const Ref<net::URLRequest>& request, const Ref<system::LoaderContext>&) {
  std::string url = notNull(request)->url();
  close();
  mContentLoaderInfo->setProgress(0, 0);
  mPending = runtime::RunLoop::schedule(runtime::RunLoop::now(), [self = Ref<Loader>(this), url] {
    const net::FileSource source = net::FileSource::read(url);
    if (source.outcome != net::FileSource::Outcome::Read) {
      self->mPending = 0;
      Ref<LoaderInfo> info = self->mContentLoaderInfo;
      info->dispatchEvent(source.errorEvent);
      return;
    }
    self->finish(static_cast<uint32_t>(source.bytes.size()), decodeImage(source.bytes, kLimits));
  });
}

void Loader::finish(uint32_t size, DecodedImage image) {
  mPending = 0;
  Ref<LoaderInfo> info = mContentLoaderInfo;
  info->setProgress(size, size);
  if (!image.ok()) {
    info->dispatchEvent(
        make<events::IOErrorEvent>(std::string(events::IOErrorEvent::IO_ERROR), false, false,
                                   "Cannot decode the image: " + image.error, kDecodeErrorId));
    return;
  }
  auto bitmapData = make<BitmapData>(image.width, image.height, std::move(image.argb));
  unload();
  mContent = make<Bitmap>(bitmapData);
  addChild(mContent);
  info->setSize(image.width, image.height);
  info->dispatchEvent(make<events::Event>(std::string(LoaderInfo::INIT)));
  info->dispatchEvent(make<events::Event>(std::string(LoaderInfo::COMPLETE)));
}

void Loader::close() {
  if (mPending != 0) runtime::RunLoop::cancel(mPending);
  mPending = 0;
}

void Loader::unload() {
  close();
  if (mContent) {
    if (mContent->parent() == this) removeChild(mContent);
    mContent = nullptr;
  }
}

}  // namespace host::display
