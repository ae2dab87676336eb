/*
 * Shows the outcome of a battle and leads on from it. Once the assets are in, assetsLoaded() picks
 * the win or lose layout, books a win and shows the popup; initStar() then plays the sound and
 * starts the stars. showStar() and createStar() take turns, one burst per star, with currentStar
 * counting the stars done until it reaches _starNum or mStarsEnded is set. Replay and next level
 * ask the service first and change the scene only when it agrees; while mStarting is set, taps are
 * ignored.
 */
#include "com/quillmoth/ui/game/ResultPopup.h"

#include <string>

#include "com/quillmoth/bannerad/BannerAdMgr.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/ChapterNodeCollection.h"
#include "com/quillmoth/data/TaskCollection.h"
#include "com/quillmoth/data/vo/ChapterNodeVo.h"
#include "com/quillmoth/data/vo/TaskVo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/PlayerStore.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/share/ShareMgr.h"
#include "com/quillmoth/ui/chapter/TiliTipPopup.h"
#include "com/quillmoth/ui/game/FlipCardPopup.h"
#include "com/quillmoth/ui/game/NewChapterPopup.h"
#include "com/quillmoth/ui/shop/ShopPanel.h"
#include "com/quillmoth/ui/task/TaskPopup.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/MovieClip.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/text/TextField.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"
#include "host/filesystem/File.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::game {

using host::Value;
using manager::DataMgr;
using manager::SceneMgr;

namespace {
// The last level the next button can lead to: after 105, nextAllowed() compares 106 and says no.
constexpr int32_t kLastLevel = 105;
}

ResultPopup::ResultPopup(bool isWin, int32_t starNum, bool isNew)
    : _isWin(isWin), _isNew(isNew), _starNum(starNum) {
  bannerad::BannerAdMgr::get().showInterstitial();
  components::sound::SoundManager::get()->stopAllSounds();
  setAssetsScource(
      "result", {"result"},
      Value(host::filesystem::File::applicationDirectory()->resolvePath("assets/ani/result")));
  holdWhileLoading();  // made and forgotten by its caller
}

ResultPopup::~ResultPopup() = default;

const host::ClassInfo& ResultPopup::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.game::ResultPopup",
                                    &BaseView::staticClassInfo());
  return info;
}
const host::ClassInfo& ResultPopup::classInfo() const { return staticClassInfo(); }

void ResultPopup::assetsLoaded() {
  _sym = _symAssetManager->getSym("result");
  const char* layout = _isWin ? "spr_result_popup_win" : "spr_result_popup_lose";
  host::Ref<tovan::engine::sym::display::SymSprite> skin =
      _sym ? _sym->createSprite(layout) : nullptr;
  // Covers a null _sym as well, which is why *_sym needs no check further down.
  if (!skin) {
    utils::Logger::error({Value("missing symbol"), Value(layout)});
    dispose();
    return;
  }
  _sym->setFps(24);
  sprite = skin;
  if (_isWin) {
    // Reported on every win, replays included; the task and the card below need _isNew.
    manager::NetManager::get().updateTaskData(2, -1, 1);
    addChild(sprite);
    _diamondTxt = skin->getTextField("_diamondTxt");
    _starMc = skin->getMovie("_starMc");
    if (_starMc) {
      // Frame 0 is the state before the first star; showStar() moves on to frame 1, 2 and so on.
      _starMc->gotoAndStop(Value(0), true);
      _starMc->setTouchable(false);
    }
    if (!nextAllowed()) {
      if (auto nextBtn = skin->getChildByName("_btnNext")) nextBtn->removeFromParent(true);
    }
    if (_isNew) {
      creditTask();
      host::make<FlipCardPopup>();
    }
  } else {
    addChild(sprite);
    if (auto hand = skin->getChildByName("_btnHand")) hand->setTouchable(false);
    // A loss never starts the level after it.
    if (auto nextBtn = skin->getChildByName("_btnNext")) nextBtn->removeFromParent(true);
  }
  // Both layouts move up by 100; the title and the bursts are children of sprite and move with it.
  sprite->setY(sprite->y() - 100);
  showLevelNum(*_sym);
  addEventListener(engine::events::TouchEvent::TOUCH, host::Function(this, &ResultPopup::onTouch));
  // Must be filled before show(), whose callback initStar() goes on to showStar(), which reads it.
  starTextureVec = _symAssetManager->otherAssets()->getTextures("xxdh000");
  show(true, host::Function(this, &ResultPopup::initStar));
}

void ResultPopup::creditTask() {
  DataMgr& dm = DataMgr::get();
  const auto& tasks = data::BaseConfig::get().taskCollection;
  if (!tasks || !tasks->dict() || !dm.taskGetFormationHM) return;
  // Opens at most one task: the first one found whose level is the level just played.
  for (const auto& [id, item] : *tasks->dict()) {
    auto* task = dynamic_cast<data::vo::TaskVo*>(item.get());
    if (!task || task->level != dm.currSelectedNode) continue;
    // A task already held (open or done) is not opened a second time.
    if (dm.taskGetFormationHM->map()->has(task->id)) return;
    // The batch spans the new entry and both counters up to commit(); the return for a task
    // already held comes before it is opened.
    manager::PlayerStore::Batch batch(dm.store(), "creditTask");
    dm.taskGetFormationHM->put(task->id, 0);
    dm.store().put("taskGetFormation", Value(dm.taskGetFormationHM));
    task::TaskPopup::setNewTaskNum(task::TaskPopup::newTaskNum() + 1);
    dm.setTaskNum(dm.taskNum() + 1);
    batch.commit();
    return;
  }
}

bool ResultPopup::nextAllowed() const {
  const DataMgr& dm = DataMgr::get();
  // With the frontier at 31, level 30 may go on to 31, but level 31 may not go on to 32. No
  // chapter data means no.
  const int32_t next = dm.currSelectedNode + 1;
  return dm.chapterData && next <= dm.chapterData->hotChapterNodeId && next <= kLastLevel;
}

void ResultPopup::showLevelNum(tovan::engine::sym::Sym& sym) {
  static const std::vector<const char*> kNames = {"img_one",  "img_two", "img_three",   "img_four",
                                                  "img_five", "img_six", "img_seven",   "img_eight",
                                                  "img_nine", "img_ten", "img_hundred", "img_zero"};
  // Twelve names serve the indices 0 to 11, so level 105 reads one, hundred, zero, five between
  // the two framing images.
  host::Ref<engine::display::Sprite> title =
      glyphTitle(sym, numberGlyphs(DataMgr::get().currSelectedNode), kNames, "img_di", "img_guan");
  sprite->addChild(title);
  title->setX((width() - title->width()) * 0.5);
  title->setY(_isWin ? 182 : 20);
}

void ResultPopup::initStar() {
  auto* sound = components::sound::SoundManager::get();
  sound->stopAllSounds();
  host::Ref<data::vo::ChapterNodeVo> record;
  if (const auto& levels = data::BaseConfig::get().chapterNodeCollection)
    record = levels->getItemById(DataMgr::get().currSelectedNode);
  // The star count decides here, not _isWin: 0 plays the lost sound and leaves the reward text
  // alone.
  if (_starNum != 0) {
    sound->playSound("winwinwin", 1, 1, 0);
    showStar();
    if (_diamondTxt && record) {
      // Any count other than 1 and 2 is paid as three stars. Without a record the text keeps what
      // the layout holds.
      const int32_t reward = _starNum == 1   ? record->onereward
                             : _starNum == 2 ? record->tworeward
                                             : record->threereward;
      _diamondTxt->setText(std::to_string(reward));
    }
  } else {
    sound->playSound("battle_lost", 1, 1, 0);
  }
}

void ResultPopup::showStar() {
  // With _starNum 2, currentStar 0 and 1 each show a star, and 2 ends the chain here.
  if (mStarsEnded || currentStar >= static_cast<uint32_t>(_starNum) || !_starMc) return;
  _starMc->gotoAndStop(Value(static_cast<int32_t>(currentStar) + 1), true);
  if (starTextureVec.empty() || currentStar >= posArr.size()) {
    // No burst to play: the stars show at once.
    ++currentStar;
    showStar();
    return;
  }
  mBurst = host::make<engine::display::MovieClip>(starTextureVec, 35);
  mBurst->setTouchable(false);
  mBurst->setX(posArr[currentStar][0] - 190);
  mBurst->setY(posArr[currentStar][1] - 220);
  sprite->addChild(mBurst);
  // COMPLETE leads to createStar(), which starts the next star, so one burst runs at a time.
  mBurst->addEventListener(engine::events::Event::COMPLETE,
                           host::Function(this, &ResultPopup::createStar));
  if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->add(mBurst);
}

void ResultPopup::createStar(engine::events::Event*) {
  if (!mBurst) return;
  // The local keeps the clip alive while its own event is still being handled, and leaves mBurst
  // empty for the next burst.
  host::Ref<engine::display::MovieClip> burst = std::move(mBurst);
  if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->remove(burst);
  burst->removeEventListener(engine::events::Event::COMPLETE,
                             host::Function(this, &ResultPopup::createStar));
  burst->removeFromParent(true);
  ++currentStar;
  showStar();
}

void ResultPopup::onTouch(engine::events::TouchEvent* e) {
  auto* image = endedImage(*this, e);
  if (!image || mStarting) return;
  // A reference into the image, which a branch may dispose along with the popup; no branch reads
  // it after acting.
  const std::string& name = image->name();
  if (name == "_btnHome") {
    clickSound();
    leave();
  } else if (name == "_btnAgain") {
    again();
  } else if (name == "_btnNext") {
    next();
  } else if (name == "_btnShop") {
    clickSound();
    removeFromParent(true);
    SceneMgr::get()->changeScene(SceneMgr::SC_CHAPTER, true);
    host::make<shop::ShopPanel>(1);
  } else if (name == "_btnShare") {
    share::ShareMgr::get().shareMenuShow();
  }
}

void ResultPopup::leave() {
  // Worked out before removeFromParent(true), since it reads members. A chapter counts as done
  // when a new win falls on a multiple of unlockBaseNode.
  const bool chapterDone =
      DataMgr::get().currSelectedNode % static_cast<int32_t>(unlockBaseNode) == 0 && _isNew &&
      _isWin;
  removeFromParent(true);
  // NewChapterPopup changes the scene itself when its button is tapped, so only the other path
  // does it here; false makes it lead to the chapter map.
  if (chapterDone)
    host::make<NewChapterPopup>(false);
  else
    SceneMgr::get()->changeScene(SceneMgr::SC_CHAPTER, true);
}

void ResultPopup::again() {
  // A burst still running may finish, but no further star starts after it.
  mStarsEnded = true;
  clickSound();
  // The popup may have closed before the answer comes, so the callback holds it weakly; a yes
  // changes the scene either way.
  host::Weak<ResultPopup> self(this);
  mStarting = true;
  manager::NetManager::get().missionStart(
      DataMgr::get().currSelectedNode, host::Function([self](bool ok) {
        host::Ref<ResultPopup> popup = self.lock();
        if (popup) popup->mStarting = false;
        if (!ok) {
          host::make<chapter::TiliTipPopup>();  // above the result, which stays
          return;
        }
        if (popup) popup->removeFromParent(true);
        SceneMgr::get()->changeScene(SceneMgr::SC_GAME, true);
      }),
      true);
  // No answer (an unknown level): the popup stays usable.
  if (auto popup = self.lock()) popup->mStarting = false;
}

void ResultPopup::next() {
  mStarsEnded = true;
  if (!nextAllowed()) return;
  // The callback gets copies of these values, as it cannot rely on the popup still being there.
  const int32_t played = DataMgr::get().currSelectedNode;
  const bool chapterDone = played % static_cast<int32_t>(unlockBaseNode) == 0;
  const bool isNew = _isNew;
  clickSound();
  const int32_t nextLevel = played + 1;
  host::Weak<ResultPopup> self(this);
  mStarting = true;
  // The level to play becomes the next one only once the service has accepted it.
  manager::NetManager::get().missionStart(
      nextLevel, host::Function([self, nextLevel, chapterDone, isNew](bool ok) {
        host::Ref<ResultPopup> popup = self.lock();
        if (popup) popup->mStarting = false;
        if (!ok) {
          host::make<chapter::TiliTipPopup>();  // above the result, which stays
          return;
        }
        // Set before the scene changes, so the new level is in place when the battle starts. A
        // refusal has returned above and leaves the played level selected for again().
        DataMgr::get().currSelectedNode = nextLevel;
        if (popup) popup->removeFromParent(true);
        // Judged by the level played, not the next one: the finished chapter is celebrated first,
        // and true makes that popup lead to the battle.
        if (chapterDone && isNew)
          host::make<NewChapterPopup>(true);
        else
          SceneMgr::get()->changeScene(SceneMgr::SC_GAME, true);
      }),
      false);
}

void ResultPopup::dispose() {
  // Ends the star chain for good; with mBurst null as well, a late COMPLETE returns at once in
  // createStar().
  mStarsEnded = true;
  if (mBurst) {
    if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->remove(mBurst);
    mBurst = nullptr;
  }
  BaseView::dispose();
}

}  // namespace com::quillmoth::ui::game
