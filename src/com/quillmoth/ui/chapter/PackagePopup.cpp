/*
 * Carries out the steps that popups repeat, from adding the package picture to reacting to a
 * finished touch. The functions keep no state and work on the view passed in; two of them can
 * dispose it, so callers must check the result before using the view again.
 */
#include "com/quillmoth/ui/chapter/PackagePopup.h"

#include <algorithm>
#include <vector>

#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::chapter {

using tovan::engine::sym::display::SymImage;
using tovan::engine::sym::display::SymSprite;

void clickSound() { components::sound::SoundManager::get()->playSound("button", 1, 1, 0); }

// The returned pointer is borrowed and does not keep the image alive, so use it before the view is
// disposed.
SymImage* endedImage(engine::display::DisplayObject& view, engine::events::TouchEvent* e) {
  host::Ref<engine::events::Touch> touch = e->getTouch(&view, engine::events::TouchPhase::ENDED);
  return touch ? dynamic_cast<SymImage*>(touch->target()) : nullptr;
}

host::Ref<SymSprite> addPackageSprite(BaseView& view, const std::string& package,
                                      const std::string& sprite) {
  auto manager = view.symAssetManager();
  auto sym = manager ? manager->getSym(package) : nullptr;
  // Checking `hasSprite` first keeps `createSprite` from being asked for a name the package lacks.
  if (!sym || !sym->hasSprite(sprite)) {
    utils::Logger::error({host::Value("no symbol"), host::Value(sprite), host::Value(package)});
    view.removeFromParent(true);
    return nullptr;
  }
  host::Ref<SymSprite> picture = sym->createSprite(sprite);
  view.addChild(picture);
  return picture;
}

bool closeOnImage(BaseView& view, engine::events::TouchEvent* e, const std::string& button) {
  SymImage* image = endedImage(view, e);
  // Returning false leaves the view untouched, so a caller can go on to test other buttons.
  if (!image || image->name() != button) return false;
  clickSound();
  view.removeFromParent(true);
  return true;
}

}  // namespace com::quillmoth::ui::chapter
