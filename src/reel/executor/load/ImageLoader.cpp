/*
 * Completes image loads by wrapping the Loader in a LoadedImage, which looks up its content on
 * demand. BaseLoader's INIT listener calls handleSuccess, which passes the wrapper to the future's
 * success function. The wrapper's strong reference keeps the loader alive after the task has
 * ended.
 */
#include "reel/executor/load/ImageLoader.h"

#include "host/core/RuntimeErrors.h"
#include "reel/executor/load/LoadedImage.h"

namespace reel::executor::load {

using host::Ref;

const host::ClassInfo& ImageLoader::staticClassInfo() {
  static const host::ClassInfo info("reel.executor.load::ImageLoader",
                                    &BaseLoader::staticClassInfo());
  return info;
}
const host::ClassInfo& ImageLoader::classInfo() const { return staticClassInfo(); }

void ImageLoader::handleSuccess(const host::Function& onSuccess,
                                const Ref<host::display::Loader>& loader) {
  // Succeeds whatever the content turns out to be; its type is first tested in
  // LoadedImage::bitmap().
  onSuccess.call({host::Value(host::make<LoadedImage>(loader))});
}

LoadedImage::LoadedImage(Ref<host::display::Loader> loader) : mLoader(std::move(loader)) {}

const host::ClassInfo& LoadedImage::staticClassInfo() {
  static const host::ClassInfo info("reel.executor.load::LoadedImage",
                                    &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& LoadedImage::classInfo() const { return staticClassInfo(); }

Ref<host::display::Bitmap> LoadedImage::bitmap() const {
  // Read from the loader at each call and not cached, so the answer follows what the loader holds
  // at that moment.
  return Ref<host::display::Bitmap>(dynamic_cast<host::display::Bitmap*>(mLoader->content().get()));
}

Ref<host::display::BitmapData> LoadedImage::bitmapData() const {
  Ref<host::display::Bitmap> b = bitmap();
  if (!b) throw host::runtime_errors::nullReference();
  return b->bitmapData();
}

void LoadedImage::unload() {
  // A host::Error from close() is swallowed so that unload() below still runs.
  try {
    mLoader->close();
  } catch (const host::Error&) {
  }
  mLoader->unload();
}

}  // namespace reel::executor::load
