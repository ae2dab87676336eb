/*
 * Lays a small transaction layer over LSOManager. mDepth counts the open batches: at zero a put
 * goes straight to save(), above zero it gathers in mWaiting, which get() and has() consult before
 * the store. The commit that brings mDepth back to zero hands the whole list to save() and then to
 * the run trace.
 */
#include "com/quillmoth/manager/PlayerStore.h"

#include "com/quillmoth/components/utils/HashMap.h"
#include "com/quillmoth/utils/RunTrace.h"
#include "tovan/util/LSOManager.h"

namespace com::quillmoth::manager {

using components::utils::HashMap;
using tovan::util::LSOManager;

host::Value PlayerStore::get(const std::string& key) const {
  for (auto it = mWaiting.rbegin(); it != mWaiting.rend(); ++it) {
    if (it->first == key) return it->second;
  }
  return LSOManager::get(key);
}

bool PlayerStore::has(const std::string& key) const {
  for (const auto& entry : mWaiting) {
    if (entry.first == key) return true;
  }
  return LSOManager::has(key);
}

void PlayerStore::put(const std::string& key, const host::Value& value) {
  host::Value stored = value;
  if (value.as<HashMap>()) stored = host::Value(HashMap::changeToHashMap(value, true));
  if (mDepth == 0) {
    const std::vector<std::pair<std::string, host::Value>> entries{{key, stored}};
    save(entries);
    utils::RunTrace::commit("put", entries);
    return;
  }
  // Overwriting in place keeps one entry per key, holding the last value put, at the position of
  // its first put.
  for (auto& entry : mWaiting) {
    if (entry.first == key) {
      entry.second = stored;
      return;
    }
  }
  mWaiting.emplace_back(key, stored);
}

void PlayerStore::save(const std::vector<std::pair<std::string, host::Value>>& entries) {
  LSOManager::putAll(entries);
}

PlayerStore::Batch::Batch(PlayerStore& store, std::string operation) : mStore(store) {
  if (mStore.mDepth++ == 0) mStore.mOperation = std::move(operation);
}

// After commit() the depth is already lowered, so mDone stops a second decrement. A nested batch
// that ends uncommitted only lowers the depth: its puts stay in mWaiting and are saved if the
// outer batch commits.
PlayerStore::Batch::~Batch() {
  if (mDone) return;
  if (--mStore.mDepth == 0) mStore.mWaiting.clear();
}

void PlayerStore::Batch::commit() {
  if (mDone) return;
  mDone = true;
  if (--mStore.mDepth > 0) return;
  // The list is taken out before save() runs, so an error thrown there leaves nothing waiting for
  // the next operation.
  auto entries = std::move(mStore.mWaiting);
  mStore.mWaiting.clear();
  if (entries.empty()) return;
  mStore.save(entries);
  utils::RunTrace::commit(mStore.mOperation, entries);
}

}  // namespace com::quillmoth::manager
