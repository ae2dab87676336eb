/*
 * Keeps the fence's strength and shows it through a row of pictures. Changes go through setHp: a
 * loss calls beHit, which shows the hit picture with smoke and starts a timer, and refreshStatus
 * then settles on the picture for the new strength. Any other change refreshes at once. The timer
 * holds the fence weakly and is cancelled on disposal.
 */
#include "com/quillmoth/ui/common/FenceSprite.h"

#include <algorithm>
#include <string>

#include "Assets.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/Image.h"
#include "engine/display/MovieClip.h"
#include "engine/events/Event.h"
#include "engine/textures/Texture.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"
#include "host/core/Value.h"
#include "host/utils/TimerFunctions.h"

namespace com::quillmoth::ui::common {

const host::ClassInfo& FenceSprite::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.common::FenceSprite",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& FenceSprite::classInfo() const { return staticClassInfo(); }

FenceSprite::FenceSprite(const host::Ref<data::vo::SkillVo>& skillVo) : _baseData(skillVo) {
  _hp = _maxHp = skillVo->value;
  const std::string prefix = "wall" + std::to_string(skillVo->skillIcon);
  _fenceTextures = Assets::otherAssets()->getTextures(prefix);
  if (_fenceTextures.size() < LOOKS) {
    // The missing looks stay empty: the picture keeps what it shows when one is due.
    utils::Logger::error(
        {"too few fence looks", prefix, static_cast<int32_t>(_fenceTextures.size())});
  }
  if (!_fenceTextures.empty()) {
    _fenceImg = host::make<engine::display::Image>(_fenceTextures[0]);
    addChild(_fenceImg);
    // Puts the origin at the middle of the fence's bottom edge.
    _fenceImg->setY(-_fenceImg->height());
    _fenceImg->setX(-_fenceImg->width() / 2);
  }
  refreshStatus();
  setTouchable(false);
}

FenceSprite::~FenceSprite() {
  // Covers a fence released without dispose, which sets the timer id to 0 itself.
  if (mRefresh) host::utils::clearTimeout(mRefresh);
}

// Looks come in pairs, at rest and hit, one pair for each strength band: 60 of 100 is band 1, so
// look 2 at rest and 3 when hit. A strength of 0 has no band and gives -1, which showLook ignores.
int FenceSprite::lookIndex(bool hit) const {
  const double h = _hp, m = _maxHp;
  int band = -1;
  if (h > 0.95 * m)
    band = 0;
  else if (h > 0.5 * m && h < 0.95 * m)
    band = 1;
  else if (h > 0.25 * m && h < 0.5 * m)
    band = 2;
  else if (h > 0 && h < 0.25 * m)
    band = 3;
  return band < 0 ? -1 : band * 2 + (hit ? 1 : 0);
}

void FenceSprite::showLook(int index) {
  if (!_fenceImg || index < 0 || static_cast<size_t>(index) >= _fenceTextures.size()) return;
  _fenceImg->setTexture(_fenceTextures[index]);
}

// Finds the index by searching for the texture now on show; -1 means no picture or a texture
// outside the list.
int FenceSprite::look() const {
  if (!_fenceImg) return -1;
  const auto at = std::find(_fenceTextures.begin(), _fenceTextures.end(),
                            host::Ref<engine::textures::Texture>(_fenceImg->texture()));
  return at == _fenceTextures.end() ? -1 : static_cast<int>(at - _fenceTextures.begin());
}

void FenceSprite::setHp(double value) {
  // Stored as a whole number and capped at full strength: 90 of 100 raised by 30 becomes 100.
  const auto store = [this, value] { _hp = std::min(host::Value(value).toInt32(), _maxHp); };
  if (value < _hp) {
    // Runs before the new strength is stored, so the flash shows the look from before the blow. At
    // 60 of 100, a blow of 20 flashes look 3, and the timer then settles on look 4 for 40.
    beHit();
    store();
  } else {
    store();
    refreshStatus();
  }
}

void FenceSprite::parsesAttack(int32_t damage) { setHp(static_cast<double>(_hp) - damage); }

void FenceSprite::beHit() {
  // Further blows during the flash still cost strength in setHp, but they don't restart the flash
  // or its timer.
  if (isBeHit) return;
  isBeHit = true;
  // The smoke clip is made at the first blow and played again for later ones.
  if (!smokeMc) {
    std::vector<host::Ref<engine::textures::Texture>> frames =
        Assets::otherAssets()->getTextures("smoke_00");
    if (!frames.empty()) {
      smokeMc = host::make<engine::display::MovieClip>(frames, 10);
      if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->add(smokeMc);
      smokeMc->setX(-30);
      smokeMc->setY(-73);
      smokeMc->setLoop(false);
      smokeMc->addEventListener(engine::events::Event::COMPLETE,
                                host::Function(this, &FenceSprite::onSmokeComplete));
    } else {
      utils::Logger::error({"no smoke frames", "smoke_00"});
    }
  } else {
    smokeMc->play();
  }
  if (smokeMc) addChild(smokeMc);
  showLook(lookIndex(true));
  if (_fenceImg && _hp < 1) _fenceImg->setVisible(false);
  if (mRefresh) host::utils::clearTimeout(mRefresh);
  // The timer may outlast the fence, so it holds only a weak reference and does nothing once the
  // fence is gone.
  host::Weak<FenceSprite> self(this);
  mRefresh = host::utils::setTimeout(host::Function([self]() {
                                       if (auto fence = self.lock()) {
                                         fence->mRefresh = 0;
                                         fence->refreshStatus();
                                       }
                                     }),
                                     FLASH_TIME);
}

void FenceSprite::onSmokeComplete() {
  if (!smokeMc) return;
  // Taken off the display but not disposed, so the next blow can reuse it.
  smokeMc->removeFromParent(false);
  smokeMc->stop();
}

void FenceSprite::refreshStatus() {
  isBeHit = false;
  showLook(lookIndex(false));
  if (_fenceImg && _hp <= 0) _fenceImg->setVisible(false);
}

void FenceSprite::dispose() {
  // A refresh after the battle is gone would touch nothing useful: cancelled with the fence.
  if (mRefresh) host::utils::clearTimeout(mRefresh);
  mRefresh = 0;
  // Between blows the smoke has no parent, so the base class would not reach it; it is taken off
  // the juggler and disposed here.
  if (smokeMc) {
    if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->remove(smokeMc);
    smokeMc->dispose();
  }
  engine::display::Sprite::dispose();
}

}  // namespace com::quillmoth::ui::common
