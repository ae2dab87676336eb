// Loads content from bytes: PNG, JPEG and GIF (its first frame) are decoded into bitmap data
// and shown by a Bitmap, the loader's `content`. The load ends in a later frame of the run
// loop: the loader's `contentLoaderInfo` dispatches "init" then "complete", or an IOErrorEvent
// "ioError" whose text names what is wrong (bytes that are no image of these formats, a broken
// file, or an image beyond the size of a bitmap). The run loop keeps a loader alive until its
// load has ended.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/display/Bitmap.h"
#include "host/display/DisplayObjectContainer.h"
#include "host/display/LoaderDecoding.h"
#include "host/events/EventDispatcher.h"
#include "host/system/LoaderContext.h"
#include "host/utils/ByteArray.h"

namespace host::net {
class URLRequest;
}

namespace host::display {

class Loader;

// The load's progress and events.
class LoaderInfo : public events::EventDispatcher {
 public:
  static constexpr std::string_view INIT = "init";
  static constexpr std::string_view COMPLETE = "complete";

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  Loader* loader() const { return mLoader.get(); }
  // The loaded Bitmap, null until "init".
  Ref<DisplayObject> content() const;
  uint32_t bytesLoaded() const { return mBytesLoaded; }
  uint32_t bytesTotal() const { return mBytesTotal; }
  // The image's size in pixels, 0 until "init".
  int width() const { return mWidth; }
  int height() const { return mHeight; }

  // internal:
  explicit LoaderInfo(Loader* loader) : mLoader(loader) {}
  void setProgress(uint32_t loaded, uint32_t total) { mBytesLoaded = loaded, mBytesTotal = total; }
  void setSize(int width, int height) { mWidth = width, mHeight = height; }

 private:
  Weak<Loader> mLoader;
  uint32_t mBytesLoaded = 0;
  uint32_t mBytesTotal = 0;
  int mWidth = 0;
  int mHeight = 0;
};

class Loader : public DisplayObjectContainer {
 public:
  // The error number of a load whose bytes do not decode.
  static constexpr int32_t kDecodeErrorId = 2124;

  Loader();
  ~Loader() override;

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // Starts decoding a copy of the bytes; a load still running is abandoned (its events never
  // come). Null bytes throw the null-reference error.
  void loadBytes(const Ref<utils::ByteArray>& bytes,
                 const Ref<system::LoaderContext>& context = nullptr);
  // Reads a file of the application folder, as a URL loader does, then decodes it as
  // loadBytes does, in a later frame. A file that is missing or unreadable ends the load with
  // "ioError", a location outside the folder with "securityError", both from the contentLoaderInfo;
  // a load still running is abandoned. A null request throws the null-reference error.
  void load(const Ref<net::URLRequest>& request,
            const Ref<system::LoaderContext>& context = nullptr);
  const Ref<LoaderInfo>& contentLoaderInfo() const { return mContentLoaderInfo; }
  // The loaded Bitmap, null until the load is complete.
  Ref<DisplayObject> content() const { return mContent; }
  // Abandons a running load.
  void close();
  // Abandons a running load and removes the content.
  void unload();

 private:
  void finish(uint32_t size, DecodedImage image);

  Ref<LoaderInfo> mContentLoaderInfo;
  Ref<DisplayObject> mContent;
  uint32_t mPending = 0;  // run-loop callback of the running load
};

}  // namespace host::display
