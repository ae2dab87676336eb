// One symbol-asset manager per package name for the whole run, so that a view opened twice
// reuses its manager. Static members only.
#pragma once

#include <string>

namespace com::quillmoth::ui {

class BaseLoaderCache {
 public:
  BaseLoaderCache() = delete;

  // Clears the manager cached under `symName` and forgets it; nothing when none is cached.
  static void disposeSYMassetManager(const std::string& symName);

  static void resetForTests();
};

}  // namespace com::quillmoth::ui
