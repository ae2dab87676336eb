// Loads symbol packages by name, one after another, each from its folder into an engine
// asset manager of its own, builds one package per folder from its data file and keeps it;
// reports one progress ratio over the whole queue. Beside the packages it keeps one shared
// asset manager for the other assets (plain textures and files of no package), loaded last.
//
// A package whose data file is missing or broken is left out with a trace line
// "SymAssetManager: <name> …" (written whether or not `verbose` is on); loading goes on and
// still ends with progress 1.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/utils/AssetManager.h"
#include "host/core/Array.h"
#include "host/core/Function.h"
#include "tovan/engine/sym/Sym.h"

namespace tovan::engine::sym {

class SymAssetManager : public host::Object {
 public:
  static constexpr const char* ______otherAssetsTag = "______otherAssetsTag";

  explicit SymAssetManager(double scaleFactor = 1, bool useMipmaps = false);
  ~SymAssetManager() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Queues one package: its name, the raw assets to load (folders, files, URLs) and its rate.
  virtual void enqueue(std::string_view name, const host::Ref<host::Array>& resource, int fps = 24);
  // Each entry a list [name, resource] or [name, resource, fps].
  virtual void enqueueWithArray(const host::Ref<host::Array>& syms);
  virtual void enqueueOtherAssets(std::span<const host::Value> rawAssets);
  // Loads everything queued; onProgress gets ratios 0 … 1, and 1 exactly once.
  virtual void loadQueue(const host::Function& onProgress);

  virtual host::Ref<Sym> getSym(std::string_view name) const;
  virtual bool addSym(std::string_view name, const host::Ref<Sym>& sym);
  virtual void removeSym(std::string_view name, bool dispose = false);
  virtual void clearSym();
  virtual void clearAll();
  virtual std::vector<std::string> symNames() const { return _symNames; }

  // The first loaded package holding the symbol builds it; null when none does.
  virtual host::Ref<display::SymSprite> createSprite(std::string_view name);
  virtual host::Ref<display::SymMovieClip> createMovieClip(std::string_view name);
  virtual host::Ref<display::SymImage> createImage(std::string_view name);
  virtual host::Ref<display::SymButton> createButton(std::string_view name);
  virtual host::Ref<display::SymScale9Image> createS9Image(std::string_view name);
  virtual host::Ref<display::SymShapeImage> createShapeImage(std::string_view name);
  virtual host::Value createComponent(std::string_view name);
  virtual host::Ref<display::SymParticleSyetem> createParticle(std::string_view name);

  const host::Ref<::engine::utils::AssetManager>& otherAssets() const { return _otherAssets; }
  bool verbose() const { return _verbose; }
  void setVerbose(bool value) { _verbose = value; }
  bool isLoading() const { return _isLoading; }

 protected:
  virtual void parseOtherAssets();
  // "SymAssetManager:" + message, while verbose.
  virtual void log(std::string_view message) const;

 private:
  struct Entry {
    std::string name;
    std::vector<host::Value> resource;
    int fps;
  };
  void loadNext();
  void onEntryProgress(double ratio);
  void entryComplete();
  template <class F>
  auto firstHaving(F&& has) const -> host::Ref<Sym>;

  bool _verbose = false;
  std::vector<Entry> _loadQueue;
  std::vector<std::string> _loadQueueNames;
  bool _isLoading = false;
  std::map<std::string, host::Ref<Sym>, std::less<>> _syms;
  std::vector<std::string> _symNames;
  double _scaleFactor;
  bool _useMipmaps;
  host::Ref<::engine::utils::AssetManager> _otherAssets;
  std::vector<host::Value> _otherQueue;

  // The load in progress.
  host::Function _onProgress;
  Entry _current;
  host::Ref<::engine::utils::AssetManager> _currentAssets;
  size_t _total = 0;
  double _done = 0;
  double _step = 0;
};

}  // namespace tovan::engine::sym
