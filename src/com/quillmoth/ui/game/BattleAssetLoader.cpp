/*
 * Queues what a battle still needs on the shared "battle" loader and reports progress, beside thin
 * calls for the alert, the loading screen and XML lookup. loadBattle takes the cache share first,
 * then queues the effect package and the loose files not yet held, and only then starts the queue.
 */
#include "com/quillmoth/ui/game/BattleAssetLoader.h"

#include <string>
#include <vector>

#include "Assets.h"
#include "com/quillmoth/manager/AlertMgr.h"
#include "com/quillmoth/manager/LoadingMgr.h"
#include "com/quillmoth/ui/BaseLoaderCache.h"
#include "engine/textures/Texture.h"
#include "engine/utils/AssetManager.h"
#include "host/core/Array.h"
#include "host/filesystem/File.h"
#include "tovan/engine/EngConstant.h"
#include "tovan/engine/sym/SymAssetManager.h"

namespace com::quillmoth::ui::game {

namespace {
constexpr const char* kCacheName = "battle";
}

void BattleAssetLoader::showAlert(const std::string& text) {
  manager::AlertMgr::showText(text, 0xff0000, true);
}

void BattleAssetLoader::showLoading() { manager::LoadingMgr::show(""); }

void BattleAssetLoader::hideLoading() { manager::LoadingMgr::hide(); }

void BattleAssetLoader::loadBattle(int32_t chapter, std::function<void(double)> onProgress) {
  host::Ref<tovan::engine::sym::SymAssetManager> manager =
      BaseLoaderCache::getLoader(kCacheName, false);
  // The battle holds the package until the scene manager releases "battle" (leaving the battle);
  // without a share the cache would empty the manager as soon as its load ends.
  if (BaseLoaderCache::shares(kCacheName) == 0) BaseLoaderCache::takeShare(kCacheName);
  host::Ref<host::filesystem::File> appDir = host::filesystem::File::applicationDirectory();
  // The symbol "effect" shows that the package is already held, so a later battle does not queue
  // it again.
  if (!manager->getSym("effect")) {
    const std::string path =
        "assets/art_ios/" + std::to_string(tovan::engine::EngConstant::scale) + "x/effect/";
    manager->enqueue(
        "effect",
        host::make<host::Array>(std::vector<host::Value>{host::Value(appDir->resolvePath(path))}),
        24);
  }
  engine::utils::AssetManager* held = manager->otherAssets().get();
  // The zeros are a fixed prefix, not padding: chapter 3 gives "003" and the file "003_Bg.jpg",
  // chapter 12 gives "0012".
  const std::string k = "00" + std::to_string(chapter);
  std::vector<host::Value> extras;
  // Adds a file only when its asset is missing, so a new chapter on a filled loader queues just
  // its own two pictures.
  const auto want = [&](bool have, const std::string& file) {
    if (!have) extras.emplace_back(appDir->resolvePath(file));
  };
  want(held->getTexture(k + "_Bg") != nullptr, "assets/extra/" + k + "_Bg.jpg");
  want(held->getTexture(k + "_front") != nullptr, "assets/extra/" + k + "_front.png");
  want(held->getTexture("Ui_Battle") != nullptr, "assets/extra/Ui_Battle.png");
  want(held->getByteArray("battle") != nullptr, "assets/zips/battle.zip");
  want(held->getByteArray("fontEffect") != nullptr, "assets/zips/fontEffect.zip");
  if (!extras.empty()) manager->enqueueOtherAssets(extras);
  // Reached even with nothing new queued. onProgress must not be empty, as it is called without a
  // check.
  BaseLoaderCache::loadQueue(kCacheName,
                             host::Function([onProgress](double ratio) { onProgress(ratio); }));
}

host::Ref<host::XML> BattleAssetLoader::getXml(std::string_view name) {
  return Assets::otherAssets()->getXml(name);
}

}  // namespace com::quillmoth::ui::game
