// Turns the ZIP archive of an animation library, given as bytes or as the URL
// of a file of the application folder, into a ready Library delivered through
// a future. Each load is one task on an executor (a new single-task executor
// per load unless one is set); five signals follow its stages. A loader holds
// no state of its own loads, so one loader may run several.
//
// Archive: "library.json" (the molds), "version" (must read "2"), an optional
// "md5" (never read) and the atlases of "library.json" (".png" images, or
// ".ctf" compressed textures when its "textureFormat" is "ctf"). Any other
// entry is announced through `fileLoaded`.
#pragma once

#include <string>

#include "host/utils/ByteArray.h"
#include "reel/display/CreatorFactory.h"
#include "reel/executor/Executor.h"
#include "reel/executor/Future.h"
#include "signals/AbstractSignal.h"

namespace reel::display {

class LibraryLoader : public host::Object {
 public:
  static constexpr const char* LIBRARY_LOCATION = "library.json";
  static constexpr const char* MD5_LOCATION = "md5";
  static constexpr const char* VERSION_LOCATION = "version";
  static constexpr const char* VERSION = "2";

  LibraryLoader();
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The progress events of a URL read.
  const host::Ref<signals::Signal>& urlLoadProgressed() const { return mUrlLoadProgressed; }
  // Entries the loader does not use: a plain object {name, bytes}.
  const host::Ref<signals::Signal>& fileLoaded() const { return mFileLoaded; }
  // The LibraryMold, once "library.json" is read.
  const host::Ref<signals::Signal>& libraryMoldLoaded() const { return mLibraryMoldLoaded; }
  // Each ".ctf" entry as read: {name, bytes}.
  const host::Ref<signals::Signal>& ctfAtlasLoaded() const { return mCtfAtlasLoaded; }
  // Each decoded atlas image of the chosen group, before its texture is made:
  // {atlas (AtlasMold), image (LoadedImage)}.
  const host::Ref<signals::Signal>& pngAtlasLoaded() const { return mPngAtlasLoaded; }

  LibraryLoader& setExecutor(const host::Ref<executor::Executor>& executor);
  // A factor not above 0 (NaN too) means the engine's content scale factor.
  LibraryLoader& setScaleFactor(double scaleFactor);
  double scaleFactor() const { return mScaleFactor; }
  LibraryLoader& setGenerateMipMaps(bool generateMipMaps);
  bool generateMipMaps() const { return mGenerateMipMaps; }
  LibraryLoader& setCreatorFactory(const host::Ref<CreatorFactory>& factory);
  // A CreatorFactoryImpl is made on first read when none was set.
  const host::Ref<CreatorFactory>& creatorFactory();

  // The future succeeds with the Library or fails with the first error: an
  // error value (ThrownError) or the ZIP reader's error event. A shut-down
  // executor throws at once.
  host::Ref<executor::Future> loadBytes(const host::Ref<host::utils::ByteArray>& bytes);
  host::Ref<executor::Future> loadURL(const std::string& url);

  // A new loader with these settings, then its loadBytes / loadURL.
  static host::Ref<executor::Future> currentLoadBytes(
      const host::Ref<host::utils::ByteArray>& bytes,
      const host::Ref<executor::Executor>& executor = nullptr, double scaleFactor = -1);
  static host::Ref<executor::Future> currentLoadURL(
      const std::string& url, const host::Ref<executor::Executor>& executor = nullptr,
      double scaleFactor = -1);

 private:
  host::Ref<executor::Future> start(const host::Value& toLoad);

  host::Ref<signals::Signal> mUrlLoadProgressed;
  host::Ref<signals::Signal> mFileLoaded;
  host::Ref<signals::Signal> mLibraryMoldLoaded;
  host::Ref<signals::Signal> mCtfAtlasLoaded;
  host::Ref<signals::Signal> mPngAtlasLoaded;
  host::Ref<executor::Executor> mExecutor;
  double mScaleFactor = -1;
  bool mGenerateMipMaps = false;
  host::Ref<CreatorFactory> mCreatorFactory;
};

}  // namespace reel::display
