/*
 * Shows the credits picture as a sprite that closes itself with disposal when a tap ends on the
 * picture. It loads nothing itself: the picture comes from the "setting" package held by
 * BaseLoaderCache.
 */
#include "com/quillmoth/ui/setting/StaffPanel.h"

#include "com/quillmoth/ui/BaseLoaderCache.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"

namespace com::quillmoth::ui::setting {

StaffPanel::StaffPanel() {
  host::Ref<tovan::engine::sym::SymAssetManager> loader =
      BaseLoaderCache::getLoader("setting", false);
  // Without the loader, the package or the image the sprite stays empty, and no tap can then close
  // it from here.
  host::Ref<tovan::engine::sym::Sym> sym = loader ? loader->getSym("setting") : nullptr;
  if (sym) {
    _skin = sym->createImage("img_staff_panel");
    if (_skin) addQuickChild(_skin);
  }
  addEventListener(engine::events::TouchEvent::TOUCH, host::Function(this, &StaffPanel::onTouch));
}

const host::ClassInfo& StaffPanel::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.setting::StaffPanel",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}
const host::ClassInfo& StaffPanel::classInfo() const { return staticClassInfo(); }

void StaffPanel::onTouch(engine::events::TouchEvent* e) {
  host::Ref<engine::events::Touch> touch = e->getTouch(this, engine::events::TouchPhase::ENDED);
  // The cast limits closing to touches whose target is an image, and the picture is the only child
  // added here.
  if (touch && dynamic_cast<tovan::engine::sym::display::SymImage*>(touch->target())) {
    removeFromParent(true);
  }
}

}  // namespace com::quillmoth::ui::setting
