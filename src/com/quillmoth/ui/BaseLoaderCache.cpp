/*
 * Keeps a map from name to a manager, its share count and the loads waiting on it, all in one
 * function-local static shared by the static methods. A name's first use through getLoader,
 * takeShare, whenIdle or loadQueue makes its entry; the other methods only look names up. Loads
 * have to go through loadQueue, because its progress closure is what reaches loadEnded at ratio 1,
 * and loadEnded runs the waiting closures and does the clearing that giveShare put off while the
 * manager was busy.
 */
#include "com/quillmoth/ui/BaseLoaderCache.h"

#include <map>
#include <vector>

#include "tovan/engine/EngConstant.h"

namespace com::quillmoth::ui {

using tovan::engine::sym::SymAssetManager;

namespace {

struct Cached {
  host::Ref<SymAssetManager> manager;
  int shares = 0;
  std::vector<host::Function> waiting;  // loads to start when the running one ends
};

// Built on the first call, so its use does not depend on the order in which statics are
// initialised. A std::map keeps references to its entries valid while others are inserted; only
// erasing an entry, or clearing the map, ends them.
std::map<std::string, Cached, std::less<>>& loadCache() {
  static std::map<std::string, Cached, std::less<>> sCache;
  return sCache;
}

Cached& entry(const std::string& symName) {
  // operator[] inserts an entry with a null manager and no shares when the name is new, so the
  // null test below runs the set-up once per entry.
  Cached& cached = loadCache()[symName];
  if (!cached.manager) {
    cached.manager = host::make<SymAssetManager>(tovan::engine::EngConstant::scale,
                                                 tovan::engine::EngConstant::useMipMaps);
    cached.manager->setVerbose(true);
  }
  return cached;
}

// A load on the manager of `symName` reported 1: the loads that waited start, and a manager
// whose views all went while it loaded is emptied.
void loadEnded(const std::string& symName, const host::Ref<SymAssetManager>& manager) {
  auto it = loadCache().find(symName);
  // The name may have been disposed, or disposed and cached again with a new manager, while this
  // load ran. Comparing managers keeps an old load's end away from the new entry's waiting list.
  if (it == loadCache().end() || it->second.manager != manager) return;
  // Moved out before any closure runs, since a closure may call whenIdle for the same name and
  // push onto the very vector being walked.
  std::vector<host::Function> waiting = std::move(it->second.waiting);
  it->second.waiting.clear();
  for (const host::Function& then : waiting) then.call({});
  // Looked up afresh because a closure may have erased the entry, which would leave the iterator
  // dangling. If a closure started another load, isLoading holds the clearing back until that one
  // ends.
  it = loadCache().find(symName);
  if (it != loadCache().end() && it->second.manager == manager && it->second.shares == 0 &&
      !manager->isLoading()) {
    manager->clearAll();
  }
}

}  // namespace

size_t BaseLoaderCache::packageCount() {
  size_t count = 0;
  for (const auto& [name, cached] : loadCache()) count += cached.manager->symNames().size();
  return count;
}

host::Ref<SymAssetManager> BaseLoaderCache::getLoader(const std::string& symName, bool) {
  return entry(symName).manager;
}

void BaseLoaderCache::disposeSYMassetManager(const std::string& symName) {
  auto it = loadCache().find(symName);
  if (it == loadCache().end()) return;
  // This reference keeps the manager alive once its entry is erased, so it can still be cleared.
  host::Ref<SymAssetManager> manager = it->second.manager;
  loadCache().erase(it);
  manager->clearAll();
}

void BaseLoaderCache::takeShare(const std::string& symName) { ++entry(symName).shares; }

void BaseLoaderCache::giveShare(const std::string& symName) {
  auto it = loadCache().find(symName);
  // Giving back a share that is not counted does nothing, so the count cannot go below zero.
  if (it == loadCache().end() || it->second.shares == 0) return;
  // With two views, the count goes from 2 to 1 and returns here; the second give-back brings it to
  // 0 and goes on to the clearing. The entry stays cached, ready for the next view.
  if (--it->second.shares > 0) return;
  // Cleared now, or by the running load when it ends (it still adds what it loads).
  if (!it->second.manager->isLoading()) it->second.manager->clearAll();
}

int BaseLoaderCache::shares(const std::string& symName) {
  auto it = loadCache().find(symName);
  return it == loadCache().end() ? 0 : it->second.shares;
}

void BaseLoaderCache::whenIdle(const std::string& symName, const host::Function& then) {
  Cached& cached = entry(symName);
  if (cached.manager->isLoading()) {
    cached.waiting.push_back(then);
  } else {
    then.call({});
  }
}

void BaseLoaderCache::loadQueue(const std::string& symName, const host::Function& onProgress) {
  host::Ref<SymAssetManager> manager = entry(symName).manager;
  // Weak, so that the closure handed to the manager does not itself keep that manager alive.
  host::Weak<SymAssetManager> weak(manager);
  manager->loadQueue(host::Function([symName, weak, onProgress](double ratio) {
    if (ratio == 1) {
      if (host::Ref<SymAssetManager> m = weak.lock()) loadEnded(symName, m);
    }
    if (onProgress) onProgress.call({host::Value(ratio)});
  }));
}

void BaseLoaderCache::resetForTests() { loadCache().clear(); }

}  // namespace com::quillmoth::ui
