// The scene the app shows until the game exists: a few images cut from a texture drawn in code,
// a ring of them turning and a centre disc pulsing through the juggler, and a puck that follows
// a finger (a double tap changes its colour). Start-up makes it the main class under the
// engine's root.
#pragma once

#include <vector>

#include "host/core/ClassInfo.h"
#include "tovan/engine/EngMainClass.h"

namespace engine::display {
class Image;
}
namespace engine::events {
class TouchEvent;
}
namespace engine::textures {
class Texture;
}

class DemoScene : public tovan::engine::EngMainClass {
 public:
  static constexpr double kWidth = 640;
  static constexpr double kHeight = 1136;

  // Builds the scene; needs the engine's GPU context (the engine makes the root once it has one).
  DemoScene();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void dispose() override;

  engine::display::Image* puck() const { return mPuck.get(); }

 private:
  void onPuckTouch(engine::events::TouchEvent* event);

  host::Ref<engine::textures::Texture> mAtlas;
  std::vector<host::Ref<engine::textures::Texture>> mTiles;
  host::Ref<engine::display::Image> mPuck;
  size_t mPuckTile = 0;
};
