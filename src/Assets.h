// The game's static assets: the folders of the application folder it loads from, the embedded
// font's family name, the embedded configuration archive, and the shared symbol-asset manager
// (set by the game's root, filled by the splash).
#pragma once

#include <string_view>

#include "engine/display/DisplayObject.h"
#include "host/core/Function.h"
#include "host/utils/ByteArray.h"

namespace engine::utils {
class AssetManager;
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

  // internal:
  // The store of the loose assets loaded with the shared package (textures, sounds, particle
  // files, the configuration XML).
  static engine::utils::AssetManager* otherAssets();
  // Queues the shared package "compoents" at 24 frames a second.
  static void enqueueCompoents();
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
