// The player's bullet: fired up a column by a chain of three or more, worth the chain's length
// times the element record's value, with an id unique in the battle so that one bullet hurts an
// enemy once.
#pragma once

#include <cstdint>

#include "engine/display/Image.h"

namespace host {
class PlainObject;
}
namespace com::quillmoth::data::vo {
class SkillVo;
}

namespace com::quillmoth::ui::common {

class BulletImage : public engine::display::Image {
 public:
  // The picture is "bullet" + the record's skillIcon.
  BulletImage(const host::Ref<data::vo::SkillVo>& skillVo, int32_t column, int32_t row,
              int32_t multipleTimes, uint32_t bulletId);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // {"attk": length × value, "skillId": −1, "bulletId": id}, in that order.
  host::Ref<host::PlainObject> getAttackAtts() const;
  bool isPenetrate() const { return _isPenetrate; }
  int32_t column() const { return _column; }
  int32_t row() const { return _row; }
  int32_t getMultipleTimes() const { return _multipleTimes; }

 private:
  host::Ref<data::vo::SkillVo> _skillVo;
  int32_t _column = 0;
  int32_t _row = 0;
  bool _isPenetrate = false;
  int32_t _multipleTimes = 0;
  uint32_t _bulletId = 0;
};

}  // namespace com::quillmoth::ui::common
