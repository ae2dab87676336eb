// The premium-currency shortage popup, opened over the shop by a buy the player cannot pay:
// switch the shop to its recharge tab, watch a rewarded video, or close. It borrows the shop's
// loaded package "shopPanel" and holds no share of it, so closing it leaves the shop whole.
#pragma once

#include "com/quillmoth/ui/BaseView.h"

namespace engine::events {
class TouchEvent;
}

namespace com::quillmoth::ui::shop {

class ShopPanel;

class CaiyuRechargePopup : public BaseView {
 public:
  // A null shop: nothing is built or shown.
  explicit CaiyuRechargePopup(const host::Ref<ShopPanel>& shopPanel);
  ~CaiyuRechargePopup() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void onTouch(engine::events::TouchEvent* event);

  // internal: the shop that opened it (it may close first).
  host::Weak<ShopPanel> shopPanel;
};

}  // namespace com::quillmoth::ui::shop
