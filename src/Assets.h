// The game's static assets: the folders of the application folder it loads from, the embedded
// font's family name, the embedded configuration archive, and the shared symbol-asset manager
// (set by the game's root, filled by the splash).
#pragma once

#include <span>
#include <string_view>

#include "engine/display/DisplayObject.h"
#include "host/core/Function.h"
#include "host/utils/ByteArray.h"

namespace engine::utils {
class AssetManager;
}
namespace tovan::engine::sym {
class SymAssetManager;
}

class Assets {
 public:
  Assets() = delete;

  static constexpr const char* ART_PATH = "assets/art_ios/";
  static constexpr const char* MAP_PATH = "assets/art_ios/map/";
  static constexpr const char* EXTRA_ASSETS_PATH = "assets/extra/";
  static constexpr const char* PEX_PATH = "assets/ptc";
  static constexpr const char* SOUND_PATH = "assets/sound/";
  // The family name of the embedded font; every text field may name it.
  static constexpr const char* FONT_NAME = "WenQuanYi Micro Hei";

  // A new byte array holding the configuration archive compiled into the game (the ZIP of the
  // tables and level layouts packed from content/).
  static host::Ref<host::utils::ByteArray> XmlZip();

  // The shared symbol-asset manager, made by the game's root: after the splash it holds the
  // package "compoents" and, in its `otherAssets`, the loose textures, sounds, particle files
  // and configuration XML, each under its base name.
  static host::Ref<tovan::engine::sym::SymAssetManager> symAssets;

  // internal:
  // The shared manager's store of loose assets. Before the game's root has made the shared
  // manager, a quiet one is made here (tests that start from the splash alone).
  static engine::utils::AssetManager* otherAssets();
  // Queues the shared package "compoents" (from "assets/art_ios/<scale>x/compoents/") at 24
  // frames a second, and the loose folders `extra` after it.
  static void enqueueCompoents(std::span<const host::Value> extra = {});
  // Loads everything queued for the shared manager; onProgress(ratio) ends with exactly 1.
  static void loadShared(const host::Function& onProgress);
  // Whether the shared package "compoents" is loaded.
  static bool hasCompoents();
  // A new sprite or image of a symbol of the shared package "compoents", or null while the
  // package is not loaded or lacks the symbol. `fps` > 0 first sets the package's frame rate.
  static host::Ref<engine::display::DisplayObject> compoentsSprite(std::string_view name,
                                                                   int fps = -1);
  static host::Ref<engine::display::DisplayObject> compoentsImage(std::string_view name);
  // XmlZip answers copies of `bytes` instead of the compiled-in archive; null restores it.
  static void setXmlZipForTests(const host::Ref<host::utils::ByteArray>& bytes);
  static void resetForTests();
};
