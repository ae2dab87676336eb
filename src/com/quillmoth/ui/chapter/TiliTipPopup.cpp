/*
 * Shows a popup whose three accepted buttons all close it, two of them opening a shop panel first.
 * After loading, `assetsLoaded` adds the picture, registers `onTouch` and presents the view.
 */
#include "com/quillmoth/ui/chapter/TiliTipPopup.h"

#include "com/quillmoth/ui/chapter/PackagePopup.h"
#include "com/quillmoth/ui/shop/ShopPanel.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::chapter {

namespace {
constexpr const char* kTiliTipPopupPackage = "tiliTipPopup";
}

TiliTipPopup::TiliTipPopup() {
  setAssetsScource(kTiliTipPopupPackage, {kTiliTipPopupPackage});
  holdWhileLoading();  // made and forgotten by its caller
}

TiliTipPopup::~TiliTipPopup() = default;

const host::ClassInfo& TiliTipPopup::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.chapter::TiliTipPopup",
                                    &BaseView::staticClassInfo());
  return info;
}

const host::ClassInfo& TiliTipPopup::classInfo() const { return staticClassInfo(); }

void TiliTipPopup::assetsLoaded() {
  // The picture needs no field, as the view holds it as a child. On null the view is already
  // disposed, so it must not be shown.
  if (!addPackageSprite(*this, kTiliTipPopupPackage, "spr_tilibuzu")) return;
  addEventListener(engine::events::TouchEvent::TOUCH, host::Function(this, &TiliTipPopup::onTouch));
  show(true, host::Function());
}

void TiliTipPopup::onTouch(engine::events::TouchEvent* e) {
  auto* image = endedImage(*this, e);
  if (!image) return;
  // The name is a reference into the image, so it must be read before the view, and the image with
  // it, is disposed. That is why the removal comes last.
  const std::string& name = image->name();
  // The art names each button after what it opens: the recharge tab, the stamina tab.
  if (name != "_btnClose" && name != "_btnWuxiantili" && name != "_btnLijichongzhi") return;
  clickSound();
  if (name == "_btnWuxiantili") host::make<shop::ShopPanel>(3);
  if (name == "_btnLijichongzhi") host::make<shop::ShopPanel>(2);
  removeFromParent(true);
}

}  // namespace com::quillmoth::ui::chapter
