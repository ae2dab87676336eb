/*
 * Takes the shop and share parts out of the shared symbol, then keeps two things going: the share
 * count, refreshed by a hub event, and a light loop over the shop button. The loop drives itself:
 * `setAni` slides the light, its end calls `starAni` for one star after the other, and a timeout
 * leads back to `setAni`. At any moment either a tween or the timeout carries it, so `dispose` has
 * to stop both kinds. `mDisposed` makes a callback that still arrives do nothing.
 */
#include "com/quillmoth/ui/main/MainBottmBar.h"

#include <algorithm>
#include <string>

#include "com/quillmoth/game/S_GameInfo.h"
#include "com/quillmoth/share/ShareMgr.h"
#include "com/quillmoth/ui/main/BarParts.h"
#include "com/tweenkit/BasicTween.h"
#include "com/tweenkit/ExtendedTween.h"
#include "com/tweenkit/easing/Linear.h"
#include "engine/display/Image.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/text/TextField.h"
#include "engine/utils/AssetManager.h"
#include "extend/PixelMaskDisplayObject.h"
#include "host/core/ClassInfo.h"
#include "host/core/PlainObject.h"
#include "host/utils/TimerFunctions.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/util/LSOManager.h"

namespace com::quillmoth::ui::main {

using engine::display::DisplayObject;
using engine::display::Sprite;
using host::Ref;

MainBottmBar::MainBottmBar() {
  bottomBar = refAs<Sprite>(Assets::compoentsSprite("spr_bottom_bar"));
  if (bottomBar) addChild(bottomBar);
  shopBtn = childAs<Sprite>(bottomBar, "_shopBtn");
  if (auto icon = childAs<DisplayObject>(shopBtn, "_yuanbaoIcon")) icon->setTouchable(false);
  maskImg = childAs<DisplayObject>(shopBtn, "_maskImg");
  maskSpr = host::make<Sprite>();
  maskSpr->setTouchable(false);
  // The mask's position moves to `maskSpr` and the mask itself goes to 0,0, because it will be
  // used inside that sprite: with the mask at (20, 10) the sprite stands at (20, 10), and the
  // masked light falls where the art had the mask.
  if (maskImg) {
    maskImg->setTouchable(false);
    maskSpr->setX(maskImg->x());
    maskSpr->setY(maskImg->y());
    maskImg->removeFromParent();
    maskImg->setX(0);
    maskImg->setY(0);
  }
  // Added before the stars, so the light passes beneath them.
  if (shopBtn) shopBtn->addChild(maskSpr);
  addEventListener(engine::events::TouchEvent::TOUCH, host::Function(this, &MainBottmBar::onTouch));

  starImg1 = otherImage("s001");
  starImg2 = otherImage("s002");
  const double at[2][2] = {{-13, -60}, {-10, 65}};
  int i = 0;
  for (const auto& star : {starImg1, starImg2}) {
    if (star) {
      star->setX(at[i][0]);
      star->setY(at[i][1]);
      // Stars start unseen; `starAni` fades each one in and back to this value.
      star->setAlpha(0);
      star->setTouchable(false);
      if (shopBtn) shopBtn->addChild(star);
    }
    // Counted even when a star is missing, so the second star keeps its own place.
    ++i;
  }

  _fenxiangBtn = childAs<DisplayObject>(bottomBar, "_fenxiangBtn");
  shareCount = share::ShareMgr::sharesLeftToday();
  _countTxt = childAs<engine::text::TextField>(bottomBar, "_countTxt");
  if (_countTxt) {
    _countTxt->setTouchable(false);
    _countTxt->setText(std::to_string(shareCount));
  }
  quillmoth::game::S_GameInfo::dispatcher()->addEventListener(
      quillmoth::game::S_GameInfo::INFO_SHARE_COUNT, host::Function(this, &MainBottmBar::update));
  // The art holds both at first; the flag starts false so that the first write settles them.
  _isShowShare = false;
  setIsShowShare(true);
  setAni();
}

MainBottmBar::~MainBottmBar() = default;

const host::ClassInfo& MainBottmBar::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.main::MainBottmBar",
                                    &Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& MainBottmBar::classInfo() const { return staticClassInfo(); }

// The flag is stored even without a bar. Removed parts live on through `_fenxiangBtn` and
// `_countTxt`, so they can be added again later.
void MainBottmBar::setIsShowShare(bool value) {
  if (value == _isShowShare) return;
  _isShowShare = value;
  if (!bottomBar) return;
  for (const Ref<DisplayObject>& part : {_fenxiangBtn, Ref<DisplayObject>(_countTxt)}) {
    if (!part) continue;
    // The parent is checked because the art may already hold the part; adding it again could
    // change its place in the drawing order.
    const bool child = part->parent() == bottomBar.get();
    if (value && !child) bottomBar->addChild(part);
    if (!value && child) part->removeFromParent();
  }
}

void MainBottmBar::update(engine::events::Event*) {
  if (mDisposed) return;
  // The count of shares left comes from the sharing glue, which keeps it by date; a share past
  // today's three leaves it at 0.
  shareCount = share::ShareMgr::sharesLeftToday();
  if (_countTxt) _countTxt->setText(std::to_string(shareCount));
}

// Reacts to the end of a touch, and only when it hits the image named "_fenxiangImg"; other
// touches on the bar, the shop button's included, pass without effect here.
void MainBottmBar::onTouch(engine::events::TouchEvent* event) {
  if (!event->getTouch(this, engine::events::TouchPhase::ENDED)) return;
  auto* target = dynamic_cast<tovan::engine::sym::display::SymImage*>(event->target());
  if (target && target->name() == "_fenxiangImg") {
    share::ShareMgr::get().shareMenuShow();
  }
}

// Starts one round of the loop. The first call builds the masked light and later calls reuse it.
// Without the light's texture it returns before any tween starts, so the stars do not twinkle
// either.
void MainBottmBar::setAni() {
  if (mDisposed) return;
  // When the timeout leads here it has fired, and its id must not be cleared later by `dispose`.
  mPauseId = 0;
  if (!lightImg) {
    lightImg = otherImage("LiuGuang_XiaoChu");
    if (!lightImg) return;
    pixelMaskDisplayObject = host::make<extend::PixelMaskDisplayObject>();
    pixelMaskDisplayObject->setTouchable(false);
    pixelMaskDisplayObject->addChild(lightImg);
    maskSpr->addChild(pixelMaskDisplayObject);
    if (maskImg) pixelMaskDisplayObject->setMask(maskImg);
  }
  // Back to the start of the path, since the last round left the light at its end: it travels from
  // (-68, -22) to (75, -10) in 1.5 seconds.
  lightImg->setX(-68);
  lightImg->setY(-22);
  starIndex = 0;
  auto vars = host::make<host::PlainObject>();
  vars->set("x", 75);
  vars->set("y", -10);
  vars->set("ease", com::tweenkit::easing::Linear::easeNoneFunction());
  vars->set("onComplete", host::Function(this, &MainBottmBar::starAni));
  com::tweenkit::BasicTween::to(host::Value(lightImg), 1.5, vars);
}

void MainBottmBar::starAni() {
  if (mDisposed) return;
  const uint32_t index = starIndex++;
  starImg = index == 0 ? starImg1 : index == 1 ? starImg2 : starImg;
  // A missing star also leads straight to the pause, so the loop goes on without it.
  if (index >= 2 || !starImg) {
    mPauseId = host::utils::setTimeout(host::Function(this, &MainBottmBar::setAni), 2000);
    return;
  }
  auto vars = host::make<host::PlainObject>();
  vars->set("alpha", 1);
  // With one repeat played backwards, the star rises to full alpha in 0.5 seconds and fades out in
  // another 0.5 before `onComplete` fires.
  vars->set("yoyo", true);
  vars->set("repeat", 1);
  vars->set("onComplete", host::Function(this, &MainBottmBar::starAni));
  com::tweenkit::ExtendedTween::to(host::Value(starImg), 0.5, vars);
}

void MainBottmBar::dispose() {
  if (!mDisposed) {
    // Set before anything is stopped, so `setAni`, `starAni` and `update` already return at once.
    // The guard keeps a second call from repeating the clean-up.
    mDisposed = true;
    quillmoth::game::S_GameInfo::dispatcher()->removeEventListener(
        quillmoth::game::S_GameInfo::INFO_SHARE_COUNT, host::Function(this, &MainBottmBar::update));
    if (mPauseId) host::utils::clearTimeout(mPauseId);
    mPauseId = 0;
    // Each picture's tweens are ended through the class that started them: the light through
    // `BasicTween`, the stars through `ExtendedTween`.
    if (lightImg) com::tweenkit::BasicTween::killTweensOf(host::Value(lightImg));
    for (const auto& star : {starImg1, starImg2})
      if (star) com::tweenkit::ExtendedTween::killTweensOf(host::Value(star));
  }
  Sprite::dispose();
}

}  // namespace com::quillmoth::ui::main
