// The settings popup of the chapter map: the sound switch (saved under "soundOn" and applied to
// every sound at once), the credits picture shown above it, a replay of the tutorial and the
// close button. Made by the top bar and forgotten: it loads the package "setting", shows
// itself and closes itself with disposal.
#pragma once

#include "com/quillmoth/ui/BaseView.h"

namespace engine::events {
class TouchEvent;
}
namespace tovan::engine::sym::display {
class SymMovieClip;
class SymSprite;
}  // namespace tovan::engine::sym::display

namespace com::quillmoth::ui::setting {

class SettingPanel : public BaseView {
 public:
  SettingPanel();
  ~SettingPanel() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void assetsLoaded() override;
  void onTouch(engine::events::TouchEvent* e);

  host::Ref<tovan::engine::sym::display::SymSprite> sprite;
  // Frame 0: sound on; frame 1: sound off.
  host::Ref<tovan::engine::sym::display::SymMovieClip> _soundBtn;
};

}  // namespace com::quillmoth::ui::setting
