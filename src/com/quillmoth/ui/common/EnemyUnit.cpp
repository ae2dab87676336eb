#include "com/quillmoth/ui/common/EnemyUnit.h"

#include <cmath>

#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/SoldierCollection.h"
#include "com/quillmoth/data/vo/SoliderVo.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/ui/common/StumpSprite.h"
#include "com/quillmoth/utils/Logger.h"
#include "host/core/ClassInfo.h"
#include "host/core/PlainObject.h"

namespace com::quillmoth::ui::common {

namespace {

double distance(const EnemyUnit& a, const EnemyUnit& b) {
  return std::sqrt((a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y()));
}

}  // namespace

const host::ClassInfo& EnemyUnit::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.common::EnemyUnit",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& EnemyUnit::classInfo() const { return staticClassInfo(); }

EnemyUnit::EnemyUnit(int32_t id) : _id(id) {
  if (const auto& soldiers = data::BaseConfig::get().soliderCollection)
    _baseData = soldiers->getItemById(id);
  if (!_baseData) {
    utils::Logger::error({"id错误，配置里不存在该怪物id", id});
  } else {
    _hp = _baseData->hp;
    _damage = _baseData->damage;
  }
  setTouchable(false);
}

host::Ref<EnemyUnit> EnemyUnit::create(int32_t id) {
  auto enemy = host::make<EnemyUnit>(id);
  return enemy->baseData() ? enemy : nullptr;
}

void EnemyUnit::setY(double value) {
  checkBuff();
  if (_status != STATUS_WALK) return;
  engine::display::Sprite::setY(value);
}

void EnemyUnit::setHp(double value) { _hp = _hp <= 0 ? 0 : value; }

double EnemyUnit::walkSpeed() const {
  if (!_baseData) return 0;
  if (_underSpeedBuff)
    if (EnemyUnit* giver = _speedBuffer.get())
      return _baseData->walkSpeed * giver->baseData()->skillvaule * 0.01;
  return _baseData->walkSpeed;
}

double EnemyUnit::chestHight() const {
  return _baseData ? _baseData->footy - _baseData->chesty : 0;
}

void EnemyUnit::setStatus(const std::string& requested, bool forceToChange) {
  const std::string& status = _hp == 0 ? std::string(STATUS_DEAD) : requested;
  if (_status == STATUS_DEAD) return;
  if (_status == STATUS_SPECIAL && status != STATUS_DEAD && !forceToChange) return;
  if (_status == status && !forceToChange) return;
  _status = status;
  if (_status == STATUS_DEAD) {
    manager::NetManager::get().updateTaskData(1, _id, 1);
    // Without a death clip the enemy leaves at once.
    removeFromParent(true);
  }
}

void EnemyUnit::parseAttack(const host::Ref<host::PlainObject>& obj) {
  if (!obj) {
    utils::Logger::error({"attack obj null"});
    return;
  }
  const int32_t bulletId = obj->get("bulletId").toInt32();
  if (bulletId == _lastBulletId) return;
  _lastBulletId = bulletId;
  double damage = obj->get("attk").toNumber();
  if (_underdefBuff)
    if (EnemyUnit* giver = _defBuffer.get()) damage *= giver->baseData()->skillvaule * 0.01;
  setHp(_hp - damage);
  components::sound::SoundManager::get()->playSound("hurt", 1, 1, 0);
}

void EnemyUnit::setBuff(EnemyUnit* buffer) {
  if (!buffer || !buffer->baseData()) return;
  const double d = distance(*this, *buffer);
  if (d > 0 && d < BUFF_DISTANCE) {
    if (buffer->baseData()->type == 6) {
      _underdefBuff = true;
      _defBuffer = buffer;
    } else if (buffer->baseData()->type == 8) {
      _underSpeedBuff = true;
      _speedBuffer = buffer;
    }
  }
}

void EnemyUnit::checkBuff() {
  if (_underdefBuff) {
    EnemyUnit* giver = _defBuffer.get();
    if (!giver || distance(*this, *giver) > BUFF_DISTANCE || giver->hp() <= 0) {
      _underdefBuff = false;
      _defBuffer = nullptr;
    }
  }
  if (_underSpeedBuff) {
    EnemyUnit* giver = _speedBuffer.get();
    if (!giver || distance(*this, *giver) > BUFF_DISTANCE || giver->hp() <= 0) {
      _underSpeedBuff = false;
      _speedBuffer = nullptr;
    }
  }
}

void EnemyUnit::setStump(const host::Ref<StumpSprite>& stump) {
  StumpSprite* held = _stump.get();
  if (!stump) return;
  if (!held || (stump->y() > y() && stump->y() < held->y())) _stump = stump;
}

StumpSprite* EnemyUnit::getStumped() {
  if (StumpSprite* held = _stump.get(); held && held->hp() <= 0) _stump = nullptr;
  return _stump.get();
}

}  // namespace com::quillmoth::ui::common
