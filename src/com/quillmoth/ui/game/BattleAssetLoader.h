// What the mission start asks of the screens, done with the game's own managers: the red
// floating message, the loading overlay, and the battle's assets loaded into the cached
// manager "battle" (the package "effect", the chapter's background and front pictures, the
// battle strip and the two timeline archives, each only when not held yet). Level layouts come
// from the configuration registered at the splash.
#pragma once

#include "com/quillmoth/manager/BattleAssets.h"

namespace com::quillmoth::ui::game {

class BattleAssetLoader : public manager::BattleAssets {
 public:
  void showAlert(const std::string& text) override;
  void showLoading() override;
  void hideLoading() override;
  void loadBattle(int32_t chapter, std::function<void(double ratio)> onProgress) override;
  host::Ref<host::XML> getXml(std::string_view name) override;
};

}  // namespace com::quillmoth::ui::game
