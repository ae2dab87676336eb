/*
 * Keeps a list of enemy and glow pairs in step with the battle. checkSkill adds a pair when an
 * enemy joins, and updataSkills, run once per battle step, moves the glows and drops the pairs
 * that have ended. A glow is known to the display list, the juggler and _skillDic, and has to
 * leave all three when it goes.
 */
#include "com/quillmoth/ui/game/GameSkillLayer.h"

#include "Assets.h"
#include "com/quillmoth/data/vo/SoliderVo.h"
#include "com/quillmoth/ui/common/EnemyUnit.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/MovieClip.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"

namespace com::quillmoth::ui::game {

namespace {

// The glow is placed by its top left corner, so half its size is taken off: 100 wide at enemy x
// 200 gives 150.
void centre(engine::display::MovieClip& glow, const common::EnemyUnit& enemy) {
  glow.setX(enemy.x() - glow.width() / 2);
  glow.setY(enemy.y() - glow.height() / 2);
}

void offJuggler(const host::Ref<engine::display::MovieClip>& glow) {
  if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->remove(glow);
}

}  // namespace

const host::ClassInfo& GameSkillLayer::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.game::GameSkillLayer",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& GameSkillLayer::classInfo() const { return staticClassInfo(); }

GameSkillLayer::GameSkillLayer() { setTouchable(false); }

void GameSkillLayer::checkSkill(common::EnemyUnit* enemyUnit) {
  if (!enemyUnit || !enemyUnit->baseData()) return;
  const char* prefix = nullptr;
  switch (enemyUnit->baseData()->type) {
    case 6:
      prefix = "hpGlow";
      break;
    case 8:
      prefix = "atkGlow";
      break;
    default:
      return;
  }
  auto glow = host::make<engine::display::MovieClip>(Assets::otherAssets()->getTextures(prefix), 5);
  addChild(glow);
  centre(*glow, *enemyUnit);
  if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->add(glow);
  _skillDic.emplace_back(enemyUnit, glow);
}

void GameSkillLayer::updataSkills() {
  // By index, without copying the entries each step: a glow that goes leaves its place to the
  // next entry, which is then visited at the same index.
  for (size_t i = 0; i < _skillDic.size();) {
    // A reference of its own, because the erase below destroys the entry while its test still
    // compares against this glow.
    const host::Ref<engine::display::MovieClip> glow = _skillDic[i].second;
    host::Ref<common::EnemyUnit> enemy = _skillDic[i].first.lock();
    if (enemy) centre(*glow, *enemy);
    if (enemy && enemy->hp() > 0) {
      ++i;
      continue;
    }
    offJuggler(glow);
    glow->removeFromParent(true);
    std::erase_if(_skillDic, [&](const auto& e) { return e.second == glow; });
  }
}

engine::display::MovieClip* GameSkillLayer::glowOf(const common::EnemyUnit* enemyUnit) const {
  for (const auto& [weak, glow] : _skillDic)
    if (weak.get() == enemyUnit) return glow.get();
  return nullptr;
}

void GameSkillLayer::dispose() {
  // The glows leave the juggler before they are disposed, so it does not go on advancing them. The
  // list is cleared last because this loop needs it.
  for (const auto& entry : _skillDic) offJuggler(entry.second);
  engine::display::Sprite::dispose();
  _skillDic.clear();
}

}  // namespace com::quillmoth::ui::game
