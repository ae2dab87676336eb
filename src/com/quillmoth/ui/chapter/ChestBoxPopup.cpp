/*
 * Turns a list of skill types into a row of icons on a popup. The constructor stores the list and
 * names the package; once that is loaded, `assetsLoaded` creates the picture, lets `showChest`
 * fill it, and only then listens for touches and presents the view. `showChest` draws into
 * `_sprite`, so it must not run before the picture exists.
 */
#include "com/quillmoth/ui/chapter/ChestBoxPopup.h"

#include "Assets.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/ui/chapter/PackagePopup.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/display/Image.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::chapter {

using host::Value;

namespace {
constexpr const char* kChestBoxPopupPackage = "chestBoxPopup";
}

ChestBoxPopup::ChestBoxPopup(std::vector<std::string> skillArr) : _skillArr(std::move(skillArr)) {
  setAssetsScource(kChestBoxPopupPackage, {kChestBoxPopupPackage});
}

ChestBoxPopup::~ChestBoxPopup() = default;

const host::ClassInfo& ChestBoxPopup::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.chapter::ChestBoxPopup",
                                    &BaseView::staticClassInfo());
  return info;
}

const host::ClassInfo& ChestBoxPopup::classInfo() const { return staticClassInfo(); }

void ChestBoxPopup::assetsLoaded() {
  _sprite = addPackageSprite(*this, kChestBoxPopupPackage, "spr_chestBox");
  // On failure the helper has already removed and disposed this view, so nothing more may be done
  // with it.
  if (!_sprite) return;
  showChest();
  addEventListener(engine::events::TouchEvent::TOUCH,
                   host::Function(this, &ChestBoxPopup::onTouch));
  show(true, host::Function());
}

void ChestBoxPopup::showChest() {
  engine::utils::AssetManager* store = Assets::otherAssets();
  const auto& skills = data::BaseConfig::get().skillCollection;
  // The position follows the list index, not the number of icons drawn: entries 0, 1 and 2 sit at
  // x 70, 180 and 290, even if entry 1 has no texture.
  for (size_t i = 0; i < _skillArr.size(); ++i) {
    // Each entry is a skill type in text form, converted to an integer. The level 1 record
    // supplies the icon number, so 12 would lead to the texture "shop12".
    auto skill =
        skills ? skills->getSkillVoByTypeAndLevel(Value(_skillArr[i]).toInt32(), 1) : nullptr;
    auto texture =
        skill && store ? store->getTexture("shop" + std::to_string(skill->skillIcon)) : nullptr;
    if (!texture) {
      // An icon that cannot be shown leaves its place empty.
      utils::Logger::error({Value("ChestBoxPopup: no icon for"), Value(_skillArr[i])});
      continue;
    }
    auto icon = host::make<engine::display::Image>(texture);
    icon->setX(70 + 110 * static_cast<double>(i));
    icon->setY(142);
    _sprite->addChild(icon);
  }
}

void ChestBoxPopup::onTouch(engine::events::TouchEvent* e) { closeOnImage(*this, e, "_btnHome"); }

}  // namespace com::quillmoth::ui::chapter
