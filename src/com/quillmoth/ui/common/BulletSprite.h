// An enemy's missile: it falls towards a barrier or the fence line of its column (or, as a lock
// missile, into the grid). Its origin is the bottom edge of its picture; it is untouchable.
// A missile whose picture is missing shows a plain placeholder, which it owns.
#pragma once

#include <cstdint>
#include <string>

#include "engine/display/Sprite.h"

namespace engine::display {
class Image;
}
namespace engine::textures {
class Texture;
}

namespace com::quillmoth::ui::common {

class StumpSprite;

class BulletSprite : public engine::display::Sprite {
 public:
  // `bulletIcon`: the missile's texture name; empty when the enemy record has none.
  BulletSprite(int32_t type, int32_t damage, int32_t column, const std::string& bulletIcon);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  int32_t type() const { return _rawType; }
  int32_t damage() const { return _damage; }
  int32_t column() const { return _column; }
  // Hurts the target barrier, or tells the scene (a bubbling "attack" of type 11) that the fence
  // of its column is hit.
  void finishAttack();
  void dispose() override;

  host::Ref<StumpSprite> targetStump;

  // internal:
  engine::display::Image* picture() const { return image.get(); }

 private:
  host::Ref<engine::display::Image> image;
  int32_t _rawType = 0;
  int32_t _damage = 0;
  int32_t _column = 0;
  host::Ref<engine::textures::Texture> mPlaceholder;
};

}  // namespace com::quillmoth::ui::common
