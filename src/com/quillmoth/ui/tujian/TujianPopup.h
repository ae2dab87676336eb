// The monster handbook: every enemy kind the levels introduce, three to a row in a scrolling
// grid ordered by the introducing level, with a bar of how many the player has unlocked. An
// unlocked entry opens the monster's card above the handbook. Made by the top bar and
// forgotten: it loads the package "tujianPopup", shows itself and closes itself with disposal.
#pragma once

#include <cstdint>

#include "com/quillmoth/ui/BaseView.h"

namespace engine::events {
class TouchEvent;
}
namespace engine::text {
class TextField;
}
namespace tovan::engine::display {
class ScrollContainer;
}
namespace tovan::engine::sym::display {
class SymImage;
}
namespace com::quillmoth::data::vo {
class NewMonsterVo;
}

namespace com::quillmoth::ui::tujian {

class TujianPopup : public BaseView {
 public:
  TujianPopup();
  ~TujianPopup() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void assetsLoaded() override;
  // The grid of entries and the progress.
  virtual void showItem();
  void onTouch(engine::events::TouchEvent* e);

  // Ascending by introducing level: 1, -1 or 0.
  static int32_t sortScores(const data::vo::NewMonsterVo& x, const data::vo::NewMonsterVo& y);

  host::Ref<engine::text::TextField> _progressTxt;
  // Its horizontal scale is the share of kinds unlocked.
  host::Ref<tovan::engine::sym::display::SymImage> _progressMaskImg;
  host::Ref<tovan::engine::display::ScrollContainer> scrollPanel;
};

}  // namespace com::quillmoth::ui::tujian
