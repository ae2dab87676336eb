/*
 * Builds the popup around the art "spr_caiyuBuzu" and routes finished touches by the name of the
 * image under them. The constructor does all the setup and ends by showing the popup, so making
 * the object is enough to open it. The link back to the shop is weak, so its one use locks it
 * first.
 */
#include "com/quillmoth/ui/shop/CaiyuRechargePopup.h"

#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/ui/BaseLoaderCache.h"
#include "com/quillmoth/ui/shop/ShopPanel.h"
#include "com/quillmoth/videoad/VideoAdMgr.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::shop {

CaiyuRechargePopup::CaiyuRechargePopup(const host::Ref<ShopPanel>& shop) {
  if (!shop) return;
  host::Ref<tovan::engine::sym::Sym> sym;
  if (auto loader = BaseLoaderCache::getLoader("shopPanel")) sym = loader->getSym("shopPanel");
  if (sym) {
    if (auto panel = sym->createSprite("spr_caiyuBuzu")) addChild(panel);
  }
  shopPanel = shop;
  addEventListener(engine::events::TouchEvent::TOUCH,
                   host::Function(this, &CaiyuRechargePopup::onTouch));
  show(true);
}

CaiyuRechargePopup::~CaiyuRechargePopup() = default;

const host::ClassInfo& CaiyuRechargePopup::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.shop::CaiyuRechargePopup",
                                    &BaseView::staticClassInfo());
  return info;
}

const host::ClassInfo& CaiyuRechargePopup::classInfo() const { return staticClassInfo(); }

void CaiyuRechargePopup::onTouch(engine::events::TouchEvent* event) {
  if (!event->getTouch(this, engine::events::TouchPhase::ENDED)) return;
  auto* target = dynamic_cast<tovan::engine::sym::display::SymImage*>(event->target());
  if (!target) return;
  const std::string& name = target->name();
  if (name == "_caiyuBuyBtn") {
    // If the shop has closed meanwhile, the lock gives null and the tap merely closes the popup.
    // Removal comes last in this branch, because the popup may be gone once it has left its
    // parent.
    if (auto shop = shopPanel.lock()) shop->onChange(3);
    components::sound::SoundManager::get()->playSound("button");
    removeFromParent(true);
  } else if (name == "_btnClose") {
    components::sound::SoundManager::get()->playSound("button");
    removeFromParent(true);
  } else if (name == "_shipinBtn") {
    // Unlike the two branches above, this one leaves the popup open.
    videoad::VideoAdMgr::get().showRewardedVideo();
  }
}

}  // namespace com::quillmoth::ui::shop
