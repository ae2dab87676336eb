/*
 * Draws four discs into one bitmap, cuts that atlas into textures and builds a display tree from
 * them. The constructor sets everything up once; after that, juggler tweens and the puck's touch
 * handler make the changes. The ring, the centre disc and the puck share the textures in mTiles,
 * so these are released in dispose and not with a single image.
 */
#include "DemoScene.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/animation/Juggler.h"
#include "engine/animation/Transitions.h"
#include "engine/core/Engine.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/textures/Texture.h"
#include "host/core/PlainObject.h"
#include "host/display/BitmapData.h"
#include "host/geom/Point.h"
#include "host/geom/Rectangle.h"

using engine::display::Image;
using engine::display::Quad;
using engine::display::Sprite;
using engine::events::TouchEvent;
using engine::events::TouchPhase;
using host::Ref;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kTileSize = 64;
constexpr uint32_t kTileColors[] = {0xE84A5F, 0x2A9D8F, 0xF4A261, 0x6A4C93};

// Four discs with a white rim on a transparent 128 × 128 bitmap, one per 64 × 64 tile.
Ref<host::display::BitmapData> drawTiles() {
  auto bitmap = host::make<host::display::BitmapData>(2 * kTileSize, 2 * kTileSize, true, 0);
  for (int tile = 0; tile < 4; ++tile) {
    int left = (tile % 2) * kTileSize;
    int top = (tile / 2) * kTileSize;
    for (int y = 0; y < kTileSize; ++y) {
      for (int x = 0; x < kTileSize; ++x) {
        // Distance from the pixel's centre to the tile's centre at (32, 32); the half pixel keeps
        // the disc symmetrical, with columns 31 and 32 equally far from the middle.
        double d = std::hypot(x + 0.5 - kTileSize / 2.0, y + 0.5 - kTileSize / 2.0);
        // The disc's radius is 30, which leaves a clear margin of 2 pixels around it. At d = 29.5
        // this gives 0.5, an alpha of 128; from d = 30 on the pixel stays transparent.
        double outer = std::clamp(kTileSize / 2.0 - 2 - d, 0.0, 1.0);  // soft edge
        if (outer <= 0) continue;
        // White where d is over 25, so the rim is 5 pixels wide.
        uint32_t rgb = d > kTileSize / 2.0 - 7 ? 0xFFFFFF : kTileColors[tile];
        auto alpha = static_cast<uint32_t>(std::lround(outer * 255));
        bitmap->setPixel32(left + x, top + y, alpha << 24 | rgb);
      }
    }
  }
  return bitmap;
}

Ref<host::PlainObject> properties(
    std::initializer_list<std::pair<const char*, host::Value>> values) {
  auto object = host::make<host::PlainObject>();
  for (const auto& [key, value] : values) object->set(key, value);
  return object;
}

}  // namespace

DemoScene::DemoScene() {
  // May be null; the scene is then built in full but stands still.
  engine::animation::Juggler* juggler = engine::core::Engine::currentJuggler();

  // Added first, so that it lies behind everything else. Two of its four corners get a second
  // colour, which makes a gradient.
  auto background = host::make<Quad>(kWidth, kHeight, 0x1B1F3B);
  background->setVertexColor(2, 0x4B2A55);
  background->setVertexColor(3, 0x4B2A55);
  addChild(background);

  mAtlas = engine::textures::Texture::fromBitmapData(drawTiles(), false);
  for (int tile = 0; tile < 4; ++tile) {
    // Same layout as in drawTiles: tile 3 is the square at (64, 64).
    host::geom::Rectangle region((tile % 2) * kTileSize, (tile / 2) * kTileSize, kTileSize,
                                 kTileSize);
    mTiles.push_back(engine::textures::Texture::fromTexture(mAtlas, &region));
  }

  // A ring of eight images that turns once every eight seconds.
  auto ring = host::make<Sprite>();
  ring->setX(kWidth / 2);
  ring->setY(420);
  for (int i = 0; i < 8; ++i) {
    auto image = host::make<Image>(mTiles[i % 4]);
    // The pivot moves to the image's centre, so that position, rotation and scale all work about
    // the middle of the disc.
    image->alignPivot();
    // Image 2 gets a quarter turn and sits at (0, 200) from the ring's centre. Images i and i + 4
    // face each other and show the same tile.
    double angle = kTwoPi * i / 8;
    image->setX(std::cos(angle) * 200);
    image->setY(std::sin(angle) * 200);
    image->setRotation(angle);
    ring->addChild(image);
  }
  addChild(ring);
  if (juggler) {
    // The end angle looks the same as the start angle, so the endless repeat shows no jump.
    juggler->tween(ring, 8.0, properties({{"rotation", kTwoPi}, {"repeatCount", 0}}));
  }

  // A centre disc that grows and shrinks.
  auto heart = host::make<Image>(mTiles[0]);
  heart->alignPivot();
  heart->setX(kWidth / 2);
  heart->setY(420);
  heart->setScaleX(1.5);
  heart->setScaleY(1.5);
  addChild(heart);
  if (juggler) {
    // Each run takes 0.8 seconds and every second one goes backwards, so a full pulse from 1.5 to
    // 2.2 and back takes 1.6 seconds.
    juggler->tween(heart, 0.8,
                   properties({{"scaleX", 2.2},
                               {"scaleY", 2.2},
                               {"transition", engine::animation::Transitions::EASE_IN_OUT},
                               {"repeatCount", 0},
                               {"reverse", true}}));
  }

  // The puck: drag it around; a double tap gives it the next colour.
  mPuck = host::make<Image>(mTiles[mPuckTile]);
  mPuck->alignPivot();
  mPuck->setScaleX(2);
  mPuck->setScaleY(2);
  mPuck->setX(kWidth / 2);
  mPuck->setY(880);
  mPuck->setUseHandCursor(true);
  mPuck->addEventListener(TouchEvent::TOUCH, host::Function(this, &DemoScene::onPuckTouch));
  addChild(mPuck);
}

const host::ClassInfo& DemoScene::staticClassInfo() {
  // The last argument is the factory that lets the engine make a scene from this description
  // alone.
  static const host::ClassInfo info("DemoScene", &EngMainClass::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr,
                                    &host::makeInstance<DemoScene>);
  return info;
}

const host::ClassInfo& DemoScene::classInfo() const { return staticClassInfo(); }

void DemoScene::dispose() {
  // The display tree goes first, so that the images are disposed before the textures they draw.
  Sprite::dispose();
  // Images never dispose their textures: the scene made them, so it releases them.
  for (const Ref<engine::textures::Texture>& tile : mTiles) tile->dispose();
  // The atlas goes last, since the tiles were cut from it.
  if (mAtlas) mAtlas->dispose();
}

void DemoScene::onPuckTouch(TouchEvent* event) {
  Ref<engine::events::Touch> touch = event->getTouch(mPuck.get());
  // The event may carry no touch on the puck.
  if (!touch) return;
  engine::animation::Juggler* juggler = engine::core::Engine::currentJuggler();
  if (touch->phase() == TouchPhase::BEGAN) {
    // A release tween from the previous touch may still be running and would overwrite the scale
    // set here.
    if (juggler) juggler->removeTweens(mPuck);
    mPuck->setScaleX(2.4);
    mPuck->setScaleY(2.4);
    if (touch->tapCount() == 2) {
      // Wraps around, so tile 3 is followed by tile 0.
      mPuckTile = (mPuckTile + 1) % mTiles.size();
      mPuck->setTexture(mTiles[mPuckTile]);
    }
  } else if (touch->phase() == TouchPhase::MOVED) {
    // Measured in the scene's coordinates, the space of the puck's own x and y; in the puck's
    // space its enlarged scale would distort the distance.
    host::geom::Point movement = touch->getMovement(this);
    // The limits apply to the puck's centre, so half of it can hang over the edge.
    mPuck->setX(std::clamp(mPuck->x() + movement.x, 0.0, kWidth));
    mPuck->setY(std::clamp(mPuck->y() + movement.y, 0.0, kHeight));
  } else if (touch->phase() == TouchPhase::ENDED) {
    if (juggler) {
      // This easing overshoots 2.0 a little before it settles there.
      juggler->tween(mPuck, 0.3,
                     properties({{"scaleX", 2.0},
                                 {"scaleY", 2.0},
                                 {"transition", engine::animation::Transitions::EASE_OUT_BACK}}));
    }
  }
}
