/*
 * Runs the start-up sequence behind a splash clip that already stands on the stage. init shows an
 * interstitial, finds the clip's parts, unpacks the XML tables and starts the shared asset load,
 * whose ratio drives the bar; at 1, assetsComplete reads the tables, registers the sounds, logs in
 * and only then lets a tap through to start. A positive start level goes straight to openLevel
 * instead. Faults are written on the splash, and those in the archive or in the set-up after
 * loading leave it without a tap listener. Tweens and the load closure hold the splash weakly, so
 * they do not keep it alive.
 */
#include "com/quillmoth/ui/SplashScreen2.h"

#include "Assets.h"
#include "com/quillmoth/bannerad/BannerAdMgr.h"
#include "com/quillmoth/common/Vars.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/ChapterNodeCollection.h"
#include "com/quillmoth/data/ConfigArchive.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/game/BattleAssetLoader.h"
#include "com/quillmoth/utils/Logger.h"
#include "com/quillmoth/videoad/VideoAdMgr.h"
#include "com/tweenkit/BasicTween.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/PlainObject.h"
#include "host/core/Trace.h"
#include "host/events/MouseEvent.h"
#include "host/filesystem/File.h"
#include "host/media/Sound.h"
#include "tovan/engine/EngConstant.h"
#include "tovan/util/LSOManager.h"

namespace com::quillmoth::ui {

using host::display::DisplayObject;
using tovan::util::LSOManager;

namespace {

// Gives null for a null parent too, so lookups can be chained without a test at each step.
host::Ref<DisplayObject> childOf(host::display::DisplayObjectContainer* parent,
                                 std::string_view name) {
  return parent ? parent->getChildByName(name) : nullptr;
}

host::Value folder(const std::string& path) {
  return host::Value(host::make<host::filesystem::File>(path));
}

}  // namespace

// The stage is read from Vars here, so Vars must have it before the splash is made.
SplashScreen2::SplashScreen2() : _stage(quillmoth::common::Vars::get()->stage) {}

const host::ClassInfo& SplashScreen2::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui::SplashScreen2",
                                    &host::display::Sprite::staticClassInfo());
  return info;
}
const host::ClassInfo& SplashScreen2::classInfo() const { return staticClassInfo(); }

void SplashScreen2::init() {
  // The mission start loads a battle's assets through the game's own managers.
  manager::NetManager::get().setBattleAssets(std::make_shared<game::BattleAssetLoader>());
  iniAd();
  initUI();
  initXml();
  // Called without waiting for the shared assets, so the splash can be shown while they load. It
  // is also called when the archive failed, which lets the fault text be seen.
  if (callBack) callBack.call({});
}

void SplashScreen2::iniAd() {
  // A full-screen interstitial at start-up, not a banner.
  bannerad::BannerAdMgr::get().init();
  bannerad::BannerAdMgr::get().showInterstitial();
}

void SplashScreen2::initUI() {
  host::Ref<host::display::Stage> stage = _stage.lock();
  if (!stage) return;
  // The native pictures the document class put on the stage (not symbols of a package).
  if (host::Ref<DisplayObject> img = childOf(stage.get(), "splashImg")) stage->removeChild(img);
  // dynamic_cast gives null both for a missing child and for one of another type. The outer Ref
  // takes its own hold before the temporary one from childOf is released.
  _splashScreen = host::Ref<host::display::MovieClip>(
      dynamic_cast<host::display::MovieClip*>(childOf(stage.get(), "splash").get()));
  if (!_splashScreen) return;
  _splashScreen->setVisible(true);
  host::display::DisplayObjectContainer* screen = _splashScreen.get();
  // Each part may be missing from the clip, which is why later uses test it for null.
  _loadingTxt = host::Ref<host::text::TextField>(
      dynamic_cast<host::text::TextField*>(childOf(screen, "loadingTxt").get()));
  if (_loadingTxt) _loadingTxt->setVisible(false);
  _loadingTxtMc = childOf(screen, "_loadingTxtMc");
  _loadingBg = childOf(screen, "_loadingBg");
  _loadingBar = childOf(screen, "_loadingBar");
  _maskMc = childOf(screen, "_maskMc");
  // The mask starts closed; the load's progress widens it.
  if (_maskMc) _maskMc->setWidth(0);
  _startTip = childOf(screen, "_startTip");
  if (_startTip) _startTip->setVisible(false);
  _logoMc = childOf(screen, "_logoMc");
  if (auto* logo = dynamic_cast<host::display::InteractiveObject*>(_logoMc.get()))
    logo->setMouseEnabled(false);
  logoMove();
}

// Bobs the logo without end: each one-second tween starts the next from its onComplete. With
// logoSpeed at 10 and y at 100, the logo goes to 110, the sign flips, and the next round brings it
// back to 100.
void SplashScreen2::logoMove() {
  if (!_logoMc) return;
  auto vars = host::make<host::PlainObject>();
  vars->set("y", _logoMc->y() + logoSpeed);
  host::Weak<SplashScreen2> self(this);
  vars->set("onComplete", host::Function([self]() {
              if (auto s = self.lock()) s->logoMove();
            }));
  com::tweenkit::BasicTween::to(host::Value(_logoMc), 1, vars);
  // Flipped after the target was computed, so the change applies to the next round.
  logoSpeed = -logoSpeed;
}

// Puts each XML of the archive into the shared store under its name, where assetsComplete later
// looks the tables up. The asset load starts only when the whole archive was read; a
// ConfigArchiveError ends the sequence with its message on the splash.
void SplashScreen2::initXml() {
  engine::utils::AssetManager* store = Assets::otherAssets();
  try {
    data::ConfigArchive::registerArchive(
        *Assets::XmlZip(), [store](const std::string& name, const host::Ref<host::XML>& xml) {
          store->addXml(name, xml);
        });
  } catch (const data::ConfigArchiveError& e) {
    zipParsefail(e.message());
    return;
  }
  onAllZipComplete();
}

void SplashScreen2::zipParsefail(const std::string& text) { showFault("parseError: " + text); }

void SplashScreen2::onAllZipComplete() { initAssets(); }

void SplashScreen2::initAssets() {
  const host::Value looseFolders[] = {folder(Assets::MAP_PATH), folder(Assets::SOUND_PATH),
                                      folder(Assets::PEX_PATH)};
  // The loose folders have to be queued before loadShared starts, so that its ratio covers them as
  // well.
  Assets::enqueueCompoents(looseFolders);
  host::Weak<SplashScreen2> self(this);
  Assets::loadShared(host::Function([self](double ratio) {
    host::Ref<SplashScreen2> splash = self.lock();
    if (!splash) return;
    // The bar is 552 wide when full, so a ratio of 0.5 opens it to 276.
    if (splash->_maskMc) splash->_maskMc->setWidth(ratio * 552);
    if (ratio == 1) splash->assetsComplete();
  }));
}

void SplashScreen2::assetsComplete() {
  if (mAssetsDone) return;  // the tables, sounds and login run once
  mAssetsDone = true;
  using components::sound::SoundManager;
  if (!Assets::hasCompoents()) {
    // The game runs on without its shared symbols: popups and overlays show without art.
    showFault("\"compoents\" did not load from assets/art_ios/" +
              std::to_string(tovan::engine::EngConstant::scale) + "x/compoents/");
  }
  // The order matters: the tables are read before openLevel looks a level up in them, and muting
  // is set before sounds are added. A host::Error from any of these steps returns before the tap
  // listener is added, so the game cannot be entered with half its data.
  try {
    engine::utils::AssetManager* store = Assets::otherAssets();
    data::BaseConfig::get().init([store](std::string_view name) { return store->getXml(name); });
    // Stored only when absent, so a player's saved false survives the next start.
    if (!LSOManager::has("soundOn")) LSOManager::put("soundOn", true);
    // The stored flag says sound is on while muteAll takes the opposite, so true becomes
    // muteAll(false).
    SoundManager::get()->muteAll(!LSOManager::get("soundOn").toBoolean());
    for (const components::sound::SoundEntry& entry : components::sound::kSoundTable) {
      host::Ref<host::media::Sound> sound = store->getSound(entry.asset);
      if (!sound) {
        // A missing or undecodable file plays silence rather than failing the first play.
        host::trace(std::string("SplashScreen2: no sound \"") + entry.asset + "\" in " +
                    Assets::SOUND_PATH + "; \"" + entry.id + "\" plays silence");
        // Every id in the table ends up registered, whether or not its file was found.
        sound = SoundManager::silentSound();
      }
      SoundManager::get()->addSound(entry.id, sound);
    }
    initData();
  } catch (const host::Error& e) {
    utils::Logger::error({host::Value(e.message())});
    showFault(e.message());
    return;
  }
  if (_loadingTxtMc) _loadingTxtMc->setVisible(false);
  if (_loadingBg) _loadingBg->setVisible(false);
  if (_loadingBar) _loadingBar->setVisible(false);
  if (_maskMc) _maskMc->setVisible(false);
  if (_startTip) _startTip->setVisible(true);
  // The listener is added only now, so a tap during loading does nothing.
  if (_splashScreen) {
    _splashScreen->addEventListener(host::events::MouseEvent::CLICK,
                                    host::Function(this, &SplashScreen2::start));
  }
  flickerTip(_startTip);
  // Zero or a negative start level leaves the splash waiting for its tap.
  if (const int32_t level = quillmoth::common::Vars::get()->startLevel; level > 0) openLevel(level);
}

// Opens a level without a tap. The level is checked before anything is changed, so an unknown one
// leaves the listener and the page history as they were.
void SplashScreen2::openLevel(int32_t level) {
  const auto& levels = data::BaseConfig::get().chapterNodeCollection;
  if (!levels || !levels->getItemById(level)) {
    utils::Logger::error({"no level to open", level});
    return;  // the splash waits for its tap as usual
  }
  if (_splashScreen) {
    // Removed before the mission is asked for, so a tap while the answer is pending cannot start a
    // second scene change.
    _splashScreen->removeEventListener(host::events::MouseEvent::CLICK,
                                       host::Function(this, &SplashScreen2::start));
  }
  // As from the map: the pause panel's way back leads there.
  manager::SceneMgr::get()->addPageHistory(manager::SceneMgr::SC_CHAPTER);
  manager::DataMgr::get().currSelectedNode = level;
  // A refused start falls back to the chapter map. The closure captures nothing of the splash, so
  // it works even if the splash is gone when the answer comes.
  manager::NetManager::get().missionStart(
      level, host::Function([](bool started) {
        manager::SceneMgr::get()->changeScene(
            started ? manager::SceneMgr::SC_GAME : manager::SceneMgr::SC_CHAPTER, true);
      }),
      false);
}

void SplashScreen2::initData() {
  // Both callbacks run before login returns; the first run is marked once it is done.
  if (!LSOManager::has("tarnholt")) {
    manager::NetManager::get().login(true,
                                     host::Function([]() { LSOManager::put("tarnholt", true); }));
  } else {
    manager::NetManager::get().login(false, host::Function([]() {}));
  }
}

// Fades the tip between alpha 0 and 1, one second each way, by calling itself from onComplete. The
// chain ends when the splash or the tip is gone, or when start or destroy kills the tween.
void SplashScreen2::flickerTip(const host::Ref<DisplayObject>& tip) {
  if (!tip) return;
  auto vars = host::make<host::PlainObject>();
  vars->set("alpha", tipAlpha);
  host::Weak<SplashScreen2> self(this);
  host::Weak<DisplayObject> weakTip(tip);
  vars->set("onComplete", host::Function([self, weakTip]() {
              auto s = self.lock();
              auto t = weakTip.lock();
              if (s && t) s->flickerTip(t);
            }));
  com::tweenkit::BasicTween::to(host::Value(tip), 1, vars);
  tipAlpha = tipAlpha == 0 ? 1 : 0;
}

void SplashScreen2::start(host::events::MouseEvent*) {
  videoad::VideoAdMgr::get().init();
  // Both animations renew themselves on completion, so they must be killed rather than left to run
  // out.
  com::tweenkit::BasicTween::killTweensOf(host::Value(_logoMc));
  com::tweenkit::BasicTween::killTweensOf(host::Value(_startTip));
  if (_splashScreen) {
    _splashScreen->removeEventListener(host::events::MouseEvent::CLICK,
                                       host::Function(this, &SplashScreen2::start));
  }
  if (_startTip) _startTip->setVisible(false);
  // The saved flag picks the first scene: the chapter map once the tutorial is done, the tutorial
  // otherwise.
  const bool tutorialDone = LSOManager::get("tutorial1").toBoolean();
  manager::SceneMgr::get()->changeScene(
      tutorialDone ? manager::SceneMgr::SC_CHAPTER : manager::SceneMgr::SC_TUTORIAL, true);
}

// Faults pile up instead of replacing each other: with "a" already in the field, a fault "b" makes
// it "a", a line break, then "b". The trace is written even when the clip has no text field.
void SplashScreen2::showFault(const std::string& message) {
  host::trace("SplashScreen2: " + message);
  if (_loadingTxt) {
    const std::string shown =
        _loadingTxt->text().empty() ? message : _loadingTxt->text() + "\n" + message;
    _loadingTxt->setText(shown);
    _loadingTxt->setVisible(true);
  }
}

void SplashScreen2::destroy() {
  com::tweenkit::BasicTween::killTweensOf(host::Value(_logoMc));
  com::tweenkit::BasicTween::killTweensOf(host::Value(_startTip));
  removeChildren();
  callBack = host::Function();
  // The clip was found on the stage rather than added to this sprite, so removeChildren does not
  // reach it and it is taken from its own parent.
  if (_splashScreen) {
    if (auto* parent = _splashScreen->parent()) parent->removeChild(_splashScreen);
    _splashScreen = nullptr;
  }
  // Comes last because the parent may hold the final reference to this splash; the temporary Ref
  // keeps it alive through the call.
  if (auto* parent = this->parent()) parent->removeChild(host::Ref<DisplayObject>(this));
}

}  // namespace com::quillmoth::ui
