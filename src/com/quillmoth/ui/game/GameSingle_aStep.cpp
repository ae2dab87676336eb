// The battle scene's play: the frame step (enemies, the player's skill objects, waves, the win,
// the drawing order), the end of a touch (skills and pause), the meteor shower and the result.
#include <algorithm>
#include <cmath>
#include <string>

#include "Assets.h"
#include "com/quillmoth/components/components/SMovieClip.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/components/utils/ShakeUtils.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/data/vo/SoliderVo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/ui/common/BulletImage.h"
#include "com/quillmoth/ui/common/BulletSprite.h"
#include "com/quillmoth/ui/common/EnemyUnit.h"
#include "com/quillmoth/ui/common/FenceSprite.h"
#include "com/quillmoth/ui/common/StumpSprite.h"
#include "com/quillmoth/ui/common/UnitMc.h"
#include "com/quillmoth/ui/event/AttackEvent.h"
#include "com/quillmoth/ui/game/BattlePanels.h"
#include "com/quillmoth/ui/game/GameSingle_a.h"
#include "com/quillmoth/ui/game/GameSkillLayer.h"
#include "com/quillmoth/ui/game/HeroGrid.h"
#include "com/quillmoth/ui/game/userSkill/UserSkillMgr.h"
#include "com/quillmoth/ui/game/userSkill/UserSkillPanel.h"
#include "com/quillmoth/userData/ChapterData.h"
#include "com/quillmoth/userData/EnemyFormationData.h"
#include "com/quillmoth/userData/UserData.h"
#include "com/quillmoth/utils/FrameTickManager.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/Image.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/utils/AssetManager.h"
#include "extend/particlesystem/ConfigParticleSystem.h"
#include "host/core/Array.h"
#include "host/core/Math.h"
#include "host/core/XML.h"
#include "tovan/engine/EngConstant.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"

namespace com::quillmoth::ui::game {

namespace {

using common::EnemyUnit;
using engine::display::DisplayObject;
using engine::events::Event;
using tovan::engine::sym::display::SymImage;
using tovan::engine::sym::display::SymMovieClip;

// Walks the members present when the walk starts, once each and in list order, without copying
// the list each step: members added during the walk wait for the next step, and a member that
// leaves the list during its own visit (taken out by the visit or by what the visit calls) is
// stepped over without skipping the next one. A visit takes out no member but its own.
template <class Member, class Visit>
void eachOnce(const std::vector<host::Ref<Member>>& list, Visit visit) {
  // The count taken here bounds the walk, so members appended by a visit are not reached. With A,
  // B, C and a visit that erases A, left goes from 3 to 2 while i stays 0, where B now stands.
  size_t left = list.size();
  for (size_t i = 0; left > 0 && i < list.size(); --left) {
    const host::Ref<Member> member = list[i];  // held for the visit
    visit(member);
    // Advances only if the visited member still sits at i; after an erase the next member has slid
    // into this place and must be visited at the same index.
    if (i < list.size() && list[i] == member) ++i;
  }
}

void playSound(const char* id) { components::sound::SoundManager::get()->playSound(id, 1, 1, 0); }

// A skill button carries its record as the first element of its data array. Null comes back for no
// button, no data or an empty array, so callers test the result before they spend a skill.
host::Ref<data::vo::SkillVo> recordOf(const host::Ref<SymMovieClip>& button) {
  if (!button || !button->data || button->data->length() < 1) return nullptr;
  return button->data->at(0).as<data::vo::SkillVo>();
}

}  // namespace

// One step of the battle. The order matters: missiles move first, then each enemy moves, takes
// bullets and is taken off if dead, then the skill objects act on those left. An enemy brought to
// zero by a skill object therefore stays in enemys until the next step's pass, and the win check
// below waits for that.
void GameSingle_a::doLoop(Event*) {
  if (!_isPlaying || !mGrid) return;
  gameSkillLayer->updataSkills();

  // The chain's shoot ring turns; bullets leave once above the screen, the others fly up.
  if (mChain) mChain->tick();
  ChainDrag::flyUp(bullets, BULLET_SPEED);
  // Enemy missiles fly down the screen. One aimed at a stump ends 10 above it; one without a
  // target flies on to the fence line. finishAttack runs before the missile is taken off the scene
  // and the list.
  eachOnce(enemyBullets, [this](const host::Ref<common::BulletSprite>& missile) {
    common::StumpSprite* target = missile->targetStump.get();
    if ((target && missile->y() >= target->y() - 10) ||
        missile->y() >= Y_START_OFFSET - fenceHalfHight) {
      missile->finishAttack();
      missile->removeFromParent(true);
      std::erase(enemyBullets, missile);
    } else {
      missile->setY(missile->y() + BULLET_SPEED);
    }
  });
  // These missiles drop 20 a step through the hero grid and lock the first hero they meet in their
  // column. Blocked heroes let them pass, and a missile that meets nobody is dropped below 1136.
  eachOnce(fuBullets, [this](const host::Ref<common::BulletSprite>& missile) {
    if (missile->y() > 1136) {
      missile->removeFromParent(true);
      std::erase(fuBullets, missile);
      return;
    }
    missile->setY(missile->y() + 20);
    // Above the grid there is no hero to meet, so the search through the rows is left out.
    if (missile->y() <= Y_START_OFFSET) return;
    for (int row = 0; row < mGrid->rows(); ++row) {
      common::UnitMc* hero = mGrid->at(row, missile->column());
      if (!hero || !(hero->y() < missile->y() && missile->y() < hero->y() + IMAGE_WIDTH) ||
          hero->blocked())
        continue;
      missile->removeFromParent(true);
      std::erase(fuBullets, missile);
      hero->setLock(true);
      lockedHeros.emplace_back(hero);
      break;
    }
  });
  // Locks run down once per playing step, and a hero leaves the list as soon as its lock has
  // ended.
  eachOnce(lockedHeros, [this](const host::Ref<common::UnitMc>& hero) {
    hero->reduceLocktime();
    if (!hero->locked()) std::erase(lockedHeros, hero);
  });

  // Enemies, each present at the start of the pass once, in list order.
  const double fenceLine = Y_START_OFFSET - fenceHalfHight;
  eachOnce(enemys, [this, fenceLine](const host::Ref<EnemyUnit>& enemy) {
    enemy->setY(enemy->y());
    common::StumpSprite* stump = enemy->getStumped();
    // A stump blocks its enemy only while it has hp. Once it is used up the enemy falls through to
    // the fence test and walks on, even if it still refers to the stump.
    if (stump && stump->hp() > 0) {
      enemy->setStatus(EnemyUnit::STATUS_ATTACK, false);
    } else if (enemy->y() >= fenceLine - enemy->baseData()->damageRange) {
      enemy->setStatus(EnemyUnit::STATUS_ATTACK, false);
    } else {
      enemy->setStatus(EnemyUnit::STATUS_WALK, false);
      if (!enemy->visible() && enemy->y() >= -10) enemy->setVisible(true);
      // An enemy waits above the screen at 0.5 a step, whatever its own speed, and takes walkSpeed
      // only once visible. One placed at -240 needs 460 steps to reach -10 and is shown in the
      // step after.
      enemy->setY(enemy->y() + (enemy->visible() ? enemy->walkSpeed() * 0.01 : 0.5));
    }
    if (enemy->visible() && enemy->hp() > 0) {
      // A bullet hits once it has risen more than 30 above the enemy's y in the same column. It is
      // erased at the hit, so enemies later in the list cannot be hit by it as well.
      eachOnce(bullets, [this, &enemy](const host::Ref<common::BulletImage>& bullet) {
        if (bullet->column() != enemy->column() || !(bullet->y() < enemy->y() - 30)) return;
        enemy->parseAttack(bullet->getAttackAtts());
        bullet->removeFromParent(true);
        std::erase(bullets, bullet);
      });
      const int32_t kind = enemy->baseData()->type;
      // These two kinds pass their aura to all enemies on the list, themselves included, and do so
      // again each step while visible and alive.
      if (kind == 8 || kind == 6)
        eachOnce(enemys,
                 [&enemy](const host::Ref<EnemyUnit>& other) { other->setBuff(enemy.get()); });
    }
    // This stands outside the visibility test, so an enemy brought to zero before it is shown is
    // cleared too. The reference held by eachOnce keeps it alive for the rest of the visit.
    if (enemy->hp() <= 0) {
      enemy->setStatus(EnemyUnit::STATUS_DEAD, false);
      std::erase(enemys, enemy);
    }
  });

  // The player's skill objects act once per step on every enemy in their reach (not once per
  // enemy met above, which would multiply a whirlwind by the number of enemies).
  if (userSkillMgr) {
    eachOnce(userSkillMgr->bombs(), [this](const host::Ref<userSkill::UserSkillMgr::Clip>& bomb) {
      auto record = bomb->data.as<data::vo::SkillVo>();
      bool hit = false;
      // The bomb is removed only after this walk, so all enemies within 20 on both axes take the
      // damage and not just the first. A bomb without a record does no damage but is still used up
      // by a hit.
      eachOnce(enemys, [&](const host::Ref<EnemyUnit>& enemy) {
        if (std::abs(enemy->x() - bomb->x()) < 20 && std::abs(enemy->y() - bomb->y()) < 20) {
          enemy->setHp(enemy->hp() - (record ? record->value : 0));
          hit = true;
        }
      });
      if (hit) userSkillMgr->removeBomb(bomb->x(), bomb->y());
    });
    eachOnce(userSkillMgr->winds(), [this](const host::Ref<userSkill::UserSkillMgr::Clip>& wind) {
      auto record = wind->data.as<data::vo::SkillVo>();
      // A wind takes a thirtieth of its value each step from enemies within 80 on both axes: a
      // value of 60 takes 2 a step, which makes 60 over 30 steps in reach.
      eachOnce(enemys, [&](const host::Ref<EnemyUnit>& enemy) {
        if (std::abs(enemy->x() - wind->x()) < 80 && std::abs(enemy->y() - wind->y()) < 80)
          enemy->setHp(enemy->hp() - (record ? record->value : 0) / 30.0);
      });
    });
    // Stumps come after the enemies' moves, so an enemy that reaches one in this step is given it
    // here and turns to attack in the next step's pass. A used-up stump is removed before it can
    // be handed out.
    eachOnce(userSkillMgr->stumps(), [this](const host::Ref<common::StumpSprite>& stump) {
      if (stump->hp() <= 0) {
        userSkillMgr->removeStump(stump.get());
        return;
      }
      eachOnce(enemys, [&stump](const host::Ref<EnemyUnit>& enemy) {
        if (enemy->column() == stump->column &&
            enemy->y() + enemy->baseData()->damageRange >= stump->y())
          enemy->setStump(stump);
      });
    });
  }

  const auto& formation = manager::DataMgr::get().currEnemyFormation;
  // waveIndex already names the next wave, because enterWave counts it up on entry. No enemies and
  // no wave there means a win; without a formation the first step with no enemies wins. The rest
  // of this step still runs after showResult.
  if (enemys.empty() && _isPlaying && (!formation || !formation->getWave(waveIndex)))
    showResult(true);

  // A wave enters at countdown 0 with the flag up, and enterWave lowers the flag. The countdown
  // then waits until the newest enemy is below -10, rises by one a step, and returns to 0 once
  // past WAVE_TIME; the next step lets the next wave in.
  if (waveCountdown < 1 && waveFlag) enterWave();
  if (enemys.empty() || enemys.back()->y() > -10) {
    waveFlag = true;
    ++waveCountdown;
  }
  if (waveCountdown > WAVE_TIME) waveCountdown = 0;

  // Sorting comes after the moves and the new wave, so the drawing order fits the positions of
  // this step.
  sort();
  mGrid->countHint();
}

// Puts the next wave above the screen. The index goes up even when there is no wave, and the flag
// goes down either way, so doLoop restarts its countdown in both cases.
void GameSingle_a::enterWave() {
  const auto& formation = manager::DataMgr::get().currEnemyFormation;
  const userData::EnemyFormationData::Wave* wave =
      formation ? formation->getWave(waveIndex) : nullptr;
  ++waveIndex;
  if (wave) {
    for (const auto& entry : *wave) {
      // The column feeds both the enemy's lane and its x, so an entry outside 0 to WIDTH_NUM - 1
      // is logged and left out while the rest of the wave still enters.
      if (entry->x < 0 || entry->x >= WIDTH_NUM) {
        utils::Logger::error({"wave entry outside the columns", entry->id, entry->x});
        continue;
      }
      host::Ref<EnemyUnit> enemy = EnemyUnit::create(entry->id);
      if (!enemy) continue;  // logged by the enemy
      enemy->setLow(entry->x);
      // The entry's y counts rows upward from the top of the screen: 0 starts at 0, 3 starts at
      // -240 and so arrives later.
      addEnemy(enemy, entry->x * IMAGE_WIDTH + 40, entry->y * -80.0);
    }
  }
  waveFlag = false;
}

// Enemies join unseen, and doLoop shows them at -10. The position must be set before checkSkill,
// which centres the glow on the enemy. Adding at the end keeps the newest enemy at the back, which
// the wave countdown reads.
void GameSingle_a::addEnemy(const host::Ref<EnemyUnit>& enemy, double x, double y) {
  enemyLayer->addChild(enemy);
  enemy->setVisible(false);
  enemy->setX(x);
  enemy->setY(y);
  enemys.push_back(enemy);
  gameSkillLayer->checkSkill(enemy.get());
}

// The scene shows the bullet and the list makes it fly and hit, so whoever takes a bullet out has
// to remove it from both.
void GameSingle_a::addBullet(const host::Ref<common::BulletImage>& bullet) {
  addChild(bullet);
  bullets.push_back(bullet);
}

void GameSingle_a::sort() {
  if (!enemyLayer) return;
  enemyLayer->sortChildren([](DisplayObject* a, DisplayObject* b) { return a->y() - b->y(); });
}

// Ends the battle once: mEnded makes the first result stand if a win and a loss are both reported.
// Play and refilling stop before the result is sent, and the panel opens only when the reply calls
// back.
void GameSingle_a::showResult(bool isWin) {
  if (mEnded) return;
  mEnded = true;
  _isPlaying = false;
  if (mGrid) mGrid->pauseRefill();
  const double full = fences.empty() ? 0 : fences.front()->baseData()->value;
  // Stars go by the weakest fence, measured against the first fence's full value. With full 1000,
  // a lowest hp of 600 gives 1 star, 800 gives 2 and 1000 gives 3. Starting from full keeps the
  // ratio at 1 or below; with no fences a win gives 1 star, and a loss gives 0.
  double lowest = full;
  for (const auto& fence : fences) lowest = std::min<double>(lowest, fence->hp());
  int32_t stars = 0;
  if (isWin) {
    const double ratio = full > 0 ? lowest / full : 0;
    stars = ratio < 0.7 ? 1 : ratio < 1 ? 2 : 3;
  }
  manager::DataMgr& data = manager::DataMgr::get();
  // Worked out before the mission is reported and captured by value, so the panel shows the state
  // at the battle's end whatever the reply changes.
  const bool isNew =
      data.chapterData && data.chapterData->hotChapterNodeId == data.currSelectedNode;
  manager::NetManager::get().missionComplete(
      stars, host::Function([isWin, stars, isNew](const host::Value&) {
        BattlePanels::get().showResult(isWin, stars, isNew);
      }));
}

// Settles an enemy's attack. Types 4 and 6 send a missile that does its work on arrival in doLoop;
// other types strike at once, at the attacker's stump if it has one and otherwise at the fence of
// the column.
void GameSingle_a::onAttack(event::AttackEvent* e) {
  if (!e || e->type() != event::AttackEvent::ATTACK || !_isPlaying) return;
  auto* attacker = dynamic_cast<EnemyUnit*>(e->target());
  common::StumpSprite* stump = attacker ? attacker->getStumped() : nullptr;
  if (e->attackType == 4 || e->attackType == 6) {
    auto missile = launch(e);
    enemyBullets.push_back(missile);
    if (stump) missile->targetStump = stump;
    return;
  }
  if (stump) {
    stump->setHp(stump->hp() - attacker->attackDamage());
    return;
  }
  // A copy is walked, so the loop stays valid if a hit changes the list of fences.
  for (const auto& fence : std::vector(fences)) {
    if (fence->low() != e->column) continue;
    fence->parsesAttack(e->damage);
    // One fallen fence loses the battle. The step and the attack listeners are taken off and
    // _isPlaying is cleared first, so no further attack is handled after the loss.
    if (fence->hp() < 1 && _isPlaying) {
      utils::FrameTickManager::instance().clearDoTime(host::Function(this, &GameSingle_a::doLoop));
      _isPlaying = false;
      removeEventListeners(event::AttackEvent::ATTACK);
      showResult(false);
    }
  }
}

void GameSingle_a::onFuAttack(event::AttackEvent* e) {
  if (!e || e->type() != event::AttackEvent::ATTACK_FU || e->attackType != 12) return;
  fuBullets.push_back(launch(e));
}

// Builds a missile, centred in its column and starting just under the attacker's yPos. The caller
// has to put it on enemyBullets or fuBullets, since doLoop moves missiles through those lists.
host::Ref<common::BulletSprite> GameSingle_a::launch(const event::AttackEvent* e) {
  auto missile =
      host::make<common::BulletSprite>(e->attackType, e->damage, e->column, e->bulletIcon);
  enemyBulletLayer->addChild(missile);
  missile->setX(e->column * IMAGE_WIDTH + (IMAGE_WIDTH - missile->width()) * 0.5);
  missile->setY(e->yPos + missile->height() - 10);
  return missile;
}

// The config and the texture share one name, and if either is missing the result is null, which
// callers must test. The particles come back added to the juggler but not started.
host::Ref<extend::particlesystem::ConfigParticleSystem> GameSingle_a::makeParticles(
    const char* name, double x, double y) {
  host::Ref<host::XML> config = Assets::otherAssets()->getXml(name);
  host::Ref<engine::textures::Texture> texture = Assets::otherAssets()->getTexture(name);
  if (!config || !texture) {
    utils::Logger::error({"battle without its particles", name});
    return nullptr;
  }
  auto particles = host::make<extend::particlesystem::ConfigParticleSystem>(*config, texture);
  addChild(particles);
  particles->setX(x);
  particles->setY(y);
  if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->add(particles);
  // Lets touches through to what lies under the particles.
  particles->setTouchable(false);
  return particles;
}

// Some skills work at the touch of their button; the others need two touches, one to arm the
// button in _skillMc and one to place the skill. Placing comes first here, so a touch on another
// button disarms the old one and can arm the new one in the same call.
void GameSingle_a::touchElements(engine::events::Touch* touch) {
  if (!touch) return;
  DisplayObject* target = touch->target();
  const double x = touch->globalX(), y = touch->globalY();
  auto& user = *manager::DataMgr::get().userData();

  if (_skillMc) {
    // Only a touch above the grid places the skill. A touch lower down disarms it without spending
    // one.
    if (y < Y_START_OFFSET) {
      host::Ref<data::vo::SkillVo> record = recordOf(_skillMc);
      if (record) {
        user.useSkill(record->skillType);
        userSkillMgr->addUserSkill(x, y, record);
      }
    }
    // Taken off without disposal, because the same mark is put on the next button that is armed.
    if (skillSelectImg) skillSelectImg->removeFromParent(false);
    _skillMc = nullptr;
    if (_skillArea) _skillArea->setVisible(false);
  }

  auto* image = dynamic_cast<SymImage*>(target);
  // The touch lands on an image inside the button, so the button is the image's parent clip, known
  // by its name.
  host::Ref<SymMovieClip> button(image ? dynamic_cast<SymMovieClip*>(image->parent()) : nullptr);
  if (button && button->name().find("_skillMc") != std::string::npos) {
    host::Ref<data::vo::SkillVo> record = recordOf(button);
    if (record && user.getSkillNum(record->skillType) >= 1) {
      const std::string& name = button->name();
      if (name == "_skillMc4") {
        if (!mRepairParticles) {
          mRepairParticles =
              makeParticles("fixwall", userSkillPanel->width() * 0.5, Y_START_OFFSET);
          if (mRepairParticles) playSound("skill_heal");
        }
        if (mRepairParticles) mRepairParticles->start(1.5);
        for (const auto& fence : fences) fence->setHp(fence->hp() + record->value);
        user.useSkill(record->skillType);
      } else if (name == "_skillMc6") {
        // The particles are made at the first use and restarted afterwards. Without them the skill
        // still fills all gaps in the grid.
        if (!mChargeParticles)
          mChargeParticles =
              makeParticles("chongneng", tovan::engine::EngConstant::StageWidth * 0.5,
                            tovan::engine::EngConstant::StageHeight - userSkillPanel->height());
        if (mChargeParticles) mChargeParticles->start(2);
        playSound("button");
        user.useSkill(record->skillType);
        mGrid->fillHeros(true);
      } else if (name == "_skillMc5") {
        bigEffect(record->value);
        playSound("fullscreen");
        user.useSkill(record->skillType);
      } else {
        _skillMc = button;
        if (skillSelectImg) {
          // Index 1 puts the mark just above the button's first child; the minimum keeps the index
          // valid for a button with no children.
          button->addChildAt(skillSelectImg, std::min(1, button->numChildren()));
          skillSelectImg->setX(-18);
          skillSelectImg->setY(-20);
        }
        // Made when first needed, then hidden and shown again. It takes no touches, or it would
        // become the target in place of what lies under it.
        if (!_skillArea && bigEffectSYM && bigEffectSYM->hasImage("img_skill_area")) {
          _skillArea = bigEffectSYM->createImage("img_skill_area");
          _skillArea->setTouchable(false);
          addChild(_skillArea);
        }
        if (_skillArea) _skillArea->setVisible(true);
      }
    }
  }

  if (target && target->name() == "_pauseBtn") {
    // Play stops before the panel opens, and the panel is handed setPlayingStatus to call back.
    setIsPlaying(false);
    BattlePanels::get().showPause(host::Function(this, &GameSingle_a::setPlayingStatus));
  }
}

// Starts one falling clip, and several may run at once. The start is spread at random, x from 270
// to 320 and y from 226 to 276. Damage waits for the clip's "@hit" event, and COMPLETE clears the
// clip away.
void GameSingle_a::bigEffect(double damage) {
  if (!bigEffectSYM || !bigEffectSYM->hasMovieClip("mc_big_effect1")) {
    utils::Logger::error({"battle without its effect", "mc_big_effect1"});
    return;
  }
  host::Ref<SymMovieClip> clip = bigEffectSYM->createMovieClip("mc_big_effect1");
  clip->setX(320 - 50 * host::Math::random());
  clip->setY(276 - 50 * host::Math::random());
  clip->setScaleX(2.5);
  clip->setScaleY(2.5);
  addChild(clip);
  clip->addEventListener("@hit", onBigEffectHit(damage));
  clip->addEventListener(Event::COMPLETE, host::Function(this, &GameSingle_a::onBigEffect));
  mBigEffects.push_back(clip);
}

host::Function GameSingle_a::onBigEffectHit(double damage) {
  // Held weakly, since the scene holds the clip and the clip holds this listener: a strong
  // reference would close a cycle and keep the scene alive.
  host::Weak<GameSingle_a> self(this);
  return host::Function([self, damage]() {
    host::Ref<GameSingle_a> scene = self.lock();
    if (!scene) return;
    // Walks a copy, so setHp may change the list. Enemies still at or above the top edge are
    // spared, and those brought to zero are cleared by the next doLoop.
    for (const host::Ref<EnemyUnit>& enemy : std::vector(scene->enemys))
      if (enemy->y() > 0) enemy->setHp(enemy->hp() - damage);
    if (DisplayObject* parent = scene->parent())
      components::utils::ShakeUtils::shake(parent, 3, 4, 32);
  });
}

void GameSingle_a::onBigEffect(Event* event) {
  // This reference keeps the clip alive while it is taken from mBigEffects and from the scene
  // below.
  host::Ref<SymMovieClip> clip(dynamic_cast<SymMovieClip*>(event->target()));
  if (!clip) return;
  clip->removeEventListeners();
  std::erase(mBigEffects, clip);
  clip->removeFromParent(true);
}

}  // namespace com::quillmoth::ui::game
