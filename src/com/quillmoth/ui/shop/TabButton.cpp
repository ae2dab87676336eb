/*
 * Switches a tab between two looks by swapping the texture of a single background image and the
 * frame of the title clip. The constructor goes through setState as well, so the children are
 * created there, on the first state that has a skin.
 */
#include "com/quillmoth/ui/shop/TabButton.h"

#include <utility>

#include "engine/display/Image.h"
#include "engine/textures/Texture.h"
#include "host/core/ClassInfo.h"
#include "host/core/Value.h"
#include "tovan/engine/sym/display/SymMovieClip.h"

namespace com::quillmoth::ui::shop {

TabButton::TabButton(std::vector<host::Ref<engine::textures::Texture>> skins,
                     const host::Ref<tovan::engine::sym::display::SymMovieClip>& title)
    : skinVec(std::move(skins)), nameMc(title) {
  // Leaves the background as the touch target, whose parent ShopPanel::onTouch tests for being a
  // tab.
  if (nameMc) nameMc->setTouchable(false);
  init();
}

TabButton::~TabButton() = default;

const host::ClassInfo& TabButton::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.shop::TabButton",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& TabButton::classInfo() const { return staticClassInfo(); }

void TabButton::init() { setState(STATE_DEFAULT); }

void TabButton::setState(const std::string& value) {
  if (value == _state) return;
  _state = value;
  host::Ref<engine::textures::Texture> texture;
  const bool selected = value == STATE_SELECT;
  if (value == STATE_DEFAULT || selected) {
    // Skin and title frame run in opposite order: selected is skin 1 with frame 0, default is skin
    // 0 with frame 1.
    const size_t index = selected ? 1 : 0;
    if (index < skinVec.size()) texture = skinVec[index];
    if (nameMc && nameMc->totalFrames() > 1) nameMc->gotoAndStop(host::Value(selected ? 0 : 1));
  }
  // A state without a skin keeps the background as it was.
  if (!texture) return;
  if (!img) {
    img = host::make<engine::display::Image>(texture);
    addChild(img);
    if (nameMc) {
      // Added after the background so that it is drawn over it.
      addChild(nameMc);
      nameMc->setY(-5 - nameMc->height());
      nameMc->setX((img->width() - nameMc->width()) * 0.5 - 2);
    }
  } else {
    img->setTexture(texture);
  }
  img->readjustSize();
  // Keeps the lower edge on the origin when the skins differ in height: a skin 60 high sits at
  // -60.
  img->setY(-img->height());
}

}  // namespace com::quillmoth::ui::shop
