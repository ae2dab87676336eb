// One symbol-asset manager per package name for the whole run, so that a view opened twice
// reuses its manager. Static members only.
//
// Views that load through a manager hold shares of it: the last share given back clears the
// manager (every package and extra asset it holds), at once or, while a load is still running
// on it, when that load ends. A caller that only borrows a manager with getLoader holds no
// share and never clears it.
#pragma once

#include <cstddef>
#include <string>

#include "host/core/Function.h"
#include "tovan/engine/sym/SymAssetManager.h"

namespace com::quillmoth::ui {

class BaseLoaderCache {
 public:
  BaseLoaderCache() = delete;

  // The manager cached under `symName`, made (with the scale factor and mip-map setting of the
  // engine's constants, logging on) and cached when there is none. `isMainPanel` has no effect.
  static host::Ref<tovan::engine::sym::SymAssetManager> getLoader(const std::string& symName,
                                                                  bool isMainPanel = false);
  // Clears the manager cached under `symName` and forgets it; nothing when none is cached.
  static void disposeSYMassetManager(const std::string& symName);

  // internal:
  static void takeShare(const std::string& symName);
  static void giveShare(const std::string& symName);
  static int shares(const std::string& symName);
  // Packages held by the cached managers now (for long-run checks).
  static size_t packageCount();
  // Runs `then` at once when no load is running on the manager cached under `symName`, else
  // when that load ends (before the load's own progress closure sees 1).
  static void whenIdle(const std::string& symName, const host::Function& then);
  // Starts the queue of the manager cached under `symName`; `onProgress` gets its ratios.
  static void loadQueue(const std::string& symName, const host::Function& onProgress);
  static void resetForTests();
};

}  // namespace com::quillmoth::ui
