/*
 * Sends clips round a cycle: a pool or `newClip` supplies one, `addUserSkill` puts it on the
 * juggler and in a running list, and its end takes it off the juggler and back to its pool. A
 * whirlwind ends by its own COMPLETE event, a bomb when `removeBomb` is called, which starts a
 * second kind of clip, the explosion, with a pool and list of its own. Barriers stay outside the
 * cycle: each is built new and disposed of on removal. The lists together must hold every clip,
 * because `dispose` finds the clips to stop through them.
 */
#include "com/quillmoth/ui/game/userSkill/UserSkillMgr.h"

#include <algorithm>
#include <string>

#include "Assets.h"
#include "com/quillmoth/components/components/SMovieClip.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/ui/common/StumpSprite.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/events/Event.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"
#include "host/core/Value.h"

namespace com::quillmoth::ui::game::userSkill {

namespace {

using engine::events::Event;

// Columns are 80 wide, and the quotient loses its fraction before it is scaled back: 170 gives
// 2.125, then 2, then 200. A centre maps to itself (200 gives 2.5, then 2, then 200), so
// `removeBomb` can pass a bomb's own x through here again.
double columnCentre(double posx) {
  return static_cast<double>(host::Value(posx / 80).toUint32()) * 80 + 40;
}

// The pivot is the middle of the clip's width and `bottomInset` above its lower edge, so x and y
// name the spot on the ground: a clip 100 high with an inset of 30 has its pivot at 70.
host::Ref<UserSkillMgr::Clip> newClip(const char* prefix, double fps, double bottomInset) {
  auto clip = host::make<UserSkillMgr::Clip>(Assets::otherAssets()->getTextures(prefix), fps);
  clip->setPivotX(clip->width() * 0.5);
  clip->setPivotY(clip->height() - bottomInset);
  return clip;
}

// Called for a new clip of a kind: its pool and the list of those running keep room for every
// clip of the kind, so a clip moving between them later takes nothing new.
void makeRoom(std::vector<host::Ref<UserSkillMgr::Clip>>& pool,
              std::vector<host::Ref<UserSkillMgr::Clip>>& running) {
  // The new clip is in neither list yet, hence the 1.
  const size_t all = pool.size() + running.size() + 1;
  pool.reserve(all);
  running.reserve(all);
}

// Hands out the clip that has been idle longest, or null when the pool is empty, which tells the
// caller to build one.
host::Ref<UserSkillMgr::Clip> takeFirst(std::vector<host::Ref<UserSkillMgr::Clip>>& pool) {
  if (pool.empty()) return nullptr;
  host::Ref<UserSkillMgr::Clip> clip = pool.front();
  pool.erase(pool.begin());
  return clip;
}

// Matches by identity and removes one entry; an item not in the list changes nothing. The list may
// hold the last reference, so callers keep their own while they still use the item.
template <class T>
void drop(std::vector<host::Ref<T>>& list, const T* item) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.get() == item; });
  if (it != list.end()) list.erase(it);
}

void toJuggler(const host::Ref<UserSkillMgr::Clip>& clip) {
  if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->add(clip);
}

void offJuggler(const host::Ref<UserSkillMgr::Clip>& clip) {
  if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->remove(clip);
}

void playSound(const char* id) { components::sound::SoundManager::get()->playSound(id, 1, 1, 0); }

}  // namespace

const host::ClassInfo& UserSkillMgr::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.game.userSkill::UserSkillMgr",
                                    &host::Object::staticClassInfo());
  return info;
}

const host::ClassInfo& UserSkillMgr::classInfo() const { return staticClassInfo(); }

// The container is held weakly, so this object does not keep the scene's layer alive.
UserSkillMgr::UserSkillMgr(engine::display::DisplayObjectContainer* container) : _root(container) {}

UserSkillMgr::~UserSkillMgr() { dispose(); }

void UserSkillMgr::addUserSkill(double posx, double posy,
                                const host::Ref<data::vo::SkillVo>& skillVo) {
  // Once the layer is gone nothing can be shown, so the call ends before a clip leaves its pool or
  // a sound plays.
  host::Ref<engine::display::DisplayObjectContainer> root = _root.lock();
  if (!skillVo || !root) return;
  switch (skillVo->skillType) {
    case 1: {
      host::Ref<Clip> bomb = takeFirst(bombPools);
      if (!bomb) {
        bomb = newClip("bomb0", 5, 30);
        makeRoom(bombPools, _bombs);
      }
      toJuggler(bomb);
      root->addChild(bomb);
      bomb->setX(columnCentre(posx));
      bomb->setY(posy);
      // A reused clip still carries the record of its previous use, so it is replaced at each
      // placing.
      bomb->data = skillVo;
      _bombs.push_back(bomb);
      break;
    }
    case 2: {
      host::Ref<Clip> wind = takeFirst(windPools);
      if (!wind) {
        wind = newClip("wind0", 5, 25);
        makeRoom(windPools, _winds);
        // Added at creation only: the clip keeps this listener through the pool, and a reused clip
        // needs no second one.
        wind->addEventListener(Event::COMPLETE,
                               host::Function(this, &UserSkillMgr::onWindComplete));
      }
      playSound("skill_wind");
      toJuggler(wind);
      // The part after the comma counts finished runs. It is written at every placing because a
      // clip from the pool still has the count of its last use; a whirlwind at (100, 250) starts
      // as "350,0".
      wind->setName(host::Value(posx + posy).toString() + ",0");
      root->addChild(wind);
      wind->setX(posx);
      wind->setY(posy);
      wind->data = skillVo;
      _winds.push_back(wind);
      break;
    }
    case 3: {
      auto stump = host::make<common::StumpSprite>(skillVo);
      stump->setPivotX(stump->width() * 0.5);
      stump->setPivotY(stump->height() - 15);
      // The same column rule as `columnCentre`, worked out here because the barrier also stores
      // the column number: x 170 gives column 2 and centre 200.
      const uint32_t column = host::Value(posx / 80).toUint32();
      root->addChild(stump);
      stump->setX(column * 80.0 + 40);
      stump->setY(posy);
      // Ids count up over the life of this object and are not given back when a barrier is
      // removed.
      stump->id = _stumpId++;
      stump->column = static_cast<int32_t>(column);
      _stumps.push_back(stump);
      break;
    }
    default:
      break;
  }
}

// The barrier is disposed of here and not pooled. `keep` holds it through both steps, since the
// parent and `_stumps` may have the last references.
void UserSkillMgr::removeStump(common::StumpSprite* stump) {
  if (!stump) return;
  host::Ref<common::StumpSprite> keep(stump);
  stump->removeFromParent(true);
  drop(_stumps, stump);
}

// Counts the finished run in the clip's name and retires the clip at a count of 1 or more: "350,0"
// becomes "350,1" and the clip goes back to `windPools`. A name without a comma counts from 0.
void UserSkillMgr::onWindComplete(Event* e) {
  host::Ref<Clip> wind(dynamic_cast<Clip*>(e->currentTarget()));
  if (!wind) return;
  const std::string& name = wind->name();
  const size_t comma = name.rfind(',');
  const std::string head = comma == std::string::npos ? name : name.substr(0, comma);
  const int runs =
      (comma == std::string::npos ? 0 : host::Value(name.substr(comma + 1)).toInt32()) + 1;
  // Head and count are worked out before this call, because `name` may refer to the string being
  // replaced.
  wind->setName(head + "," + std::to_string(runs));
  if (runs < 1) return;
  drop(_winds, wind.get());
  windPools.push_back(wind);
  offJuggler(wind);
  wind->removeFromParent(false);
}

// The position must be the bomb's own, not the touched point: a bomb placed at x 130 stands at
// 120, and a search for 130 finds nothing. With two bombs on one spot, one call explodes the one
// placed first.
void UserSkillMgr::removeBomb(double posx, double posy) {
  auto it = std::find_if(_bombs.begin(), _bombs.end(),
                         [&](const auto& b) { return b->x() == posx && b->y() == posy; });
  if (it == _bombs.end()) return;
  // The reference is copied out because erasing the entry invalidates `it`.
  host::Ref<Clip> bomb = *it;
  offJuggler(bomb);
  bomb->removeFromParent(false);
  _bombs.erase(it);
  bombPools.push_back(bomb);

  host::Ref<Clip> explosion = takeFirst(bombingPools);
  if (!explosion) {
    explosion = newClip("bomb1", 15, 30);
    makeRoom(bombingPools, mExplosions);
    explosion->addEventListener(Event::COMPLETE,
                                host::Function(this, &UserSkillMgr::onBombComplete));
  }
  playSound("skill_blow");
  toJuggler(explosion);
  if (host::Ref<engine::display::DisplayObjectContainer> root = _root.lock())
    root->addChild(explosion);
  explosion->setX(columnCentre(posx));
  explosion->setY(posy);
  mExplosions.push_back(explosion);
}

// An explosion runs once: its first COMPLETE sends it back to `bombingPools`, undisposed and with
// its listener, for the next bomb.
void UserSkillMgr::onBombComplete(Event* e) {
  host::Ref<Clip> explosion(dynamic_cast<Clip*>(e->currentTarget()));
  if (!explosion) return;
  offJuggler(explosion);
  explosion->removeFromParent(false);
  drop(mExplosions, explosion.get());
  bombingPools.push_back(explosion);
}

// Also run by the destructor; after an explicit call the lists are empty, so the second pass does
// nothing.
void UserSkillMgr::dispose() {
  // Clips on the field or exploding would go on running on the juggler after the battle.
  for (auto* list : {&_bombs, &_winds, &mExplosions, &bombPools, &windPools, &bombingPools})
    for (const host::Ref<Clip>& clip : *list) offJuggler(clip);
  bombPools.clear();
  windPools.clear();
  bombingPools.clear();
  _bombs.clear();
  _winds.clear();
  _stumps.clear();
  mExplosions.clear();
}

}  // namespace com::quillmoth::ui::game::userSkill
