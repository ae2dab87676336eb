// The barrier the player places with the barrier skill: it shows its strength in four looks.
// The skill manager places it and removes it once its strength is gone.
#pragma once

#include <cstdint>

#include "engine/display/Sprite.h"

namespace engine::display {
class Image;
}
namespace com::quillmoth::data::vo {
class SkillVo;
}

namespace com::quillmoth::ui::common {

class StumpSprite : public engine::display::Sprite {
 public:
  explicit StumpSprite(const host::Ref<data::vo::SkillVo>& vo);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  double hp() const { return _hp; }
  // Stores the strength and shows the look of its band (between bands: unchanged).
  void setHp(double value);

  int32_t id = 0;
  int32_t column = 0;

  // internal:
  engine::display::Image* image() const { return _image.get(); }

 private:
  host::Ref<engine::display::Image> _image;
  double _hp = 0;
  host::Ref<data::vo::SkillVo> _baseData;
};

}  // namespace com::quillmoth::ui::common
