// The stamina tip: stamina is short. Two ways into the shop (its recharge tab and its stamina
// tab) and a close button; any of the three closes the tip. Loads "tiliTipPopup" and presents
// itself.
#pragma once

#include "com/quillmoth/ui/BaseView.h"

namespace engine::events {
class TouchEvent;
}

namespace com::quillmoth::ui::chapter {

class TiliTipPopup : public BaseView {
 public:
  TiliTipPopup();
  ~TiliTipPopup() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void assetsLoaded() override;
  virtual void onTouch(engine::events::TouchEvent* e);
};

}  // namespace com::quillmoth::ui::chapter
