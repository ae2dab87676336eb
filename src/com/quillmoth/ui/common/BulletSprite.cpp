/*
 * Draws an enemy's missile and settles its hit. The constructor picks the picture or makes a
 * placeholder, which dispose frees. Once the caller has moved the missile to its goal,
 * finishAttack lowers the strength of targetStump or, when none is set, sends an attack event up
 * the display tree.
 */
#include "com/quillmoth/ui/common/BulletSprite.h"

#include "Assets.h"
#include "com/quillmoth/ui/common/StumpSprite.h"
#include "com/quillmoth/ui/event/AttackEvent.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/textures/Texture.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/display/SymImage.h"

namespace com::quillmoth::ui::common {

namespace {
// Type of the attack a missile makes on reaching the fence line.
constexpr int32_t kMissileOnFence = 11;
}  // namespace

const host::ClassInfo& BulletSprite::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.common::BulletSprite",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& BulletSprite::classInfo() const { return staticClassInfo(); }

BulletSprite::BulletSprite(int32_t type, int32_t damage, int32_t column,
                           const std::string& bulletIcon)
    : _rawType(type), _damage(damage), _column(column) {
  host::Ref<engine::textures::Texture> texture;
  if (bulletIcon.empty()) {
    utils::Logger::error({"bulletIcon null!"});
  } else {
    texture = Assets::otherAssets()->getTexture(bulletIcon);
    if (!texture) utils::Logger::error({"no missile picture", bulletIcon});
  }
  if (!texture) {
    // A missile must still be seen falling: a plain placeholder instead of a refused image.
    mPlaceholder = engine::textures::Texture::fromColor(16, 32, 0xFFFF3030);
    texture = mPlaceholder;
  }
  image = host::make<tovan::engine::sym::display::SymImage>(texture);
  addChild(image);
  // A picture 32 points high then spans y -32 to 0.
  image->setY(-image->height());
  setTouchable(false);
}

void BulletSprite::finishAttack() {
  // A barrier takes the damage directly, and no event is sent.
  if (targetStump) {
    targetStump->setHp(targetStump->hp() - _damage);
    return;
  }
  // The event bubbles through the parents, so the missile must still be on the display list here.
  auto event = host::make<event::AttackEvent>(event::AttackEvent::ATTACK, true);
  event->attackType = kMissileOnFence;
  event->damage = _damage;
  event->column = _column;
  dispatchEvent(event);
}

void BulletSprite::dispose() {
  // The image goes first because it draws with the placeholder. Textures from the asset manager
  // are shared and are left alone.
  engine::display::Sprite::dispose();
  if (mPlaceholder) mPlaceholder->dispose();
  mPlaceholder = nullptr;
}

}  // namespace com::quillmoth::ui::common
