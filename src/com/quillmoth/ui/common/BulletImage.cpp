/*
 * Shows the player's bullet with the picture its skill record names, and packs the hit it deals
 * into a plain object that EnemyUnit::parseAttack reads by the same keys.
 */
#include "com/quillmoth/ui/common/BulletImage.h"

#include <string>

#include "Assets.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "engine/textures/Texture.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"
#include "host/core/PlainObject.h"

namespace com::quillmoth::ui::common {

const host::ClassInfo& BulletImage::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.common::BulletImage",
                                    &engine::display::Image::staticClassInfo());
  return info;
}

const host::ClassInfo& BulletImage::classInfo() const { return staticClassInfo(); }

// The record is read while the base image is being built, so it must not be null.
BulletImage::BulletImage(const host::Ref<data::vo::SkillVo>& skillVo, int32_t column, int32_t row,
                         int32_t multipleTimes, uint32_t bulletId)
    : engine::display::Image(
          Assets::otherAssets()->getTexture("bullet" + std::to_string(skillVo->skillIcon))),
      _skillVo(skillVo),
      _column(column),
      _row(row),
      _multipleTimes(multipleTimes),
      _bulletId(bulletId) {}

host::Ref<host::PlainObject> BulletImage::getAttackAtts() const {
  auto atts = host::make<host::PlainObject>();
  // A chain of 4 with a value of 25 gives 100; the product is taken in double, so it can't
  // overflow an int32.
  atts->set("attk", static_cast<double>(_multipleTimes) * _skillVo->value);
  // With -1 here, parseAttack also plays a hit clip on the enemy.
  atts->set("skillId", -1);
  atts->set("bulletId", _bulletId);
  return atts;
}

}  // namespace com::quillmoth::ui::common
