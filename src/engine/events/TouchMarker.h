// The two markers of the touch processor's multitouch simulation: child 0 shows where the mouse
// is (the real finger), child 1 the simulated second finger, mirrored about a centre. The
// picture is two concentric circles drawn in code.
//
// Ownership: the marker owns its texture and disposes it with itself.
#pragma once

#include "engine/display/Sprite.h"
#include "host/geom/Point.h"

namespace engine::display {
class Image;
}
namespace engine::textures {
class Texture;
}

namespace engine::events {

class TouchMarker : public display::Sprite {
 public:
  // Needs the current engine's GPU context for its texture.
  TouchMarker();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Disposes the texture, then the sprite.
  void dispose() override;
  // With `withCenter` the centre moves along by the real marker's movement; the real marker
  // goes to (x, y) and the mock one to its mirror image about the centre.
  void moveMarker(double x, double y, bool withCenter = false);
  void moveCenter(double x, double y);

  display::Image* realMarker() const;
  display::Image* mockMarker() const;
  double realX() const;
  double realY() const;
  double mockX() const;
  double mockY() const;

 private:
  static host::Ref<textures::Texture> createTexture();

  host::geom::Point mCenter;
  host::Ref<textures::Texture> mTexture;
};

}  // namespace engine::events
