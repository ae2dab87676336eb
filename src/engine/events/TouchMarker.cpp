/*
 * Draws a ring picture pixel by pixel, shows it twice, and keeps the second copy at the mirror
 * image of the first about a centre point. The real marker's position lives in the child itself,
 * while the centre is a field; each move recomputes the mock position from those two. Both
 * children share one texture.
 */
#include "engine/events/TouchMarker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/display/Image.h"
#include "engine/textures/Texture.h"
#include "host/display/BitmapData.h"

namespace engine::events {

namespace {

// Straight-alpha colour of one pixel, composited with "over".
struct Pixel {
  double r = 0, g = 0, b = 0, a = 0;
  void over(double red, double green, double blue, double alpha) {
    // Putting white at 0.4 over black at 0.3 gives alpha 0.4 + 0.3 * 0.6 = 0.58 and a red of 0.4 /
    // 0.58, about 0.69.
    double outA = alpha + a * (1 - alpha);
    // Two fully transparent layers have no colour, and going on would divide by zero.
    if (outA <= 0) return;
    r = (red * alpha + r * a * (1 - alpha)) / outA;
    g = (green * alpha + g * a * (1 - alpha)) / outA;
    b = (blue * alpha + b * a * (1 - alpha)) / outA;
    a = outA;
  }
};

// How much of a pixel at distance d from the centre a circle line of radius r and thickness t
// covers, with a one-pixel soft edge.
double lineCoverage(double d, double r, double t) {
  // For t = 1.5 the cover is full up to 0.75 - 0.5 = 0.25 from the line's middle, one half at 0.75
  // and zero from 1.25 on.
  return std::clamp(t / 2 + 0.5 - std::abs(d - r), 0.0, 1.0);
}

double discCoverage(double d, double r) { return std::clamp(r + 0.5 - d, 0.0, 1.0); }

}  // namespace

TouchMarker::TouchMarker() : mTexture(createTexture()) {
  for (int i = 0; i < 2; ++i) {
    host::Ref<display::Image> marker = host::make<display::Image>(mTexture);
    // The pivot is the middle of the picture, so a marker's x and y name the centre of its
    // circles.
    marker->setPivotX(mTexture->width() / 2);
    marker->setPivotY(mTexture->height() / 2);
    // Keeps the markers out of hit tests, so that touches reach the objects beneath them.
    marker->setTouchable(false);
    addChild(marker);
  }
}

const host::ClassInfo& TouchMarker::staticClassInfo() {
  static const host::ClassInfo info("engine.events::TouchMarker",
                                    &display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& TouchMarker::classInfo() const { return staticClassInfo(); }

void TouchMarker::dispose() {
  if (mTexture) mTexture->dispose();
  display::Sprite::dispose();
}

void TouchMarker::moveMarker(double x, double y, bool withCenter) {
  if (withCenter) {
    // Must run before the real marker moves, as realX() still has to give the old position.
    // Shifting the centre by the same step makes both markers move in parallel instead of
    // mirrored.
    mCenter.x += x - realX();
    mCenter.y += y - realY();
  }
  realMarker()->setX(x);
  realMarker()->setY(y);
  // With the centre at 100 and the real marker at 130, the mock one goes to 70.
  mockMarker()->setX(2 * mCenter.x - x);
  mockMarker()->setY(2 * mCenter.y - y);
}

void TouchMarker::moveCenter(double x, double y) {
  mCenter.setTo(x, y);
  // The real marker stays where it is; this call only places the mock one about the new centre.
  moveMarker(realX(), realY());
}

display::Image* TouchMarker::realMarker() const {
  // The cast relies on the constructor's two images staying the first children, in that order.
  return static_cast<display::Image*>(getChildAt(0).get());
}

display::Image* TouchMarker::mockMarker() const {
  return static_cast<display::Image*>(getChildAt(1).get());
}

double TouchMarker::realX() const { return realMarker()->x(); }
double TouchMarker::realY() const { return realMarker()->y(); }
double TouchMarker::mockX() const { return mockMarker()->x(); }
double TouchMarker::mockY() const { return mockMarker()->y(); }

host::Ref<textures::Texture> TouchMarker::createTexture() {
  double scale = core::Engine::currentContentScaleFactor();
  // At scale 2 the bitmap is 64 pixels wide and the radius 24; the outline ends near 29 from the
  // centre, inside the half width of 32.
  int size = static_cast<int>(32 * scale);
  double thickness = 1.5 * scale;
  double center = size * 0.5;
  double radius = 12 * scale;

  // A dark outline, then a translucent white disc with a white line around it.
  host::Ref<host::display::BitmapData> bitmap =
      host::make<host::display::BitmapData>(size, size, true, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The half pixel measures from the middle of the pixel, which keeps the rings symmetric in
      // the bitmap.
      double d = std::hypot(x + 0.5 - center, y + 0.5 - center);
      Pixel p;
      p.over(0, 0, 0, 0.3 * lineCoverage(d, radius + thickness, thickness));
      p.over(1, 1, 1, 0.4 * discCoverage(d, radius));
      p.over(1, 1, 1, lineCoverage(d, radius, thickness));
      auto channel = [](double v) { return static_cast<uint32_t>(std::lround(v * 255)); };
      // Packs alpha, red, green and blue from the highest byte down.
      bitmap->setPixel32(
          x, y, channel(p.a) << 24 | channel(p.r) << 16 | channel(p.g) << 8 | channel(p.b));
    }
  }
  return textures::Texture::fromBitmapData(bitmap, false, false, scale, "bgra");
}

}  // namespace engine::events
