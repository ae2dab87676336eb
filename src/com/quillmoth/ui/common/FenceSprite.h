// The fence of one column of the battlefield: built from the player's fence record, it shows its
// strength in four bands, each with a normal and a hit look, and flashes with smoke when hit.
// Its origin is the bottom centre of its picture; it is untouchable.
//
// Ownership: the fence owns its picture, its smoke clip (on the juggler while it plays) and its
// 300 ms refresh timeout; dispose takes the clip off the juggler and cancels the timeout.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/display/Sprite.h"

namespace engine::display {
class Image;
class MovieClip;
}  // namespace engine::display
namespace engine::textures {
class Texture;
}
namespace com::quillmoth::data::vo {
class SkillVo;
}

namespace com::quillmoth::ui::common {

class FenceSprite : public engine::display::Sprite {
 public:
  // Looks in use: the normal and the hit look of each of four bands.
  static constexpr size_t LOOKS = 8;
  // Milliseconds a hit look shows.
  static constexpr double FLASH_TIME = 300;

  explicit FenceSprite(const host::Ref<data::vo::SkillVo>& skillVo);
  ~FenceSprite() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  int32_t column() const { return _column; }
  void setColumn(int32_t value) { _column = value; }
  int32_t low() const { return _column; }
  int32_t hp() const { return _hp; }
  // Lower: a hit flash (for the strength before the change), then the new strength. Otherwise
  // the new strength and its look. The integer part is kept, capped at full strength.
  void setHp(double value);
  void parsesAttack(int32_t damage);
  // The hit look of the current band with smoke; the normal look 300 ms later.
  void beHit();
  // The normal look of the current band; the picture hides at 0 or below.
  void refreshStatus();
  const host::Ref<data::vo::SkillVo>& baseData() const { return _baseData; }
  void dispose() override;

  // internal:
  engine::display::Image* image() const { return _fenceImg.get(); }
  engine::display::MovieClip* smoke() const { return smokeMc.get(); }
  // The index of the look shown, -1 without a picture.
  int look() const;
  bool flashing() const { return isBeHit; }

 private:
  // The look of the band of the current strength (hit: the band's hit look); -1 between bands.
  int lookIndex(bool hit) const;
  void showLook(int index);
  void onSmokeComplete();

  int32_t _maxHp = 0;
  int32_t _hp = 0;
  std::vector<host::Ref<engine::textures::Texture>> _fenceTextures;
  host::Ref<engine::display::Image> _fenceImg;
  int32_t _column = 0;
  host::Ref<data::vo::SkillVo> _baseData;
  host::Ref<engine::display::MovieClip> smokeMc;
  bool isBeHit = false;
  uint32_t mRefresh = 0;
};

}  // namespace com::quillmoth::ui::common
