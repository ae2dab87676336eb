/*
 * Builds the pause menu at once from the shared symbols and routes every tap through onTouch() by
 * the name of the touched image. Continue calls back and then closes, restart first asks
 * NetManager to start the mission, and quit changes the scene directly. All three end in close(),
 * which also disposes the panel, so no path uses its members after that.
 */
#include "com/quillmoth/ui/pause/PausePanel.h"

#include "Assets.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/chapter/TiliTipPopup.h"
#include "com/quillmoth/ui/game/PopupParts.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::pause {

using manager::SceneMgr;

PausePanel::PausePanel(const host::Function& callback) : _callback(callback) {
  if (Assets::symAssets) {
    if (auto skin = Assets::symAssets->createSprite("spr_game_pause_panel")) addChild(skin);
  }
  if (numChildren() == 0)
    utils::Logger::error({host::Value("missing symbol,spr_game_pause_panel")});
  addEventListener(engine::events::TouchEvent::TOUCH, host::Function(this, &PausePanel::onTouch));
}

PausePanel::~PausePanel() = default;

const host::ClassInfo& PausePanel::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.pause::PausePanel",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}
const host::ClassInfo& PausePanel::classInfo() const { return staticClassInfo(); }

void PausePanel::onTouch(engine::events::TouchEvent* e) {
  auto* image = game::endedImage(*this, e);
  if (!image) return;
  const std::string& name = image->name();
  if (name == "_continueBtn") {
    game::clickSound();
    host::Ref<PausePanel> keep(this);  // the battle may let the popup go while resuming
    if (_callback) _callback.call({});
    close();
  } else if (name == "_restartBtn") {
    game::clickSound();
    // A restart is offered only when the battle was entered from the chapter scene; otherwise the
    // tap just clicks.
    if (SceneMgr::get()->prevScene() != SceneMgr::SC_CHAPTER) return;
    // The answer may come after the panel is gone, so it is held weakly. On success the battle
    // scene is entered again even then.
    host::Weak<PausePanel> self(this);
    manager::NetManager::get().missionStart(
        manager::DataMgr::get().currSelectedNode, host::Function([self](bool ok) {
          if (!ok) {
            host::make<chapter::TiliTipPopup>();  // above the panel, which stays
            return;
          }
          if (auto panel = self.lock()) panel->close();
          SceneMgr::get()->changeScene(SceneMgr::SC_GAME, true);
        }),
        true);
  } else if (name == "_quitBtn") {
    // Copied before the scene change, which may alter what the previous scene is.
    const std::string back = SceneMgr::get()->prevScene();
    close();
    game::clickSound();
    SceneMgr::get()->changeScene(back, true);
  }
}

void PausePanel::close() { removeFromParent(true); }

}  // namespace com::quillmoth::ui::pause
