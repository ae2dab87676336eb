// The work of one library load (internal to the package), run as one task:
// reads the archive entry by entry, checks it, makes the chosen texture
// group's atlas textures (images decoded one at a time on an executor of its
// own), one creator per symbol, and completes the future with the library.
//
// Ownership: the load keeps itself alive from the start of its task until its
// future completes; a failed load disposes the textures it made and drops the
// atlas bytes it holds.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/textures/Texture.h"
#include "reel/display/LibraryImpl.h"
#include "reel/display/LibraryLoader.h"
#include "reel/executor/FutureTask.h"
#include "reel/mold/LibraryMold.h"
#include "zipkit/zip/ZipReader.h"

namespace host::events {
class Event;
}

namespace reel::executor::load {
class ImageLoader;
}

namespace reel::display {

class Loader : public host::Object {
 public:
  static constexpr const char* PNG = ".png";
  static constexpr const char* CTF = ".ctf";

  // `toLoad`: the archive's bytes or its URL.
  Loader(host::Value toLoad, const host::Ref<LibraryLoader>& libLoader);
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The task: called by the executor with the task's future.
  void load(executor::FutureTask* future);

 private:
  void onProgress(host::events::Event* event);
  void onFileLoaded(host::events::Event* event);
  void onZipLoadingComplete(std::span<const host::Value> ignored);
  void onReaderError(host::events::Event* event);
  void loadAtlas(executor::load::ImageLoader* loader, const host::Ref<mold::AtlasMold>& atlas);
  void onAtlasDecoded(const host::Ref<mold::AtlasMold>& atlas,
                      const host::Ref<host::utils::ByteArray>& bytes, double scale,
                      const host::Value& image);
  void baseTextureLoaded(const host::Ref<engine::textures::Texture>& base,
                         const host::Ref<mold::AtlasMold>& atlas);
  void onPngLoadingComplete(std::span<const host::Value> ignored);
  void onPngLoadingFailed(const host::Value& error);
  // The future completed: a success hands everything over, a failure
  // releases what was made; either way the load lets itself go.
  void onCompleted();

  host::Value mToLoad;
  double mScaleFactor;
  host::Ref<LibraryLoader> mLibLoader;
  host::Ref<executor::FutureTask> mFuture;
  bool mVersionChecked = false;
  host::Ref<zipkit::zip::ZipReader> mZip;
  std::vector<std::pair<std::string, host::Function>> mZipListeners;
  host::Ref<mold::LibraryMold> mLib;
  std::vector<host::Ref<engine::textures::Texture>> mBaseTextures;
  LibraryImpl::Creators mCreators;
  std::map<std::string, host::Ref<host::utils::ByteArray>> mAtlasBytes;
  host::Ref<executor::Executor> mPngLoaders;
  // Set while the task runs, until the future completes.
  host::Ref<Loader> mSelf;
};

}  // namespace reel::display
