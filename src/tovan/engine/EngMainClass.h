// The base of the game's main sprite, the one start-up creates under the engine's root.
#pragma once

#include "engine/display/Sprite.h"

namespace tovan::engine {

class EngMainClass : public ::engine::display::Sprite {
 public:
  EngMainClass() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
};

}  // namespace tovan::engine
