// The player's placed skills on the battlefield: bombs waiting for an enemy, whirlwinds running
// their clip once and barriers standing in a column. The battle scene's step applies them to
// the enemies; this class places them, explodes bombs and keeps idle clips for reuse.
//
// Ownership: the objects are shown in `_root` (the scene's enemy layer, so they sort with the
// enemies by y); the pools hold idle clips, which keep their listeners. Clips still on the
// field or running an explosion are on the juggler until the scene is destroyed (`dispose`
// takes them off and releases everything).
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/Object.h"

namespace engine::display {
class DisplayObjectContainer;
}
namespace engine::events {
class Event;
}
namespace com::quillmoth::components::components {
class SMovieClip;
}
namespace com::quillmoth::data::vo {
class SkillVo;
}
namespace com::quillmoth::ui::common {
class StumpSprite;
}

namespace com::quillmoth::ui::game::userSkill {

class UserSkillMgr : public host::Object {
 public:
  using Clip = components::components::SMovieClip;

  explicit UserSkillMgr(engine::display::DisplayObjectContainer* container);
  ~UserSkillMgr() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // A bomb (type 1) at the touched column's centre, a whirlwind (type 2) at the point, a barrier
  // (type 3) at the column's centre; other types place nothing.
  void addUserSkill(double posx, double posy, const host::Ref<data::vo::SkillVo>& skillVo);
  void removeStump(common::StumpSprite* stump);
  void onWindComplete(engine::events::Event* e);
  // Explodes the first bomb standing exactly at (posx, posy); none: nothing.
  void removeBomb(double posx, double posy);
  void onBombComplete(engine::events::Event* e);

  const std::vector<host::Ref<Clip>>& bombs() const { return _bombs; }
  const std::vector<host::Ref<Clip>>& winds() const { return _winds; }
  const std::vector<host::Ref<common::StumpSprite>>& stumps() const { return _stumps; }
  // Takes every clip off the juggler and empties the lists; the shown objects go with the scene.
  void dispose();

  // internal:
  // Explosions running now.
  const std::vector<host::Ref<Clip>>& explosions() const { return mExplosions; }
  size_t idleBombs() const { return bombPools.size(); }
  size_t idleWinds() const { return windPools.size(); }
  size_t idleExplosions() const { return bombingPools.size(); }

 private:
  host::Weak<engine::display::DisplayObjectContainer> _root;
  std::vector<host::Ref<Clip>> bombPools;
  std::vector<host::Ref<Clip>> windPools;
  std::vector<host::Ref<Clip>> bombingPools;
  std::vector<host::Ref<Clip>> _bombs;
  std::vector<host::Ref<Clip>> _winds;
  std::vector<host::Ref<common::StumpSprite>> _stumps;
  int32_t _stumpId = 0;
  std::vector<host::Ref<Clip>> mExplosions;
};

}  // namespace com::quillmoth::ui::game::userSkill
