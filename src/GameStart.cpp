/*
 * Runs the application's start on the native stage, and its pause and return. The constructor
 * registers for ADDED_TO_STAGE and starts analytics; the handler then sets up the stage, puts two
 * splash pictures on it, keeps them fitted when the stage is resized and starts the engine. The
 * two activation handlers work as a pair: one records whether the sound was muted, the other uses
 * that record to decide on unmuting.
 */
#include "GameStart.h"

#include "EngineBase.h"
#include "com/quillmoth/common/Vars.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "host/core/ClassInfo.h"
#include "host/core/Trace.h"
#include "host/desktop/NativeApplication.h"
#include "host/display/Stage.h"
#include "host/events/Event.h"
#include "host/ext/AnalyticsService.h"
#include "host/ext/Services.h"
#include "rules/GameRules.h"
#include "tovan/util/Mobile.h"
#include "ui/SplashScreen.h"

using com::quillmoth::components::sound::SoundManager;

GameStart::GameStart() {
  host::desktop::NativeApplication::nativeApplication()->setSystemIdleMode("keepAwake");
  addEventListener(host::display::DisplayObjectContainer::ADDED_TO_STAGE,
                   host::Function(this, &GameStart::onAddedToStage));
  auto analytics = host::ext::AnalyticsService::getInstance();
  analytics->start(host::ext::Services::settings().analyticsAppId, arr[0]);
  analytics->setAccount(analytics->deviceId(), host::ext::AnalyticsService::ACCOUNT_ANONYMOUS);
}

GameStart::~GameStart() = default;

const host::ClassInfo& GameStart::staticClassInfo() {
  static const host::ClassInfo info("GameStart", &EngStarup::staticClassInfo());
  return info;
}
const host::ClassInfo& GameStart::classInfo() const { return staticClassInfo(); }

void GameStart::onAddedToStage(host::events::Event*) {
  // Dropped first, so that being added to a stage again neither adds a second pair of pictures nor
  // starts the engine twice.
  removeEventListener(host::display::DisplayObjectContainer::ADDED_TO_STAGE,
                      host::Function(this, &GameStart::onAddedToStage));
  host::display::Stage* nativeStage = stage();
  if (!nativeStage) return;
  // The stage settings of the document class: here, where the stage is known.
  nativeStage->setAlign("TL");
  nativeStage->setScaleMode("noScale");
  nativeStage->setFrameRate(30);
  nativeStage->setColor(0x000000);
  // Published before the pictures and the engine are made, so that code they run can find the
  // stage.
  com::quillmoth::common::Vars::get()->stage = host::Ref<host::display::Stage>(nativeStage);

  auto splashImg = host::make<ui::SplashScreenImg>();
  // fitSplash finds the pictures by name, so "splashImg" and "splash" must stay the same in both
  // places.
  splashImg->setName("splashImg");
  splashImg->setMouseEnabled(false);
  splashImg->setMouseChildren(false);
  nativeStage->addChild(splashImg);
  auto splash = host::make<ui::SplashScreen>();
  splash->setName("splash");
  splash->setVisible(false);
  nativeStage->addChild(splash);
  fitSplash();
  // The stage may outlive this object; the weak reference keeps the listener from prolonging its
  // life or calling it once it is gone.
  nativeStage->addEventListener(host::events::Event::RESIZE,
                                host::Function([self = host::Weak<GameStart>(this)]() {
                                  if (auto s = self.lock()) s->fitSplash();
                                }));
  startEngine();
}

void GameStart::fitSplash() {
  host::display::Stage* nativeStage = stage();
  if (!nativeStage) return;
  // Looked up anew at each call, so a picture already taken off the stage is skipped. Width and
  // height are set independently, which stretches the picture to the screen.
  for (const char* name : {"splashImg", "splash"}) {
    if (host::Ref<host::display::DisplayObject> clip = nativeStage->getChildByName(name)) {
      clip->setWidth(nativeStage->fullScreenWidth());
      clip->setHeight(nativeStage->fullScreenHeight());
    }
  }
}

void GameStart::startEngine() {
  initEngineWithWH(&EngineBase::staticClassInfo(), rules::kStageWidth, rules::kStageHeight, 1000000,
                   true, false, true, "auto");
}

void GameStart::deactiveHandler(host::events::Event*) {
  host::traceLine("DEACTIVATE");
  // Only the first of several deactivations tells the player's own muting: later ones would
  // read the game's.
  if (!_deactived) _isMute = SoundManager::get()->isMuted();
  _deactived = true;
  SoundManager::get()->muteAll(true);
  if (!tovan::util::Mobile::isIOS()) host::traceLine("android deactiveHandler");
  host::ext::AnalyticsService::getInstance()->onPause();
}

void GameStart::activeHandler(host::events::Event*) {
  host::traceLine("ACTIVATE");
  // An activation with no deactivation before it must leave the sound alone, as _isMute holds no
  // reading then.
  if (!_deactived) return;
  _deactived = false;
  if (!_isMute) SoundManager::get()->muteAll(false);
}
