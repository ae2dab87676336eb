// One enemy of a battle: built from its soldier record, it walks down a column, strikes the fence
// or a barrier with a looping attack clip, takes bullet hits, gives and takes auras, performs the
// special action of its kind, dies and leaves. The battle step drives it every frame (status and
// position); the enemy decides what it shows, when it strikes, whether a move is taken and what a
// hit costs. Its origin is its foot point.
//
// Ownership: the enemy owns its clips, its strength bar, its hit clips and aura markers; every
// clip it puts on the juggler leaves the juggler when the enemy is disposed. Aura givers and the
// barrier target are held weakly: an enemy that is gone gives no aura.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/display/Sprite.h"

namespace engine::display {
class MovieClip;
}
namespace engine::events {
class Event;
}
namespace host {
class PlainObject;
}
namespace tovan::engine::sym::display {
class SymScale9Image;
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
  static constexpr int BUFF_DISTANCE = 160;

  // Builds the enemy of soldier record `id`. A missing record or a clip without frames is
  // logged and leaves the enemy unbuilt (`built()` false): use `create`.
  explicit EnemyUnit(int32_t id);
  // The enemy of soldier record `id`, or null when it cannot be built (logged).
  static host::Ref<EnemyUnit> create(int32_t id);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The aura checks run on every write; the enemy moves only while walking.
  void setY(double value) override;
  void setLow(int32_t value) { _column = value; }
  int32_t column() const { return _column; }
  double hp() const { return _hp; }
  // Once at or below 0 the strength stays 0; otherwise the value is stored as given. The bar
  // shows strength ÷ full × 42 points (1 when negative, at most 42).
  void setHp(double value);
  int32_t attackDamage() const { return _damage; }
  // Points per hundred steps, scaled by a speed aura's giver.
  double walkSpeed() const;
  double chestHight() const;
  double headHight() const { return chestHight(); }
  const host::Ref<data::vo::SoliderVo>& baseData() const { return _baseData; }
  void setStatus(const std::string& status, bool forceToChange = false);
  // A bullet hit: {attk, skillId, bulletId}.
  void parseAttack(const host::Ref<host::PlainObject>& obj);
  // Offers the aura of `buffer` (type 6: defence, type 8: speed) within 160 points.
  void setBuff(EnemyUnit* buffer);
  // Takes `stump` when it holds none, or when `stump` is the nearer barrier ahead.
  void setStump(const host::Ref<StumpSprite>& stump);
  // The barrier it attacks; one without strength is forgotten.
  StumpSprite* getStumped();
  void dispose() override;

  // internal:
  bool built() const { return _baseData && walkMc; }
  const std::string& status() const { return _status; }
  bool godMode() const { return _godMode; }
  int32_t skillTimes() const { return _skillTimes; }
  bool underDefenceAura() const { return _underdefBuff; }
  bool underSpeedAura() const { return _underSpeedBuff; }
  engine::display::MovieClip* defenceMarker() const { return _defBuffFlag.get(); }
  engine::display::MovieClip* speedMarker() const { return _speedBuffFlag.get(); }
  engine::display::MovieClip* clip(const std::string& status) const;
  engine::display::MovieClip* hitClip() const { return shortTimeSkillMc.get(); }
  engine::display::Sprite* barBackground() const { return _bloodBarBgSpr.get(); }
  tovan::engine::sym::display::SymScale9Image* bar() const { return _bloodBar.get(); }

 private:
  void createArt();
  host::Ref<engine::display::MovieClip> makeClip(const std::string& prefix, double fps);
  void onMcComplete(engine::events::Event* e);
  void shortTimeSkillComplete(engine::events::Event* e);
  void checkBuff();
  void resetBuffFlag();
  void dropClip(host::Ref<engine::display::MovieClip>& clip);
  void showBar(bool visible);
  void strike(int32_t attackType, int32_t damage);

  // The hit clip's completion listener, made once with the unit.
  host::Function mOnHitComplete;
  host::Ref<engine::display::MovieClip> walkMc;
  host::Ref<engine::display::MovieClip> attackMc;
  host::Ref<engine::display::MovieClip> deadMc;
  host::Ref<engine::display::MovieClip> extraMc;
  host::Ref<engine::display::Sprite> _bloodBarBgSpr;
  host::Ref<tovan::engine::sym::display::SymScale9Image> _bloodBar;
  std::string _prevStatus;
  std::string _status;
  host::Ref<data::vo::SoliderVo> _baseData;
  double _hp = 0;
  int32_t _damage = 0;
  host::Ref<engine::display::MovieClip> shortTimeSkillMc;
  int32_t _column = 0;
  int32_t _skillTimes = 0;
  bool _godMode = false;
  int32_t _lastBulletId = -1;
  int32_t _id = 0;
  int32_t playTime = 0;
  int32_t countNum = 1;
  host::Weak<EnemyUnit> _defBuffer;
  bool _underdefBuff = false;
  host::Ref<engine::display::MovieClip> _defBuffFlag;
  host::Weak<EnemyUnit> _speedBuffer;
  bool _underSpeedBuff = false;
  host::Ref<engine::display::MovieClip> _speedBuffFlag;
  host::Weak<StumpSprite> _stump;
  // Hit clips still playing (several may show at once).
  std::vector<host::Ref<engine::display::MovieClip>> mHitClips;
};

}  // namespace com::quillmoth::ui::common
