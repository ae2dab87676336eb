/*
 * Binds the named parts of the bar's art, then keeps them in step with the player state and runs a
 * decorative light loop beside them. updata() is the one full redraw: the constructor, the
 * "infoUpdate" event and the return to the foreground all go through it, and it starts or stops
 * the one-second timer. While the stamina is below the limit, onTimer() refreshes the countdown
 * and asks NetManager for a point when the period is over. setAni() and starAni() hand over to
 * each other through tween callbacks and a timeout. mDisposed guards the callbacks, because _timer
 * is null after disposal.
 */
#include "com/quillmoth/ui/main/MainTopBar.h"

#include <string>

#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/components/utils/MyTimeUtil.h"
#include "com/quillmoth/game/S_GameInfo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/ui/main/BarParts.h"
#include "com/quillmoth/ui/setting/SettingPanel.h"
#include "com/quillmoth/ui/shop/ShopPanel.h"
#include "com/quillmoth/ui/task/TaskPopup.h"
#include "com/quillmoth/ui/tujian/TujianPopup.h"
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
#include "host/desktop/NativeApplication.h"
#include "host/events/Event.h"
#include "host/events/TimerEvent.h"
#include "host/utils/Timer.h"
#include "host/utils/TimerFunctions.h"
#include "tovan/engine/sym/display/SymImage.h"

namespace com::quillmoth::ui::main {

using engine::display::DisplayObject;
using engine::display::DisplayObjectContainer;
using engine::display::Sprite;
using host::Ref;

MainTopBar::MainTopBar() {
  topPanel = refAs<Sprite>(Assets::compoentsSprite("spr_main_top_bar"));
  if (topPanel) addChild(topPanel);
  lingTxt = childAs<engine::text::TextField>(topPanel, "_lingTxt");
  diamonTxt = childAs<engine::text::TextField>(topPanel, "_diamonTxt");
  if (lingTxt) lingTxt->setTouchable(false);
  if (diamonTxt) diamonTxt->setTouchable(false);
  _settingBtn = childAs<DisplayObject>(topPanel, "_settingBtn");
  _backBtn = childAs<DisplayObject>(topPanel, "_backBtn");
  if (_backBtn) _backBtn->setVisible(false);
  _timeTxt = childAs<engine::text::TextField>(topPanel, "_timeTxt");
  if (_timeTxt) _timeTxt->setTouchable(false);
  _numBgImg = childAs<DisplayObject>(topPanel, "_numBgImg");
  if (_numBgImg) _numBgImg->setTouchable(false);
  _caiyuImg = childAs<DisplayObject>(topPanel, "_maskImg");

  maskSpr = host::make<Sprite>();
  maskSpr->setTouchable(false);
  // The mask's position moves to maskSpr and the mask itself goes to 0,0, since it is later
  // applied inside maskSpr. Keeping both offsets would count the position twice: art at x 40 would
  // put the mask at 80.
  if (_caiyuImg) {
    maskSpr->setX(_caiyuImg->x());
    maskSpr->setY(_caiyuImg->y());
    _caiyuImg->removeFromParent();
    _caiyuImg->setX(0);
    _caiyuImg->setY(0);
  }
  if (topPanel) topPanel->addChild(maskSpr);

  renwuSpr = childAs<Sprite>(topPanel, "_renwuSpr");
  // The bubble belongs to the tasks button; art that places it beside the button keeps it there.
  messageSpr = childAs<Sprite>(renwuSpr, "_messageSpr");
  if (!messageSpr) messageSpr = childAs<Sprite>(topPanel, "_messageSpr");
  if (messageSpr) {
    messageSpr->setTouchable(false);
    // Remembered now because updata() takes the bubble off its parent when no task waits, and
    // parent() can't tell afterwards where it belongs.
    mBubbleHome = Ref<DisplayObjectContainer>(messageSpr->parent());
    _numTxt = childAs<engine::text::TextField>(messageSpr, "_numTxt");
    // Read before the first updata(), which may start the bobbing tween and so change y.
    taskSprPosY = messageSpr->y();
  }

  isRecovering = false;
  addEventListener(engine::events::TouchEvent::TOUCH, host::Function(this, &MainTopBar::onTouch));
  _timer = host::make<host::utils::Timer>(1000, 0);
  _timer->addEventListener(host::events::TimerEvent::TIMER,
                           host::Function(this, &MainTopBar::onTimer));
  quillmoth::game::S_GameInfo::dispatcher()->addEventListener(
      quillmoth::game::S_GameInfo::INFO_UPDATE, host::Function(this, &MainTopBar::updata));
  // Back from the background: the game service has caught up the stamina by now (it listens
  // from login on), and the countdown starts again from the stored period.
  host::desktop::NativeApplication::nativeApplication()->addEventListener(
      host::events::Event::ACTIVATE, host::Function(this, &MainTopBar::onActivate));
  // The first redraw needs _timer, the text fields and the bubble's resting place, so it comes
  // after all of them are set.
  updata();

  starImg = otherImage("s002");
  if (starImg) {
    starImg->setX(25);
    starImg->setY(-5);
    starImg->setScaleX(0.7);
    starImg->setScaleY(0.7);
    starImg->setTouchable(false);
    if (topPanel) topPanel->addChild(starImg);
  }
  setAni();
}

MainTopBar::~MainTopBar() = default;

const host::ClassInfo& MainTopBar::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.main::MainTopBar",
                                    &BaseView::staticClassInfo());
  return info;
}

const host::ClassInfo& MainTopBar::classInfo() const { return staticClassInfo(); }

void MainTopBar::settingVisible(bool value) {
  if (_settingBtn) _settingBtn->setVisible(value);
  if (_backBtn) _backBtn->setVisible(!value);
}

void MainTopBar::updata(engine::events::Event*) {
  // The guard matters beyond saving work: the code below calls _timer without a null check.
  if (mDisposed) return;
  manager::DataMgr& dm = manager::DataMgr::get();
  const auto& user = dm.userData();
  if (!user) return;
  if (diamonTxt) diamonTxt->setText(std::to_string(user->diamond()));
  tokens = user->token();
  if (tokens < dm.token_limit) {
    isRecovering = true;
    countdown = manager::NetManager::get().tokenSecondsLeft();
    if (_timeTxt)
      _timeTxt->setText(components::utils::MyTimeUtil::convertStringToDate(countdown, 1));
    // A running timer is left alone, so frequent state updates don't keep restarting its current
    // second and holding back the next tick.
    if (!_timer->running()) _timer->start();
    if (lingTxt) lingTxt->setText(std::to_string(tokens));
    if (_numBgImg) _numBgImg->setVisible(true);
  } else {
    isRecovering = false;
    _timer->stop();
    showLimit();
  }

  const int32_t taskNum = dm.taskNum();
  if (_numTxt) _numTxt->setText(std::to_string(taskNum));
  if (!messageSpr) return;
  const host::Value bubble(messageSpr);
  if (taskNum >= 1) {
    // A bubble that already bobs keeps its tween. The target is relative to the current y, so a
    // second tween would drift upwards: from a rest at 40 the first aims at 25, but one started
    // halfway at 32 would aim at 17.
    if (com::tweenkit::ExtendedTween::isTweening(bubble)) return;
    if (mBubbleHome && messageSpr->parent() != mBubbleHome.get()) mBubbleHome->addChild(messageSpr);
    auto vars = host::make<host::PlainObject>();
    vars->set("y", messageSpr->y() - 15);
    vars->set("repeat", -1);
    vars->set("yoyo", true);
    com::tweenkit::ExtendedTween::to(bubble, 0.7, vars);
  } else {
    if (messageSpr->parent()) messageSpr->removeFromParent();
    // Ending the tween leaves y wherever the bobbing put it, so the resting y is written back. The
    // next bubble then starts from the same height.
    com::tweenkit::ExtendedTween::killTweensOf(bubble, true);
    messageSpr->setY(taskSprPosY);
  }
}

void MainTopBar::showLimit() {
  // Exactly at the limit the countdown field reads "Max" and the stamina keeps its own field.
  // Above it the number moves into the countdown field, and the stamina field and its background
  // go blank. With a limit of 5, 5 shows as "Max" beside 5, while 7 shows as 7 alone.
  if (tokens == manager::DataMgr::get().token_limit) {
    if (_timeTxt) _timeTxt->setText("Max");
    if (lingTxt) lingTxt->setText(std::to_string(tokens));
    if (_numBgImg) _numBgImg->setVisible(true);
  } else {
    if (lingTxt) lingTxt->setText("");
    if (_numBgImg) _numBgImg->setVisible(false);
    if (_timeTxt) _timeTxt->setText(std::to_string(tokens));
  }
}

void MainTopBar::onTimer(host::events::TimerEvent*) {
  if (mDisposed) return;
  if (!isRecovering) {
    _timer->stop();
    return;
  }
  manager::DataMgr& dm = manager::DataMgr::get();
  // The period ends by the game's clock, not by counted ticks: a late or missed tick (a busy
  // frame, the app in the background) neither delays nor doubles a point.
  const double start = dm.token_last_change_time;
  // A start that isn't positive counts as a period already over, so the point is asked for at
  // once. Otherwise, with a start of 1000 and a period of 300, the first tick at or after 1300
  // asks for it.
  if (!(start > 0) || dm.getServerTime() >= start + dm.token_recover) {
    // Grants the point; "infoUpdate" redraws this bar before the call returns.
    manager::NetManager::get().tokenRecover(host::Function([]() {}));
    // Listeners run inside the call above, and one of them may dispose the bar. _timer would then
    // be null for the lines below.
    if (mDisposed) return;
  }
  // Read again because the grant may have changed the stamina; without a user record the last
  // shown value stays.
  tokens = dm.userData() ? dm.userData()->token() : tokens;
  if (tokens >= dm.token_limit) {
    _timer->stop();
    isRecovering = false;
    showLimit();
    return;
  }
  countdown = manager::NetManager::get().tokenSecondsLeft();
  if (_timeTxt) _timeTxt->setText(components::utils::MyTimeUtil::convertStringToDate(countdown, 1));
}

void MainTopBar::onActivate(host::events::Event*) { updata(); }

void MainTopBar::onTouch(engine::events::TouchEvent* event) {
  if (!event->getTouch(this, engine::events::TouchPhase::ENDED)) return;
  // Buttons are told apart by the name of the touched image, so a touch that ends on another kind
  // of object is ignored.
  auto* target = dynamic_cast<tovan::engine::sym::display::SymImage*>(event->target());
  if (!target) return;
  const std::string& name = target->name();
  if (name == "_settingBtn") {
    host::make<setting::SettingPanel>();
  } else if (name.find("_imgAdd") != std::string::npos) {
    components::sound::SoundManager::get()->playSound("button");
    // The 7 is the length of "_imgAdd", which leaves the digit behind it. "_imgAdd1" opens the
    // shop with 2 and "_imgAdd2" with 3; other numbers open it with 0.
    const std::string suffix = name.substr(name.find("_imgAdd") + 7);
    const int32_t n = host::Value(suffix).toInt32();
    host::make<shop::ShopPanel>(n == 2 ? 3 : n == 1 ? 2 : 0);
  } else if (name == "_tujianImg") {
    host::make<tujian::TujianPopup>();
  } else if (name == "_renwuImg") {
    host::make<task::TaskPopup>();
  }
}

// Starts one round of the light loop: a sweep of 1.8 s, then the star's 0.4 s up and 0.4 s down,
// then a pause of 1.5 s, about 4.1 s in all. The timeout that led here has fired, so its id is
// cleared. Without the light image no round starts.
void MainTopBar::setAni() {
  if (mDisposed) return;
  mPauseId = 0;
  if (starImg) starImg->setAlpha(0);
  // The light and its mask are built in the first round and reused later; each round only moves
  // the light back to its starting point.
  if (!lightImg) {
    lightImg = otherImage("LiuGuang_XiaoChu");
    if (!lightImg) return;
    pixelMaskDisplayObject = host::make<extend::PixelMaskDisplayObject>();
    pixelMaskDisplayObject->setTouchable(false);
    pixelMaskDisplayObject->addChild(lightImg);
    maskSpr->addChild(pixelMaskDisplayObject);
    if (_caiyuImg) pixelMaskDisplayObject->setMask(_caiyuImg);
  }
  lightImg->setX(-100);
  lightImg->setY(-35);
  auto vars = host::make<host::PlainObject>();
  vars->set("x", 0);
  vars->set("y", -20);
  vars->set("ease", com::tweenkit::easing::Linear::easeNoneFunction());
  vars->set("onComplete", host::Function(this, &MainTopBar::starAni));
  com::tweenkit::BasicTween::to(host::Value(lightImg), 1.8, vars);
}

void MainTopBar::starAni() {
  // Without the star image the loop ends here after a single sweep, because the next round is
  // scheduled from the star's tween.
  if (mDisposed || !starImg) return;
  auto vars = host::make<host::PlainObject>();
  vars->set("alpha", 0.8);
  vars->set("yoyo", true);
  // One repeat with yoyo plays the fade forwards and then back, so the star ends at the alpha of 0
  // that setAni() gave it.
  vars->set("repeat", 1);
  // The tween keeps this callback, so it holds the bar weakly and doesn't prolong its life. The id
  // of the timeout is stored for dispose() to cancel.
  host::Weak<MainTopBar> self(this);
  vars->set("onComplete", host::Function([self]() {
              auto bar = self.lock();
              if (!bar || bar->mDisposed) return;
              bar->mPauseId =
                  host::utils::setTimeout(host::Function(bar.get(), &MainTopBar::setAni), 1500);
            }));
  com::tweenkit::ExtendedTween::to(host::Value(starImg), 0.4, vars);
}

void MainTopBar::dispose() {
  // A repeated call skips the bar's own cleanup, which would otherwise remove its listeners again,
  // and passes straight to the base view.
  if (mDisposed) {
    BaseView::dispose();
    return;
  }
  // Set before anything is torn down, so a callback that still arrives during the cleanup returns
  // at its guard.
  mDisposed = true;
  quillmoth::game::S_GameInfo::dispatcher()->removeEventListener(
      quillmoth::game::S_GameInfo::INFO_UPDATE, host::Function(this, &MainTopBar::updata));
  host::desktop::NativeApplication::nativeApplication()->removeEventListener(
      host::events::Event::ACTIVATE, host::Function(this, &MainTopBar::onActivate));
  if (mPauseId) host::utils::clearTimeout(mPauseId);
  mPauseId = 0;
  // Each tween is ended through the class that started it: the light's through BasicTween, the
  // star's and the bubble's through ExtendedTween.
  if (lightImg) com::tweenkit::BasicTween::killTweensOf(host::Value(lightImg));
  if (starImg) com::tweenkit::ExtendedTween::killTweensOf(host::Value(starImg));
  if (messageSpr) com::tweenkit::ExtendedTween::killTweensOf(host::Value(messageSpr));
  BaseView::dispose();
  if (_timer) {
    _timer->stop();
    _timer->removeEventListener(host::events::TimerEvent::TIMER,
                                host::Function(this, &MainTopBar::onTimer));
    _timer = nullptr;
  }
}

}  // namespace com::quillmoth::ui::main
