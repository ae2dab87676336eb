/*
 * Loads the settings package, sets the sound switch to the saved state and then answers taps until
 * the panel is removed. assetsLoaded() attaches the touch listener and shows the panel only after
 * the switch has its frame. onTouch() tells most buttons apart by image name, but the switch by
 * containment. The saved value, the frame and the sound manager's mute state are changed together
 * there, so they stay in agreement.
 */
#include "com/quillmoth/ui/setting/SettingPanel.h"

#include <utility>

#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/setting/StaffPanel.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"
#include "tovan/util/LSOManager.h"

namespace com::quillmoth::ui::setting {

using tovan::engine::sym::display::SymImage;
using tovan::engine::sym::display::SymMovieClip;
using tovan::util::LSOManager;

SettingPanel::SettingPanel() {
  setAssetsScource("setting", {"setting"});
  holdWhileLoading();  // made and forgotten by its caller
}

SettingPanel::~SettingPanel() = default;

const host::ClassInfo& SettingPanel::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.setting::SettingPanel",
                                    &BaseView::staticClassInfo());
  return info;
}
const host::ClassInfo& SettingPanel::classInfo() const { return staticClassInfo(); }

void SettingPanel::assetsLoaded() {
  host::Ref<tovan::engine::sym::Sym> sym = _symAssetManager->getSym("setting");
  if (!sym) return;
  sprite = sym->createSprite("spr_setting_panel");
  addChild(sprite);
  _soundBtn = sprite->getMovie("_soundBtn");
  // With nothing saved yet, sound counts as on, and that choice is stored at once.
  if (!LSOManager::has("soundOn")) LSOManager::put("soundOn", true);
  // Only a stored boolean true counts as on; another value puts the switch on frame 1.
  const bool on = host::strictEquals(LSOManager::get("soundOn"), host::Value(true));
  if (_soundBtn) _soundBtn->gotoAndStop(host::Value(on ? 0 : 1), true);
  addEventListener(engine::events::TouchEvent::TOUCH, host::Function(this, &SettingPanel::onTouch));
  show(true, host::Function());
}

void SettingPanel::onTouch(engine::events::TouchEvent* e) {
  host::Ref<engine::events::Touch> touch = e->getTouch(this, engine::events::TouchPhase::ENDED);
  if (!touch) return;
  auto* image = dynamic_cast<SymImage*>(touch->target());
  if (!image) return;
  // No button sound in this panel.
  const std::string& name = image->name();
  if (name == "_btnClose") {
    removeFromParent(true);
  } else if (name == "_staffImg") {
    manager::PopupMgr::show(host::make<StaffPanel>(), 0, 0.5, false);
  } else if (name == "_tutorialImg") {
    // The panel goes before the scene changes.
    removeFromParent(true);
    manager::SceneMgr::get()->changeScene(manager::SceneMgr::SC_TUTORIAL, true);
  } else if (_soundBtn && _soundBtn->contains(host::Ref<engine::display::DisplayObject>(image))) {
    // The frame shown decides the direction. On frame 1 the sound is off, so a tap goes to frame
    // 0, stores true and calls muteAll(false).
    const bool turnOn = _soundBtn->currentFrame() == 1;
    _soundBtn->gotoAndStop(host::Value(turnOn ? 0 : 1), true);
    LSOManager::put("soundOn", turnOn);
    components::sound::SoundManager::get()->muteAll(!turnOn);
  }
}

}  // namespace com::quillmoth::ui::setting
