/*
 * Shows a barrier's remaining strength as a picture: it starts at the skill record's value with
 * "stump04", and setHp compares each new strength with that value to choose a texture.
 */
#include "com/quillmoth/ui/common/StumpSprite.h"

#include "Assets.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "engine/display/Image.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"

namespace com::quillmoth::ui::common {

const host::ClassInfo& StumpSprite::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.common::StumpSprite",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& StumpSprite::classInfo() const { return staticClassInfo(); }

StumpSprite::StumpSprite(const host::Ref<data::vo::SkillVo>& vo) : _baseData(vo) {
  _hp = vo->value;
  _image = host::make<engine::display::Image>(Assets::otherAssets()->getTexture("stump04"));
  addChild(_image);
}

void StumpSprite::setHp(double value) {
  _hp = value;
  const double r = value / _baseData->value;
  const char* look = nullptr;
  // Both ends of a band are open, and a ratio of 1 or more matches none. With a value of 200, 150
  // gives 0.75 and stump03; 100 gives 0.5 and stump02.
  if (r > 0.7 && r < 1)
    look = "stump03";
  else if (r > 0.4 && r < 0.7)
    look = "stump02";
  else if (r > 0.1 && r < 0.4)
    look = "stump01";
  if (look) _image->setTexture(Assets::otherAssets()->getTexture(look));
}

}  // namespace com::quillmoth::ui::common
