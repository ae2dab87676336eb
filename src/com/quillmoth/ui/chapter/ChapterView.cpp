/*
 * Runs a two-level map: a strip of chapters and, over it, one chapter's node map, with
 * `_currChapterId` telling which is open (0 for the strip). `init` names the package; `ready`
 * needs it loaded, since it fetches the symbols, places clips and bars and only then listens for
 * touches. `onTouch` turns the touched image's name into a change of `_currChapterId`, and
 * `showChapter` builds the node map from that field. Chapter states derive from the hot level in
 * DataMgr, so `showChapterState` must run again when that level moves. Arrow and ship move by
 * tweens that start their own successors until `dispose` kills them.
 */
#include "com/quillmoth/ui/chapter/ChapterView.h"

#include <algorithm>
#include <cmath>

#include "Assets.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/ui/chapter/Chapter.h"
#include "com/quillmoth/ui/chapter/ChapterBottomBar.h"
#include "com/quillmoth/ui/chapter/ChapterClips.h"
#include "com/quillmoth/ui/chapter/ChestBoxPopup.h"
#include "com/quillmoth/ui/chapter/PackagePopup.h"
#include "com/quillmoth/ui/dailyReward/DailyRewardPanel.h"
#include "com/quillmoth/ui/main/MainBottmBar.h"
#include "com/quillmoth/ui/main/MainTopBar.h"
#include "com/quillmoth/ui/shop/ShopPanel.h"
#include "com/quillmoth/utils/Logger.h"
#include "com/tweenkit/BasicTween.h"
#include "engine/core/Engine.h"
#include "engine/display/MovieClip.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/text/TextField.h"
#include "host/core/ClassInfo.h"
#include "host/core/PlainObject.h"
#include "rules/GameRules.h"
#include "tovan/engine/EngConstant.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/util/LSOManager.h"

namespace com::quillmoth::ui::chapter {

using engine::display::MovieClip;
using host::Value;
using tovan::engine::sym::Sym;
using tovan::engine::sym::display::SymImage;
using tovan::engine::sym::display::SymMovieClip;

namespace {

constexpr const char* kChapterViewPackage = "chapterView";
// The Chinese numerals of the seven chapters, one UTF-8 character each.
constexpr const char* kNumerals[] = {"一", "二", "三", "四", "五", "六", "七"};

// The flames of the strip, at their points less (17, 45).
constexpr double kStripFlames[][2] = {{509, 204}, {458, 236}, {579, 225}, {522, 272}};

}  // namespace

ChapterView::ChapterView() : targetPos(0, 0) {}

ChapterView::~ChapterView() = default;

const host::ClassInfo& ChapterView::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.chapter::ChapterView",
                                    &BaseView::staticClassInfo());
  return info;
}

const host::ClassInfo& ChapterView::classInfo() const { return staticClassInfo(); }

void ChapterView::init() { setAssetsScource(kChapterViewPackage, {kChapterViewPackage}); }

// Builds nothing itself: it only reports through the callback that loading is over, and `ready`
// does the construction.
void ChapterView::assetsLoaded() {
  if (callBack) callBack.call({});
}

// Without the package, setup ends before the skin, the bars and the touch listener exist.
// `_currChapterId` then stays 0, so `updateChapter` returns at once and never reaches the null
// bar.
void ChapterView::ready() {
  _sym = _symAssetManager ? _symAssetManager->getSym(kChapterViewPackage) : nullptr;
  if (!_sym) {
    utils::Logger::error({Value("ChapterView: no package"), Value(kChapterViewPackage)});
    return;
  }
  _sym->setFps(15);
  _skin = _sym->createSprite("spr_chapter_view");
  addQuickChildAt(_skin, 0);

  // Sized up front with nulls because `showChapterState` indexes both vectors by chapter number
  // less one and fills a slot the first time it finds it empty.
  _chapterMcVec.assign(CHAPTER_COUNT, nullptr);
  _chapterStateMcVec.assign(CHAPTER_COUNT, nullptr);
  _cloudImgVec.clear();
  for (int i = 1; i <= 2; ++i) {
    const std::string name = "_cloud" + std::to_string(i);
    auto cloud = host::refCast<SymImage>(_skin->getChildByName(name));
    if (!cloud) continue;
    // Clouds drift across the strip, so they must not take taps meant for the chapter clips.
    cloud->setTouchable(false);
    _skin->addChild(cloud);
    _cloudImgVec.push_back(cloud);
  }

  bird1Mc = clips::loopingClip("001000", 12, 668, 363);
  bird2Mc = clips::loopingClip("niao2_001000", 12, 727, 941);
  if (bird1Mc) bird1Mc->setName("bird1");
  if (bird2Mc) bird2Mc->setName("bird2");
  for (const auto& bird : {bird1Mc, bird2Mc}) {
    if (!bird) continue;
    _skin->addChild(bird);
    clips::play(bird, _jugglerClips);
  }
  birdFly(bird1Mc);

  // The offset is taken off each point here: the first flame, (509, 204), is placed at (492, 159).
  for (const auto& point : kStripFlames) {
    auto flame = clips::loopingClip("huoyan00", 8, point[0] - 17, point[1] - 45);
    if (!flame) continue;
    _skin->addChild(flame);
    clips::play(flame, _jugglerClips);
  }

  engine::display::Stage* stage = this->stage();
  // The width decides where clouds wrap around; the constant stands in while the view is not on a
  // stage.
  _stageWidth =
      stage ? static_cast<int32_t>(stage->stageWidth()) : tovan::engine::EngConstant::StageWidth;
  showChapterState(_sym);

  _bottomBar = host::make<ChapterBottomBar>();
  addQuickChild(_bottomBar);
  _bottomBar->setY(tovan::engine::EngConstant::StageHeight);
  _bottomBar->setVisible(false);

  initBars();

  if (host::looseEquals(tovan::util::LSOManager::get(Value("dailyRewardGet")), Value(0))) {
    host::make<dailyReward::DailyRewardPanel>();
  }
  // Registered last, because the handler uses the bars and the skin without checking them for
  // null.
  addEventListener(engine::events::TouchEvent::TOUCH, host::Function(this, &ChapterView::onTouch));
}

// The bars are added after the skin, so a node map inserted at index 1 lies above the strip and
// below them.
void ChapterView::initBars() {
  _mainTopBar = host::make<main::MainTopBar>();
  _mainBottomBar = host::make<main::MainBottmBar>();
  addQuickChild(_mainTopBar);
  addQuickChild(_mainBottomBar);
  _mainBottomBar->setY(tovan::engine::EngConstant::StageHeight);
  _mainTopBar->settingVisible(true);
}

// The division is done in double so that `ceil` sees the fraction; integer division would drop it
// first. If a chapter had 15 levels, level 15 would give 1 and level 16 would give 2. A hot level
// of 0 gives 0, a chapter that does not exist.
int32_t ChapterView::frontierChapter() {
  const int32_t hot = manager::DataMgr::get().chapterData->hotChapterNodeId;
  return static_cast<int32_t>(std::ceil(hot / static_cast<double>(rules::kLevelsPerChapter)));
}

// Can be called repeatedly: the first call finds the chapter clips and creates the name clips,
// later calls only move them to their new state. The old arrow's tween is killed first because the
// current chapter, and with it the arrow image, may have changed.
void ChapterView::showChapterState(const host::Ref<Sym>& sym) {
  if (_tipImg) com::tweenkit::BasicTween::killTweensOf(Value(_tipImg));
  const int32_t h = frontierChapter();
  for (int32_t m = 1; m <= CHAPTER_COUNT; ++m) {
    // A reference into the vector, so that assigning the found clip also stores it for the next
    // call.
    host::Ref<SymMovieClip>& clip = _chapterMcVec[m - 1];
    if (!clip) {
      const std::string name = "c" + std::to_string(m);
      clip = host::refCast<SymMovieClip>(_skin->getChildByName(name));
      if (!clip) {
        utils::Logger::error({Value("ChapterView: no chapter clip"), Value(m)});
        continue;
      }
      // Started only when the clip is first found. The motion renews itself, so starting it on
      // every refresh would set several tweens on the same clip.
      if (m == 2) shipMove(clip);
    }
    // With the frontier in chapter 3, chapters 1 and 2 are passed, 3 is current and 4 to 7 are
    // locked. A frontier of 8 leaves no current chapter: all seven are passed.
    const uint32_t state = h > m ? CHAPTER_PASS : h == m ? CHAPTER_CURRENT : CHAPTER_LOCK;
    host::Ref<SymMovieClip>& nameClip = _chapterStateMcVec[m - 1];
    if (nameClip) {
      nameClip->gotoAndStop(Value(state), true);
    } else {
      nameClip = createChapterName(sym, state, getChapterName(m));
      if (nameClip) {
        // Placed once, relative to the chapter clip. The name is a sibling, not a child, so it
        // stays still while the ship of chapter 2 rocks.
        nameClip->setX(clip->x() - 20);
        nameClip->setY(clip->y() - 45);
        _skin->addChild(nameClip);
      }
    }
    const std::string lockName = "_suoImg" + std::to_string(m);
    auto lock = _skin->getChildByName(lockName);
    if (state != CHAPTER_LOCK && lock) lock->setVisible(false);
    if (state == CHAPTER_CURRENT) {
      // The sign may have been left negative by the last leg of the old arrow, so it is reset to
      // make the first leg add to y.
      speed = 4;
      _tipImg = nameClip ? nameClip->getImage("_tip") : nullptr;
      move(_tipImg);
    }
    clip->setTouchable(state != CHAPTER_LOCK);
  }
  listenForFrames(true);
}

host::Ref<SymMovieClip> ChapterView::createChapterName(const host::Ref<Sym>& sym, uint32_t state,
                                                       const std::string& chapterName) {
  if (!sym || !sym->hasMovieClip("mc_chapterTip")) return nullptr;
  host::Ref<SymMovieClip> clip = sym->createMovieClip("mc_chapterTip");
  clip->gotoAndStop(Value(state), true);
  if (auto text = clip->getTextField("_leveNameTxt")) text->setText(chapterName);
  clip->setTouchable(false);
  return clip;
}

// The range test must come before `kNumerals` is read, as a record may exist for an index outside
// the array. Index 2 gives "二:" followed by the record's name.
std::string ChapterView::getChapterName(uint32_t index) const {
  const auto& chapters = data::BaseConfig::get().chapterCollection;
  auto record = chapters ? chapters->getItemById(static_cast<int32_t>(index)) : nullptr;
  // A missing record is logged by the collection; its name stays empty.
  if (!record || index < 1 || index > 7) return "";
  return std::string(kNumerals[index - 1]) + ":" + record->chapterName;
}

// Each call is one leg of an endless bob. The target is computed with the present `speed`, then
// the sign flips at once, so the call made on completion goes back: from y 100 to 104, then to 100
// again. The callback holds view and image weakly, so the tween does not keep either alive, and
// the chain ends when one is gone.
void ChapterView::move(const host::Ref<SymImage>& tipImg) {
  if (!tipImg) return;
  host::Weak<ChapterView> self(this);
  host::Weak<SymImage> image(tipImg);
  clips::tweenTo(Value(tipImg), 0.5, {{"y", tipImg->y() + speed}}, false,
                 host::Function([self, image]() {
                   auto view = self.lock();
                   auto tip = image.lock();
                   if (view && tip) view->move(tip);
                 }));
  speed = -speed;
}

// Works like `move`, but with its own sign field: the ship's legs take longer than the arrow's,
// and a shared sign would be flipped by both.
void ChapterView::shipMove(const host::Ref<SymMovieClip>& ship) {
  if (!ship) return;
  host::Weak<ChapterView> self(this);
  host::Weak<SymMovieClip> weakShip(ship);
  clips::tweenTo(Value(ship), 0.7, {{"y", ship->y() + shipSpeed}}, false,
                 host::Function([self, weakShip]() {
                   auto view = self.lock();
                   auto s = weakShip.lock();
                   if (view && s) view->shipMove(s);
                 }));
  shipSpeed = -shipSpeed;
}

void ChapterView::birdFly(const host::Ref<MovieClip>& bird) {
  if (!bird) return;
  if (bird == bird1Mc) {
    nextBird = bird2Mc;
    targetPos.setTo(-150, 635);
    bird1Mc->setX(668);
    bird1Mc->setY(363);
  } else if (bird == bird2Mc) {
    nextBird = bird1Mc;
    targetPos.setTo(-150, 530);
    bird2Mc->setX(727);
    bird2Mc->setY(941);
  }
  host::Weak<ChapterView> self(this);
  clips::tweenTo(Value(bird), 5, {{"x", targetPos.x}, {"y", targetPos.y}}, true,
                 host::Function([self]() {
                   if (auto view = self.lock()) view->birdFly(view->nextBird);
                 }));
}

// Speeds are matched to clouds by position in the vector, not by name, and the loop stops at the
// shorter list. On a stage 640 wide, a cloud of width 200 that passes x 640 restarts at -200, just
// outside the left edge. The second test is the mirror case for leftward movement.
void ChapterView::onUpdate() {
  for (size_t i = 0; i < _cloudImgVec.size() && i < _cloudSpeedArr.size(); ++i) {
    SymImage& cloud = *_cloudImgVec[i];
    cloud.setX(cloud.x() + _cloudSpeedArr[i]);
    if (cloud.x() > _stageWidth) {
      cloud.setX(-cloud.width());
    } else if (cloud.x() < -cloud.width()) {
      cloud.setX(_stageWidth);
    }
  }
}

void ChapterView::onEnterFrame(engine::events::Event*) { onUpdate(); }

// The listener is built anew on each call, so removal relies on two functions made from the same
// object and method comparing equal.
void ChapterView::listenForFrames(bool on) {
  const host::Function listener(this, &ChapterView::onEnterFrame);
  if (on) {
    addEventListener(engine::events::Event::ENTER_FRAME, listener);
  } else {
    removeEventListener(engine::events::Event::ENTER_FRAME, listener);
  }
}

// Callers set `_currChapterId` first. An open map is always disposed and rebuilt, even for the
// same chapter, so callers that want to keep it must compare the ids beforehand.
void ChapterView::showChapter() {
  listenForFrames(false);
  if (_chapter) {
    _chapter->removeFromParent(true);
    _chapter = nullptr;
  }
  _bottomBar->setVisible(true);
  if (_currChapterId > CHAPTER_COUNT) return;
  _bottomBar->updateData(_currChapterId);
  _chapter = host::make<Chapter>(_currChapterId);
  addQuickChildAt(_chapter, 1);
}

void ChapterView::updateChapter() {
  if (_currChapterId == 0) return;
  // The frontier can be 8 once the last chapter is done, so it is capped at 7. A player who had an
  // earlier chapter open is taken to the frontier's chapter.
  const int32_t k = std::min(frontierChapter(), CHAPTER_COUNT);
  if (k != _currChapterId) {
    _currChapterId = k;
    showChapter();
  } else if (_chapter) {
    _chapter->updateInfo();
  }
  _bottomBar->updateData(_currChapterId);
  showChapterState(_sym);
}

void ChapterView::stepChapter(int32_t step) {
  // The lower bound of 1 also keeps `last` from falling below the minimum of the next clamp, which
  // would be undefined behaviour. With the frontier at 8, `last` is 7, and a step forward from 7
  // changes nothing.
  const int32_t last = std::clamp(frontierChapter(), 1, CHAPTER_COUNT);
  const int32_t next = std::clamp(_currChapterId + step, 1, last);
  if (next == _currChapterId) return;
  _currChapterId = next;
  showChapter();
}

void ChapterView::onTouch(engine::events::TouchEvent* e) {
  SymImage* image = endedImage(*this, e);
  if (!image) return;
  const std::string name = image->name();
  utils::Logger::log({Value("ChapterView touch"), Value(name)});

  // A chapter clip's image "c1" … "c7", of a chapter already reached.
  if (name.size() == 2 && name[0] == 'c' && name[1] >= '1' && name[1] <= '7') {
    const int32_t n = name[1] - '0';
    // An unreached chapter is ignored without a click, while tapping the chapter already open
    // clicks but does not rebuild it.
    if (n > frontierChapter()) return;
    clickSound();
    if (n == _currChapterId) return;
    // Tested before the id is overwritten: only a move from the strip to a map has to hide the top
    // bar.
    if (_currChapterId == 0) _mainTopBar->settingVisible(false);
    _currChapterId = n;
    showChapter();
    _mainBottomBar->setIsShowShare(false);
    return;
  }
  if (name == "_preBtn" || name == "_nextBtn") {
    clickSound();
    stepChapter(name == "_preBtn" ? -1 : 1);
    return;
  }
  if (name == "_backBtn") {
    _mainBottomBar->setIsShowShare(true);
    // Has to run while `_currChapterId` is still set, since `updateChapter` does nothing for 0. It
    // may open a new node map, which the removal below then disposes.
    if (manager::DataMgr::get().chapterData->hotChapterNodeId <= 105) updateChapter();
    clickSound();
    _mainTopBar->settingVisible(true);
    _skin->setVisible(true);
    _currChapterId = 0;
    if (_chapter) {
      _chapter->removeFromParent(true);
      _chapter = nullptr;
    }
    _bottomBar->setVisible(false);
    return;
  }
  // A chest outside the bar still ends the handling here, so it is never tested against the shop
  // button.
  if (auto* chest = clips::nearestClip(image, "_boxMc", this)) {
    // Only the bar's own chests count.
    if (_bottomBar && _bottomBar->chestIndex(chest) > 0) {
      clickSound();
      openChest(_bottomBar->chestIndex(chest));
    }
    return;
  }
  if (name == "_shopBtn") {
    clickSound();
    host::make<shop::ShopPanel>(0);
  }
}

// Box 1 selects `stars15`, box 2 `stars30` and any other value `stars45`, so callers must pass a
// real chest index.
void ChapterView::openChest(int32_t box) {
  const auto& chapters = data::BaseConfig::get().chapterCollection;
  auto record = chapters ? chapters->getItemById(_currChapterId) : nullptr;
  if (!record) return;  // logged by the collection
  const std::vector<std::string>& list = box == 1   ? record->stars15
                                         : box == 2 ? record->stars30
                                                    : record->stars45;
  host::Weak<ChapterView> self(this);
  const int32_t chapterId = _currChapterId;
  // The answer comes through a callback, so the view is held weakly. `list` refers into the
  // record, but the capture copies the vector, and the popup does not depend on the record later.
  manager::NetManager::get().openChapterBox(
      chapterId, box, list, host::Function([self, chapterId, list](bool granted) {
        auto view = self.lock();
        if (!view) return;
        // The popup shows what a granted chest held; a refused claim shows nothing.
        if (granted) {
          // The index is taken before the insertion, so the popup goes just beneath the topmost
          // child, not over it.
          view->addQuickChildAt(host::make<ChestBoxPopup>(list), view->numChildren() - 1);
        }
        if (view->_bottomBar) view->_bottomBar->updateData(chapterId);
      }));
}

void ChapterView::destroy() { removeFromParent(true); }

// Motion is stopped before the base class disposes the children. The weak references in the
// callbacks only notice a view that has been freed, not one that is disposed but still referenced,
// so the tweens must be killed explicitly. Clearing `nextBird` makes a late `birdFly` call return
// at once.
void ChapterView::dispose() {
  listenForFrames(false);
  if (_tipImg) com::tweenkit::BasicTween::killTweensOf(Value(_tipImg));
  if (_chapterMcVec.size() > 1 && _chapterMcVec[1]) {
    com::tweenkit::BasicTween::killTweensOf(Value(_chapterMcVec[1]));
  }
  for (const auto& bird : {bird1Mc, bird2Mc}) {
    if (bird) com::tweenkit::BasicTween::killTweensOf(Value(bird));
  }
  clips::stopAll(_jugglerClips);
  nextBird = nullptr;
  BaseView::dispose();
}

}  // namespace com::quillmoth::ui::chapter
