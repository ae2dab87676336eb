// What missionStart needs of the screens and the asset packages: the red alert,
// the loading overlay, the loading of a battle's assets through the cached
// package "battle", and the level layouts the start-up registered by base name.
// The game's views bind it at start-up; until then NoBattleAssets stands in
// (nothing shown, loading done at once, no layouts).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/core/XML.h"

namespace com::quillmoth::manager {

class BattleAssets {
 public:
  virtual ~BattleAssets() = default;

  // A floating red message over its background (AlertMgr.showText(text, 0xff0000, true)).
  virtual void showAlert(const std::string& text) = 0;
  // The loading overlay with an empty title, and its removal.
  virtual void showLoading() = 0;
  virtual void hideLoading() = 0;
  // Queues the package "effect", the chapter's background and front pictures,
  // "Ui_Battle" and the timeline archives "battle" and "fontEffect" on the
  // cached manager "battle" (each only when not held yet), starts the queue and
  // reports its ratio to onProgress (1 once everything is in).
  virtual void loadBattle(int32_t chapter, std::function<void(double ratio)> onProgress) = 0;
  // An XML file of the configuration archive by base name, or null.
  virtual host::Ref<host::XML> getXml(std::string_view name) = 0;
};

class NoBattleAssets : public BattleAssets {
 public:
  void showAlert(const std::string&) override {}
  void showLoading() override {}
  void hideLoading() override {}
  void loadBattle(int32_t, std::function<void(double)> onProgress) override { onProgress(1); }
  host::Ref<host::XML> getXml(std::string_view) override { return nullptr; }
};

}  // namespace com::quillmoth::manager
