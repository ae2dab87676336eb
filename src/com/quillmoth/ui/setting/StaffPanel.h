// The credits picture, shown as a popup above the settings panel; a tap on it closes it. Built
// at once from the package "setting", which the settings panel holds while it is open.
#pragma once

#include "engine/display/Sprite.h"

namespace engine::events {
class TouchEvent;
}
namespace tovan::engine::sym::display {
class SymImage;
}

namespace com::quillmoth::ui::setting {

class StaffPanel : public engine::display::Sprite {
 public:
  StaffPanel();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void onTouch(engine::events::TouchEvent* e);

  host::Ref<tovan::engine::sym::display::SymImage> _skin;
};

}  // namespace com::quillmoth::ui::setting
