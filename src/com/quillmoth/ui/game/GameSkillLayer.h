// The battle's layer of aura glows: every enemy that gives an aura (record type 6, defence, and
// type 8, speed) gets a looping glow clip under its feet that follows it while it lives.
//
// Ownership: the layer holds each glow with its enemy (weakly; a glow whose enemy is gone is
// removed like that of a dead enemy) in the order the enemies came. Glows are on the juggler
// while shown; dispose takes them off.
#pragma once

#include <utility>
#include <vector>

#include "engine/display/Sprite.h"

namespace engine::display {
class MovieClip;
}
namespace com::quillmoth::ui::common {
class EnemyUnit;
}

namespace com::quillmoth::ui::game {

class GameSkillLayer : public engine::display::Sprite {
 public:
  GameSkillLayer();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Gives the enemy the glow of its kind, centred on it; kinds without an aura get none.
  void checkSkill(common::EnemyUnit* enemyUnit);
  // Centres every glow on its enemy again and removes the glows of dead enemies.
  void updataSkills();
  void dispose() override;

  // internal:
  // The glow of an enemy, null without one.
  engine::display::MovieClip* glowOf(const common::EnemyUnit* enemyUnit) const;
  size_t glowCount() const { return _skillDic.size(); }

 private:
  std::vector<std::pair<host::Weak<common::EnemyUnit>, host::Ref<engine::display::MovieClip>>>
      _skillDic;
};

}  // namespace com::quillmoth::ui::game
