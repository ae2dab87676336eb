/*
 * Turns a queue of named entries into symbol packages, one entry at a time. The enqueue calls fill
 * the queue, loadQueue freezes it and starts loadNext, and onEntryProgress, called back by the
 * entry's asset manager, builds the package and goes through entryComplete to loadNext again until
 * the queue is empty. _syms and _symNames hold the same names and must change together: the map
 * answers lookups by name, the list keeps the order in which the create calls search.
 */
#include "tovan/engine/sym/SymAssetManager.h"

#include <algorithm>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/Trace.h"
#include "tovan/engine/sym/display/SymButton.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymParticleSyetem.h"
#include "tovan/engine/sym/display/SymScale9Image.h"
#include "tovan/engine/sym/display/SymShapeImage.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace tovan::engine::sym {

namespace {
constexpr std::string_view kBusy = "正在加载中。请稍后再试";
}

// The shared manager gets the same scale and mipmap settings that loadNext later gives to each
// package's own manager.
SymAssetManager::SymAssetManager(double scaleFactor, bool useMipmaps)
    : _scaleFactor(scaleFactor),
      _useMipmaps(useMipmaps),
      _otherAssets(host::make<::engine::utils::AssetManager>(scaleFactor, useMipmaps)) {}

SymAssetManager::~SymAssetManager() = default;

const host::ClassInfo& SymAssetManager::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.sym::SymAssetManager",
                                    &Object::staticClassInfo());
  return info;
}
const host::ClassInfo& SymAssetManager::classInfo() const { return staticClassInfo(); }

void SymAssetManager::log(std::string_view message) const {
  if (_verbose) host::traceLine("SymAssetManager:" + std::string(message));
}

// --- Queueing ----------------------------------------------------------------------------------

void SymAssetManager::enqueue(std::string_view name, const host::Ref<host::Array>& resource,
                              int fps) {
  // The queue must not grow during a load, because progress is worked out from its remaining
  // length against the _total taken at the start.
  if (_isLoading) {
    log(kBusy);
  } else if (_syms.count(name)) {
    log("Sym已经存在");
  } else if (std::find(_loadQueueNames.begin(), _loadQueueNames.end(), name) ==
             _loadQueueNames.end()) {
    _loadQueueNames.emplace_back(name);
    std::vector<host::Value> raw;
    // The items are copied out, so later changes to the caller's list do not reach the queue. A
    // null resource queues an entry with nothing to load.
    if (resource) raw = resource->items();
    _loadQueue.push_back(Entry{std::string(name), std::move(raw), fps});
  } else {
    log("加载队列中已经有：" + std::string(name) + ",跳过!");
  }
}

void SymAssetManager::enqueueWithArray(const host::Ref<host::Array>& syms) {
  if (_isLoading) {
    log(kBusy);
    return;
  }
  if (!syms) return;
  for (const host::Value& item : syms->items()) {
    auto e = item.as<host::Array>();
    if (!e) continue;
    // The rate is read only from a list of exactly three items; [name, resource] gets 24. Items
    // that are not lists were passed over above, and duplicates are turned away by enqueue.
    enqueue(e->at(0).toString(), e->at(1).as<host::Array>(),
            e->length() == 3 ? e->at(2).toInt32() : 24);
  }
}

void SymAssetManager::enqueueOtherAssets(std::span<const host::Value> rawAssets) {
  if (_isLoading) {
    log(kBusy);
    return;
  }
  // Repeated calls add up here until loadQueue folds them into a single entry.
  _otherQueue.insert(_otherQueue.end(), rawAssets.begin(), rawAssets.end());
}

// Runs before _isLoading is set, since enqueue would otherwise refuse the entry. Being queued at
// that moment puts it behind the packages queued so far.
void SymAssetManager::parseOtherAssets() {
  if (!_otherQueue.empty()) {
    enqueue(______otherAssetsTag, host::make<host::Array>(_otherQueue), 24);
  }
  _otherQueue.clear();
}

// --- Loading -----------------------------------------------------------------------------------

void SymAssetManager::loadQueue(const host::Function& onProgress) {
  if (_isLoading) {
    log(kBusy);
    return;
  }
  parseOtherAssets();
  // The names only guard against queueing a name twice before a load, so the next round starts
  // with none.
  _loadQueueNames.clear();
  _total = _loadQueue.size();
  _done = 0;
  if (_total == 0) {
    log("没有需要加载的Sym");
    onProgress.call({host::Value(1.0)});
    return;
  }
  // Each entry counts for an equal share of the ratio, whatever its size: with 4 entries the step
  // is 0.25.
  _step = 1.0 / static_cast<double>(_total);
  _onProgress = onProgress;
  _isLoading = true;
  // Holds the manager for the length of the call, in case a callback drops the last outside
  // reference.
  host::Ref<SymAssetManager> self(this);
  loadNext();
}

// Starts the first entry still needed, or ends the load when there is none. It is reached both
// from loadQueue and from entryComplete.
void SymAssetManager::loadNext() {
  // Entries whose package was loaded meanwhile are passed over.
  while (!_loadQueue.empty() && _syms.count(_loadQueue.front().name)) {
    _loadQueue.erase(_loadQueue.begin());
  }
  if (_loadQueue.empty()) {
    _done = 1;
    // The loading state is cleared and the callback moved out before the final call, so the
    // callback may queue and start another load without having its new state overwritten here.
    _isLoading = false;
    _currentAssets = nullptr;
    host::Function onProgress = std::move(_onProgress);
    _onProgress = {};
    onProgress.call({host::Value(1.0)});
    return;
  }
  _current = std::move(_loadQueue.front());
  _loadQueue.erase(_loadQueue.begin());
  // The tag entry loads into the shared manager; a package gets a fresh one, which is then handed
  // to its Sym.
  _currentAssets = _current.name == ______otherAssetsTag
                       ? _otherAssets
                       : host::make<::engine::utils::AssetManager>(_scaleFactor, _useMipmaps);
  _currentAssets->setVerbose(_verbose);
  for (const host::Value& raw : _current.resource) _currentAssets->enqueue(raw);
  // Stays the last step: completion comes back through onEntryProgress and loadNext, which replace
  // _current and _currentAssets.
  _currentAssets->loadQueue(host::Function(this, &SymAssetManager::onEntryProgress));
}

void SymAssetManager::onEntryProgress(double ratio) {
  host::Ref<SymAssetManager> self(this);
  if (ratio != 1) {
    // Scales the entry's own ratio into its share of the whole. With 4 entries and two finished,
    // _done is 0.5, so a ratio of 0.5 reports 0.5 + 0.25 * 0.5 = 0.625.
    _onProgress.call({host::Value(_done + _step * ratio)});
    return;
  }
  // Other assets need no package built from them; they simply stay in the shared manager.
  if (_current.name != ______otherAssetsTag) {
    try {
      auto sym = host::make<Sym>(_currentAssets->getByteArray(_current.name), _currentAssets,
                                 _current.fps);
      addSym(_current.name, sym);
    } catch (const host::Error& e) {
      // The package is left out; the queue goes on.
      host::traceLine("SymAssetManager: " + _current.name + " not loaded: " + e.message());
    }
  }
  // Reached after a failed package too, so one bad entry cannot stall the queue.
  entryComplete();
}

// Moves the overall ratio to the boundary between entries and starts the next one. Entries whose
// name is already loaded are dropped first, so they count as finished.
void SymAssetManager::entryComplete() {
  while (!_loadQueue.empty() && _syms.count(_loadQueue.front().name)) {
    _loadQueue.erase(_loadQueue.begin());
  }
  // The current entry has already left the queue, so the remaining length tells the share done:
  // with 4 queued and 3 left, 1 - 3/4 = 0.25. An empty queue gives exactly 1.0, which the
  // comparison below relies on.
  _done = _loadQueue.empty()
              ? 1.0
              : 1.0 - static_cast<double>(_loadQueue.size()) / static_cast<double>(_total);
  if (_done != 1) {
    // Copied first, so the value reported is the one at this boundary even if loadNext moves
    // _done.
    const double done = _done;
    loadNext();
    _onProgress.call({host::Value(done)});
  } else {
    loadNext();  // nothing left: ends the load with 1
  }
}

// --- Packages ----------------------------------------------------------------------------------

host::Ref<Sym> SymAssetManager::getSym(std::string_view name) const {
  auto it = _syms.find(name);
  return it == _syms.end() ? nullptr : it->second;
}

// The first package under a name wins; a second one is refused and false returned. A null package
// is accepted, which is why the walks over the packages test for null.
bool SymAssetManager::addSym(std::string_view name, const host::Ref<Sym>& sym) {
  if (_syms.count(name)) {
    log("Sym已经存在");
    return false;
  }
  log("添加Sym:" + std::string(name));
  _syms.emplace(std::string(name), sym);
  _symNames.emplace_back(name);
  return true;
}

void SymAssetManager::removeSym(std::string_view name, bool dispose) {
  auto it = _syms.find(name);
  if (it == _syms.end()) return;
  log("移除Sym:" + std::string(name) + "  dispose:" + (dispose ? "true" : "false"));
  // Keeps the package alive past the erase of its map entry. Without dispose, it lives on for
  // whoever else holds it.
  host::Ref<Sym> sym = it->second;
  if (dispose && sym) sym->dispose(true);
  _syms.erase(it);
  // The find result needs no end check, because a name in _syms is also in _symNames.
  _symNames.erase(std::find(_symNames.begin(), _symNames.end(), name));
}

void SymAssetManager::clearSym() {
  for (auto& [name, sym] : _syms) {
    if (sym) sym->dispose(true);
  }
  _syms.clear();
  _symNames.clear();
}

// Also empties the shared manager, which itself stays in place for later loads. Queued entries are
// not touched.
void SymAssetManager::clearAll() {
  clearSym();
  _otherAssets->purge();
  _otherAssets->clearRuntimeLoadTexture();
}

// --- Shortcuts ---------------------------------------------------------------------------------

template <class F>
auto SymAssetManager::firstHaving(F&& has) const -> host::Ref<Sym> {
  // Walks in the order the packages were added, not in the map's alphabetical order, so when two
  // packages hold the same symbol the earlier one builds it.
  for (const std::string& name : _symNames) {
    const host::Ref<Sym>& sym = _syms.find(name)->second;
    try {
      if (sym && has(*sym)) return sym;
    } catch (const host::Error&) {
      // A package without that kind table has no such symbol.
    }
  }
  return nullptr;
}

// Like the other create calls, finds the package first and builds afterwards. Only the search
// swallows errors; one thrown while building reaches the caller.
host::Ref<display::SymSprite> SymAssetManager::createSprite(std::string_view name) {
  auto sym = firstHaving([name](const Sym& s) { return s.hasSprite(name); });
  return sym ? sym->createSprite(name) : nullptr;
}
host::Ref<display::SymMovieClip> SymAssetManager::createMovieClip(std::string_view name) {
  auto sym = firstHaving([name](const Sym& s) { return s.hasMovieClip(name); });
  return sym ? sym->createMovieClip(name) : nullptr;
}
host::Ref<display::SymImage> SymAssetManager::createImage(std::string_view name) {
  auto sym = firstHaving([name](const Sym& s) { return s.hasImage(name); });
  return sym ? sym->createImage(name) : nullptr;
}
host::Ref<display::SymButton> SymAssetManager::createButton(std::string_view name) {
  auto sym = firstHaving([name](const Sym& s) { return s.hasButton(name); });
  return sym ? sym->createButton(name) : nullptr;
}
host::Ref<display::SymScale9Image> SymAssetManager::createS9Image(std::string_view name) {
  auto sym = firstHaving([name](const Sym& s) { return s.hasS9Image(name); });
  return sym ? sym->createS9Image(name) : nullptr;
}
host::Ref<display::SymShapeImage> SymAssetManager::createShapeImage(std::string_view name) {
  auto sym = firstHaving([name](const Sym& s) { return s.hasShapeImage(name); });
  return sym ? sym->createShapeImage(name) : nullptr;
}
// Returns a Value rather than a Ref, so a missing symbol gives a null Value.
host::Value SymAssetManager::createComponent(std::string_view name) {
  auto sym = firstHaving([name](const Sym& s) { return s.hasComponent(name); });
  return sym ? sym->createComponent(name) : host::Value(nullptr);
}
host::Ref<display::SymParticleSyetem> SymAssetManager::createParticle(std::string_view name) {
  auto sym = firstHaving([name](const Sym& s) { return s.hasParticle(name); });
  return sym ? sym->createParticle(name) : nullptr;
}

}  // namespace tovan::engine::sym
