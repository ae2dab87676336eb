// One enemy of a battle: it walks down one of the eight columns towards the column's fence,
// attacks the fence or a barrier in its way, takes the player's bullets, gives its neighbours
// an aura, dies and leaves. Everything it is comes from its soldier record. The battle step
// sets its status and its position every frame; the enemy decides whether a move is taken and
// what a hit costs. Its origin is its foot point.
//
// Ownership: the enemy layer of the scene holds the enemy; an aura giver or a barrier target
// is held weakly (the giver may die first).
#pragma once

#include <cstdint>
#include <string>

#include "engine/display/Sprite.h"

namespace host {
class PlainObject;
}
namespace com::quillmoth::data::vo {
class SoliderVo;
}

namespace com::quillmoth::ui::common {

class StumpSprite;

class EnemyUnit : public engine::display::Sprite {
 public:
  static constexpr const char* STATUS_WALK = "STATUS_WALK";
  static constexpr const char* STATUS_ATTACK = "STATUS_ATTACK";
  static constexpr const char* STATUS_DEAD = "STATUS_DEAD";
  static constexpr const char* STATUS_SPECIAL = "STATUS_SPECIAL";
  static constexpr int32_t BUFF_DISTANCE = 160;

  // The enemy of soldier record `id`; an id the soldier table lacks is logged and leaves the
  // enemy without a record: use `create`.
  explicit EnemyUnit(int32_t id);
  // The enemy of soldier record `id`, or null when the table lacks it (logged).
  static host::Ref<EnemyUnit> create(int32_t id);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The aura checks run on every write; the position takes the value only while walking.
  void setY(double value) override;
  void setLow(int32_t value) { _column = value; }
  int32_t column() const { return _column; }
  double hp() const { return _hp; }
  // At 0 or below the stored strength becomes 0; otherwise the value is stored, negative too.
  void setHp(double value);
  int32_t attackDamage() const { return _damage; }
  // The record's walkSpeed, scaled by a speed aura.
  double walkSpeed() const;
  double chestHight() const;
  double headHight() const { return chestHight(); }
  const host::Ref<data::vo::SoliderVo>& baseData() const { return _baseData; }
  void setStatus(const std::string& status, bool forceToChange = false);
  // A bullet hit: {attk, skillId, bulletId}; one bullet hurts an enemy once.
  void parseAttack(const host::Ref<host::PlainObject>& obj);
  // An aura offered by a type 6 (defence) or type 8 (speed) enemy within 160 points.
  void setBuff(EnemyUnit* buffer);
  // The nearest living barrier ahead of the enemy in its column becomes its target.
  void setStump(const host::Ref<StumpSprite>& stump);
  // The barrier target, forgotten once its strength is gone.
  StumpSprite* getStumped();

  // internal:
  const std::string& status() const { return _status; }

 private:
  void checkBuff();

  host::Ref<data::vo::SoliderVo> _baseData;
  std::string _status = STATUS_WALK;
  double _hp = 0;
  int32_t _damage = 0;
  int32_t _column = 0;
  int32_t _lastBulletId = -1;
  int32_t _id = 0;
  host::Weak<EnemyUnit> _defBuffer;
  bool _underdefBuff = false;
  host::Weak<EnemyUnit> _speedBuffer;
  bool _underSpeedBuff = false;
  host::Weak<StumpSprite> _stump;
};

}  // namespace com::quillmoth::ui::common
