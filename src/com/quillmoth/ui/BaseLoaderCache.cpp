#include "com/quillmoth/ui/BaseLoaderCache.h"

namespace com::quillmoth::ui {

// No view loads a package through the cache yet, so there is nothing to release.
void BaseLoaderCache::disposeSYMassetManager(const std::string&) {}

void BaseLoaderCache::resetForTests() {}

}  // namespace com::quillmoth::ui
