// The card of an enemy type: its walking animation, description, strength, attack and speed, and
// an OK button. The battle opens it (with its title) before the level that introduces the enemy
// and starts when it is confirmed; the monster handbook opens it without title or callback.
// Made and forgotten by its caller: it loads "newMonster", shows itself as a popup and closes
// itself with disposal.
#pragma once

#include <vector>

#include "com/quillmoth/ui/BaseView.h"
#include "com/quillmoth/ui/game/PopupParts.h"

namespace engine::events {
class TouchEvent;
}
namespace engine::display {
class MovieClip;
}
namespace com::quillmoth::data::vo {
class NewMonsterVo;
}

namespace com::quillmoth::ui::newMonster {

class NewMonsterPanel : public BaseView {
 public:
  // `callback` (may be empty) runs when the player confirms; `isTitle` keeps "_titleImg".
  NewMonsterPanel(const host::Ref<data::vo::NewMonsterVo>& vo, const host::Function& callback,
                  bool isTitle);
  ~NewMonsterPanel() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void assetsLoaded() override;
  virtual void onTouch(engine::events::TouchEvent* e);
  // Takes the enemy's animation off the juggler, then the base view's disposal.
  void dispose() override;

  host::Ref<engine::display::Sprite> _skin;
  host::Ref<data::vo::NewMonsterVo> _newMonsterVo;
  host::Function _callback;
  bool _isTitle = false;
  // The enemy's walk, null without its record or frames.
  host::Ref<engine::display::MovieClip> monsterMc;

 private:
  void addWalk();
};

}  // namespace com::quillmoth::ui::newMonster
