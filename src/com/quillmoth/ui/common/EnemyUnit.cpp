/*
 * Turns a soldier record into an animated enemy and runs its state machine. The battle step calls
 * setY and setStatus; setStatus shows one clip at a time, and a finished clip comes back through
 * onMcComplete, which strikes, ends a special action or removes the dead enemy. Bullets enter
 * through parseAttack and lower the strength through setHp, and a strength of 0 turns the next
 * accepted setStatus call into death. Aura givers and the barrier can vanish at any time, so they
 * are looked up again on use. Clips run on the shared juggler and have to leave it before
 * disposal.
 */
#include "com/quillmoth/ui/common/EnemyUnit.h"

#include <algorithm>
#include <cmath>

#include "Assets.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/SoldierCollection.h"
#include "com/quillmoth/data/vo/SoliderVo.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/ui/common/StumpSprite.h"
#include "com/quillmoth/ui/event/AttackEvent.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/MovieClip.h"
#include "engine/events/Event.h"
#include "engine/textures/Texture.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"
#include "host/core/Math.h"
#include "host/core/PlainObject.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymScale9Image.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::common {

namespace {

using engine::display::MovieClip;
using engine::events::Event;

constexpr double kBarWidth = 42;
// Task type of a killed enemy.
constexpr int32_t kTaskEnemyKilled = 1;
// Attack type of the lock bullet a type-3 enemy throws after its special action.
constexpr int32_t kLockAttack = 12;
// Record types with behaviour of their own; of these, only 3 and 10 need a third clip.
constexpr int32_t kTypeLocker = 3;
constexpr int32_t kTypeDefenceAura = 6;
constexpr int32_t kTypeSelfDestroying = 7;
constexpr int32_t kTypeSpeedAura = 8;
constexpr int32_t kTypeJumper = 10;

engine::animation::Juggler* juggler() { return engine::core::Engine::currentJuggler(); }

// The frames of a clip; none is logged with the prefix.
std::vector<host::Ref<engine::textures::Texture>> framesOf(const std::string& prefix) {
  std::vector<host::Ref<engine::textures::Texture>> frames =
      Assets::otherAssets()->getTextures(prefix);
  if (frames.empty()) utils::Logger::error({"no enemy frames", prefix});
  return frames;
}

void playSound(const char* id) {
  if (auto* sounds = components::sound::SoundManager::get()) sounds->playSound(id, 1, 1, 0);
}

}  // namespace

const host::ClassInfo& EnemyUnit::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.common::EnemyUnit",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& EnemyUnit::classInfo() const { return staticClassInfo(); }

EnemyUnit::EnemyUnit(int32_t id)
    : mOnHitComplete(this, &EnemyUnit::shortTimeSkillComplete), _id(id) {
  auto& config = data::BaseConfig::get();
  _baseData = config.soliderCollection ? config.soliderCollection->getItemById(id) : nullptr;
  setTouchable(false);
  _status = STATUS_WALK;
  // An unknown id returns before any clip is made, which leaves built() false.
  if (!_baseData) {
    utils::Logger::error({"id错误，配置里不存在该怪物id", id});
    return;
  }
  _hp = _baseData->hp;
  _damage = _baseData->damage;
  _skillTimes = _baseData->skillNum;
  _lastBulletId = -1;
  countNum = 1;
  createArt();
}

// An enemy that could not be built is disposed here, so callers get either a complete one or null.
host::Ref<EnemyUnit> EnemyUnit::create(int32_t id) {
  auto enemy = host::make<EnemyUnit>(id);
  if (enemy->built()) return enemy;
  enemy->dispose();
  return nullptr;
}

// The clip joins the juggler at once, so it has to be taken off again later, after a failed build
// as well as on disposal. A prefix without frames gives null.
host::Ref<MovieClip> EnemyUnit::makeClip(const std::string& prefix, double fps) {
  std::vector<host::Ref<engine::textures::Texture>> frames = framesOf(prefix);
  if (frames.empty()) return nullptr;
  auto clip = host::make<MovieClip>(frames, fps);
  if (auto* j = juggler()) j->add(clip);
  return clip;
}

// Makes all the clips before attaching any. The members are set only after that check, so a
// missing clip leaves walkMc null and built() false.
void EnemyUnit::createArt() {
  const data::vo::SoliderVo& r = *_baseData;
  const bool special = r.type == kTypeJumper || r.type == kTypeLocker;
  host::Ref<MovieClip> walk = makeClip(r.sourceId + "1", 5);
  host::Ref<MovieClip> attack = makeClip(r.sourceId + "2", 5);
  host::Ref<MovieClip> extra = special ? makeClip(r.sourceId + "3", 5) : nullptr;
  host::Ref<MovieClip> dead = makeClip("ghost", 5);
  if (!walk || !attack || (special && !extra) || !dead) {
    // Not built: what was made leaves the juggler with the enemy's disposal.
    for (auto* made : {&walk, &attack, &extra, &dead})
      if (*made && juggler()) juggler()->remove(*made);
    return;
  }
  const host::Function complete(this, &EnemyUnit::onMcComplete);
  for (MovieClip* c : {walk.get(), attack.get(), extra.get()}) {
    if (!c) continue;
    // Shifts the picture so that the foot point of the frame, say (40, 90), lands on the enemy's
    // origin.
    c->setX(-r.footx);
    c->setY(-r.footy);
  }
  addQuickChild(walk);
  attack->setName("attack");
  attack->setVisible(false);
  // The clip is already on the juggler; left running while hidden, it would go on reporting
  // completed passes.
  attack->stop();
  attack->addEventListener(Event::COMPLETE, complete);
  addQuickChild(attack);
  if (extra) {
    extra->setName("special");
    extra->setVisible(false);
    extra->stop();
    extra->addEventListener(Event::COMPLETE, complete);
    addQuickChild(extra);
  }
  dead->setName("dead");
  dead->setVisible(false);
  dead->stop();
  // Plays once, and that one completion removes the enemy.
  dead->setLoop(false);
  dead->setX(-dead->width() / 2);
  dead->setY(-40 - r.footy);
  dead->addEventListener(Event::COMPLETE, complete);
  addQuickChild(dead);
  walkMc = walk;
  attackMc = attack;
  extraMc = extra;
  deadMc = dead;

  tovan::engine::sym::SymAssetManager* syms = Assets::symAssets.get();
  if (auto sprite = syms ? syms->createSprite("spr_bloodbar_bg") : nullptr) {
    _bloodBarBgSpr = sprite;
    double w = 0, h = 0;
    if (auto frame = sprite->getChildByName("_bloodBarBg")) {
      w = frame->width();
      h = frame->height();
    }
    // Sits 3 points above the head: with footy 100, headY 20 and a height of 10, the top edge is
    // at -93.
    sprite->setY(-(r.footy - r.headY) - h - 3);
    sprite->setX(-w / 2);
    addChild(sprite);
  }
  if (auto bar = syms ? syms->createS9Image("s9_bloodbar") : nullptr) {
    _bloodBar = bar;
    const double bx = _bloodBarBgSpr ? _bloodBarBgSpr->x() : 0;
    const double by = _bloodBarBgSpr ? _bloodBarBgSpr->y() : 0;
    bar->setX(bx + 4);
    bar->setY(by + 4);
    bar->alignPivot("left", "top");
    addChild(bar);
  }
}

void EnemyUnit::setY(double value) {
  checkBuff();
  if (_status == STATUS_WALK) engine::display::Sprite::setY(value);
  // While uses remain, a type 3 enemy starts its special action on passing the next multiple of
  // skillvaule: with 100 and two uses, beyond y 100 and then beyond 200. Raising countNum keeps
  // one mark from firing twice.
  if (_baseData && _baseData->type == kTypeLocker && _skillTimes > 0 &&
      y() > countNum * static_cast<double>(_baseData->skillvaule)) {
    _prevStatus = _status;
    setStatus(STATUS_SPECIAL, false);
    --_skillTimes;
    ++countNum;
  }
}

// The bar is scaled to the record's full strength: 50 of 200 gives 0.25 × 42 = 10.5 points.
// Without a bar the strength is still stored.
void EnemyUnit::setHp(double value) {
  _hp = _hp <= 0 ? 0 : value;
  if (!_bloodBar || !_baseData) return;
  const double full = _baseData->hp;
  double width = full > 0 ? _hp / full * kBarWidth : 0;
  if (width < 0) width = 1;
  _bloodBar->setWidth(std::min(width, kBarWidth));
}

// The giver's skillvaule is a percentage: a speed of 20 under a giver with 150 becomes 30. A giver
// that is gone counts as no aura, even before checkBuff clears the flag.
double EnemyUnit::walkSpeed() const {
  if (!_baseData) return 0;
  if (_underSpeedBuff)
    if (auto giver = _speedBuffer.lock())
      return _baseData->walkSpeed * giver->baseData()->skillvaule * 0.01;
  return _baseData->walkSpeed;
}

// Height of the chest above the foot point: footy 100 and chesty 60 give 40, so a hit clip is
// placed at y -40.
double EnemyUnit::chestHight() const {
  return _baseData ? _baseData->footy - _baseData->chesty : 0;
}

MovieClip* EnemyUnit::clip(const std::string& status) const {
  if (status == STATUS_WALK) return walkMc.get();
  if (status == STATUS_ATTACK) return attackMc.get();
  if (status == STATUS_SPECIAL) return extraMc.get();
  if (status == STATUS_DEAD) return deadMc.get();
  return nullptr;
}

void EnemyUnit::showBar(bool visible) {
  if (_bloodBar) _bloodBar->setVisible(visible);
  if (_bloodBarBgSpr) _bloodBarBgSpr->setVisible(visible);
}

// Death is final, and a special action gives way only to death or a forced change, so ordinary
// requests from the battle step can't cut it short. Asking for the current status does nothing,
// which keeps its clip from restarting.
void EnemyUnit::setStatus(const std::string& status, bool forceToChange) {
  if (!built()) return;
  const std::string next = _hp == 0 ? std::string(STATUS_DEAD) : status;
  if (_status == STATUS_DEAD) return;
  if (_status == STATUS_SPECIAL && next != STATUS_DEAD && !forceToChange) return;
  if (next == _status && !forceToChange) return;
  // Passes are counted afresh for each status; the throw of a type 3 enemy depends on this count.
  playTime = 0;
  _status = next;
  for (MovieClip* c : {walkMc.get(), attackMc.get(), deadMc.get(), extraMc.get()}) {
    if (!c) continue;
    c->setVisible(false);
    c->stop();
  }
  if (next == STATUS_ATTACK && _baseData->type == kTypeSelfDestroying) showBar(false);
  if (next == STATUS_DEAD) {
    // Reported once per enemy, since no later call gets past the check for the dead status.
    manager::NetManager::get().updateTaskData(kTaskEnemyKilled, _id, 1);
    showBar(false);
  }
  if (MovieClip* shown = clip(next)) {
    shown->setVisible(true);
    shown->play();
  }
}

void EnemyUnit::parseAttack(const host::Ref<host::PlainObject>& obj) {
  // A hit during the jump is dropped before its id is noted, so the same bullet can still count
  // after the landing.
  if (_godMode) return;
  if (!obj) {
    utils::Logger::error({"attack obj null"});
    return;
  }
  const int32_t bulletId = obj->get("bulletId").toInt32();
  // A bullet that touches the enemy for several frames in a row brings the same id and costs
  // strength once. Only the latest id is remembered.
  if (bulletId == _lastBulletId) return;
  _lastBulletId = bulletId;
  double damage = obj->get("attk").toNumber();
  // Under a defence aura the giver's skillvaule is the percentage that gets through: an attk of 60
  // with 50 costs 30.
  if (_underdefBuff)
    if (auto giver = _defBuffer.lock()) damage = damage * giver->baseData()->skillvaule * 0.01;
  setHp(_hp - damage);
  playSound("hurt");
  // A type 10 enemy that survives a hit and has uses left jumps away. It can't be hurt, and its
  // bar stays hidden, until onMcComplete sees the special clip end and restores the status saved
  // here.
  if (_baseData && _baseData->type == kTypeJumper && _hp > 0 && _skillTimes > 0) {
    showBar(false);
    if (_defBuffFlag) _defBuffFlag->setVisible(false);
    if (_speedBuffFlag) _speedBuffFlag->setVisible(false);
    --_skillTimes;
    _godMode = true;
    _prevStatus = _status;
    setStatus(STATUS_SPECIAL, false);
  }
  // Other skill ids have done their damage by now and show no hit clip.
  if (obj->get("skillId").toInt32() != -1) return;
  std::vector<host::Ref<engine::textures::Texture>> frames = framesOf("H_pg");
  if (frames.empty()) return;
  auto hit = host::make<MovieClip>(frames, 12);
  hit->alignPivot();
  hit->setY(-chestHight());
  hit->addEventListener(Event::COMPLETE, mOnHitComplete);
  addQuickChild(hit);
  if (auto* j = juggler()) j->add(hit);
  // Hits may overlap, so every clip is listed for disposal, while this member follows just the
  // newest.
  shortTimeSkillMc = hit;
  mHitClips.push_back(hit);
}

void EnemyUnit::shortTimeSkillComplete(Event* e) {
  // This reference keeps the clip alive while the list and the member let go of it.
  host::Ref<MovieClip> hit(dynamic_cast<MovieClip*>(e->target()));
  if (!hit) return;
  hit->removeEventListener(Event::COMPLETE, mOnHitComplete);
  std::erase(mHitClips, hit);
  if (shortTimeSkillMc == hit) shortTimeSkillMc = nullptr;
  dropClip(hit);
}

// Works on the caller's own reference and leaves it null; resetBuffFlag relies on that null to
// know that a new marker can be made.
void EnemyUnit::dropClip(host::Ref<MovieClip>& clip) {
  if (!clip) return;
  if (auto* j = juggler()) j->remove(clip);
  clip->removeFromParent(true);
  clip = nullptr;
}

void EnemyUnit::setBuff(EnemyUnit* buffer) {
  if (!buffer || !buffer->baseData()) return;
  const double d = std::hypot(x() - buffer->x(), y() - buffer->y());
  // A distance above 0 keeps an enemy from being its own giver. An aura starts below 160 and
  // checkBuff ends it above 160, so at exactly 160 a running one goes on but a new one doesn't
  // start.
  if (d > 0 && d < BUFF_DISTANCE) {
    if (buffer->baseData()->type == kTypeDefenceAura) {
      _underdefBuff = true;
      _defBuffer = buffer;
    } else if (buffer->baseData()->type == kTypeSpeedAura) {
      _underSpeedBuff = true;
      _speedBuffer = buffer;
    }
  }
  resetBuffFlag();
}

void EnemyUnit::checkBuff() {
  // A giver that is gone takes its aura with it.
  const auto leaves = [this](const host::Weak<EnemyUnit>& giver) {
    auto g = giver.lock();
    return !g || std::hypot(x() - g->x(), y() - g->y()) > BUFF_DISTANCE || g->hp() <= 0;
  };
  if (_underdefBuff && leaves(_defBuffer)) {
    _underdefBuff = false;
    _defBuffer = nullptr;
    resetBuffFlag();
  }
  if (_underSpeedBuff && leaves(_speedBuffer)) {
    _underSpeedBuff = false;
    _speedBuffer = nullptr;
    resetBuffFlag();
  }
}

// Brings the markers in line with the two aura flags: one is made when its flag is set and none
// exists, and dropped when the flag is clear. Repeated offers of the same aura therefore add no
// second marker.
void EnemyUnit::resetBuffFlag() {
  const auto marker = [](const char* prefix) -> host::Ref<MovieClip> {
    std::vector<host::Ref<engine::textures::Texture>> frames = framesOf(prefix);
    if (frames.empty()) return nullptr;
    auto flag = host::make<MovieClip>(frames, 10);
    flag->alignPivot();
    if (auto* j = juggler()) j->add(flag);
    return flag;
  };
  if (_underdefBuff && !_defBuffFlag) {
    if ((_defBuffFlag = marker("fy00"))) {
      addQuickChild(_defBuffFlag);
      _defBuffFlag->setY(-15 - chestHight());
    }
  } else if (!_underdefBuff) {
    dropClip(_defBuffFlag);
  }
  if (_underSpeedBuff && !_speedBuffFlag) {
    if ((_speedBuffFlag = marker("sudu00"))) {
      // Index 0 draws this marker behind the enemy's clips.
      addQuickChildAt(_speedBuffFlag, 0);
      _speedBuffFlag->setY(-15);
    }
  } else if (!_underSpeedBuff) {
    dropClip(_speedBuffFlag);
  }
}

void EnemyUnit::setStump(const host::Ref<StumpSprite>& stump) {
  StumpSprite* held = _stump.get();
  // An enemy at y 100 that holds a barrier at 400 switches to one at 250, but not to one at 50 or
  // 500. When it holds none, it takes whatever is given without looking at the position.
  if (!held || (stump && stump->y() > y() && stump->y() < held->y())) _stump = stump;
}

StumpSprite* EnemyUnit::getStumped() {
  // Letting go of a broken barrier here frees setStump to accept the next one.
  if (StumpSprite* held = _stump.get(); held && held->hp() <= 0) _stump = nullptr;
  return _stump.get();
}

// The event bubbles, so the enemy must be on the display list for the scene to receive it.
void EnemyUnit::strike(int32_t attackType, int32_t damage) {
  auto event = host::make<event::AttackEvent>(event::AttackEvent::ATTACK, true);
  event->attackType = attackType;
  event->damage = damage;
  event->column = _column;
  event->yPos = y();
  event->bulletIcon = _baseData->bulletIcon;
  dispatchEvent(event);
}

// The attack, special and dead clips share this listener, so both the status and the clip's name
// must match before anything happens. The attack clip loops, and each completed pass lands one
// strike.
void EnemyUnit::onMcComplete(Event* e) {
  ++playTime;
  host::Ref<MovieClip> target(dynamic_cast<MovieClip*>(e->target()));
  if (!target || !_baseData) return;
  const int32_t type = _baseData->type;
  if (_status == STATUS_ATTACK && target->name() == "attack") {
    if (type == kTypeSelfDestroying) {
      // The blast below still strikes; the strength of 0 makes the next setStatus call a death.
      setHp(0);
      playSound("skill_blow");
    }
    strike(type, _damage);
  } else if (_status == STATUS_SPECIAL && target->name() == "special") {
    if (type == kTypeJumper) {
      showBar(true);
      _godMode = false;
      const double r = host::Math::random();
      const int32_t c = _column;
      // Columns 0 to 3 jump to the right, up to column 7, and the others jump to the left. With r
      // at 0.5, column 2 goes to 2 + ceil(2.5) = 5, and column 5 goes to floor(2.5) = 2.
      _column = c < 4 ? c + static_cast<int32_t>(std::ceil(r * (7 - c)))
                      : static_cast<int32_t>(std::floor(r * c));
      // The middle of an 80-point column: column 5 gives 440.
      setX(_column * 80 + 40);
      // Forced, because an ordinary request can't leave the special status.
      setStatus(_prevStatus, true);
    } else if (type == kTypeLocker && playTime >= 3) {
      // Reached once the special clip has completed three passes; the throw itself carries no
      // damage.
      strike(kLockAttack, 0);
      setStatus(_prevStatus, true);
    }
  } else if (_status == STATUS_DEAD && target->name() == "dead") {
    if (auto* j = juggler())
      for (MovieClip* c : {walkMc.get(), attackMc.get(), deadMc.get(), extraMc.get()})
        if (c) j->remove(host::Ref<MovieClip>(c));
    if (attackMc) attackMc->removeEventListeners(Event::COMPLETE);
    // Removal may drop the last outside reference, so this one keeps the enemy alive until the
    // handler is done.
    host::Ref<EnemyUnit> keep(this);
    removeFromParent(true);
  }
}

void EnemyUnit::dispose() {
  // Clips leave the juggler before the base class disposes of the children, so that it doesn't
  // advance a disposed clip.
  if (auto* j = juggler()) {
    for (MovieClip* c : {walkMc.get(), attackMc.get(), deadMc.get(), extraMc.get(),
                         _defBuffFlag.get(), _speedBuffFlag.get()})
      if (c) j->remove(host::Ref<MovieClip>(c));
    for (const auto& hit : mHitClips) j->remove(hit);
  }
  mHitClips.clear();
  shortTimeSkillMc = nullptr;
  engine::display::Sprite::dispose();
}

}  // namespace com::quillmoth::ui::common
