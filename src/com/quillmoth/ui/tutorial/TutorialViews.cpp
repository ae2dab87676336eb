/*
 * Runs the playable lesson, in which talk steps alternate with exercises on the real element grid.
 * _talkStep is the position in the whole lesson, while _tutorialStep is the exercise number that
 * picks the open cells and the hand clip. After init and loading, ready builds the scene once.
 * From then on a tap moves the talk along, and during an exercise onTouch feeds the chain while
 * doLoop flies bullets and tests hits. A cleared field, or the two-element chain of exercise 2,
 * leads back to updateTalk, which applies the new step. destroy takes everything down.
 */
#include "com/quillmoth/ui/tutorial/TutorialViews.h"

#include <algorithm>

#include "Assets.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/data/vo/SoliderVo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/LoadingMgr.h"
#include "com/quillmoth/manager/PlayerStore.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/common/BulletImage.h"
#include "com/quillmoth/ui/common/EnemyUnit.h"
#include "com/quillmoth/ui/common/FenceSprite.h"
#include "com/quillmoth/ui/common/StumpSprite.h"
#include "com/quillmoth/ui/common/UnitMc.h"
#include "com/quillmoth/ui/game/GameSkillLayer.h"
#include "com/quillmoth/ui/game/HeroGrid.h"
#include "com/quillmoth/userData/UserData.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/text/TextField.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"
#include "host/core/PlainObject.h"
#include "rules/GameRules.h"
#include "tovan/engine/EngConstant.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymButton.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::tutorial {

namespace {

using common::EnemyUnit;
using engine::display::Image;
using engine::display::Sprite;
using engine::events::Event;
using tovan::engine::EngConstant;

constexpr const char* kTutorialViewsPackage = "tutorial";
// The store key that marks the lesson as finished.
constexpr const char* kDoneKey = "tutorial1";

// These are the steps whose entry in talkTexts is empty; the two must be changed together.
bool isExerciseStep(int step) { return step == 3 || step == 6 || step == 9 || step == 12; }

}  // namespace

// Indexed by _talkStep - 1, so step 4 reads texts[3], the praise after the first exercise.
const std::array<const char*, 13>& TutorialViews::talkTexts() {
  static const std::array<const char*, 13> texts = {
      "英雄大事不好，fenrow要来抢钱抢粮抢地盘了。\n现在只有你能救我，快帮帮我好不好？",
      "滑动手指，连接三个以上相同元素放开。发出子弹。",
      "",
      "英雄你太棒了！\n我们一定可以消灭这些fenrow的。\n不过也要注意一些事情。",
      "如果只选择两个元素，元素会被消除，不会发出子弹哦！",
      "",
      "英雄你太棒了！\n我们一定可以消灭这些fenrow的！\n接下来我们学习如何瞄准目标。",
      "我们要在目标所在的位置放开手指哦！不然子弹就打偏了。\n斜角也是可以被选择的哦！",
      "",
      "英雄你太棒了！",
      "选择元素越多，子弹威力越强！",
      "",
      "英雄你太棒了！\n我终于可以留在你身边了！",
  };
  return texts;
}

// Exercises are numbered from 1, and any other number gives an empty list. Each key is column,
// then row. The length of the list matters as well as its cells: doLoop takes it as the chain
// length that kills an enemy outright.
const std::vector<std::string>& TutorialViews::openCells(int exercise) {
  static const std::vector<std::string> cells[4] = {
      {"4,0", "4,1", "4,2"},
      {"4,0", "4,1"},
      {"4,1", "4,2", "3,3"},
      {"4,0", "4,1", "4,2", "5,1", "5,2", "5,3", "6,3"},
  };
  static const std::vector<std::string> none;
  return exercise >= 1 && exercise <= 4 ? cells[exercise - 1] : none;
}

const host::ClassInfo& TutorialViews::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.tutorial::TutorialViews",
                                    &BaseView::staticClassInfo());
  return info;
}

const host::ClassInfo& TutorialViews::classInfo() const { return staticClassInfo(); }

TutorialViews::TutorialViews() {
  components::sound::SoundManager::get()->stopAllSounds();
  components::sound::SoundManager::get()->playSound("music03", 1, 999, 0);
}

// Covers a view deleted without destroy; destroy sets mGrid to null, so the grid is not disposed
// of a second time here.
TutorialViews::~TutorialViews() {
  if (mGrid) mGrid->dispose();
}

// Starts the loading. callBack should be set before it ends, as assetsLoaded calls it once and
// skips it if it is empty.
void TutorialViews::init() {
  setAssetsScource(
      kTutorialViewsPackage, {kTutorialViewsPackage},
      host::Value(host::Array::of({host::Value(std::string("assets/extra/turorial_bg.jpg")),
                                   host::Value(std::string("assets/extra/001_front.png")),
                                   host::Value(std::string("assets/extra/Ui_Battle.png"))})));
}

// The callback runs even when the package is missing, so the caller is not left waiting; ready
// tests _sym before taking a symbol from it.
void TutorialViews::assetsLoaded() {
  if (_symAssetManager) _sym = _symAssetManager->getSym(kTutorialViewsPackage);
  if (_sym)
    _sym->setFps(24);
  else
    utils::Logger::error({"tutorial without its package", kTutorialViewsPackage});
  if (callBack) callBack.call({});
}

// With shared set, the texture comes from the game-wide store, otherwise from the pictures loaded
// with this view. A missing one is logged and returned as null, and the callers then leave that
// picture out.
host::Ref<Image> TutorialViews::picture(const std::string& name, bool shared) const {
  engine::utils::AssetManager* store =
      shared ? Assets::otherAssets()
             : (_symAssetManager ? _symAssetManager->otherAssets().get() : nullptr);
  host::Ref<engine::textures::Texture> texture = store ? store->getTexture(name) : nullptr;
  if (!texture) {
    utils::Logger::error({"tutorial picture missing", name});
    return nullptr;
  }
  return host::make<Image>(texture);
}

// Builds the scene from back to front: what is added later lies above what came before, so moving
// a block changes what covers what.
void TutorialViews::ready() {
  // A second call would double the scene, and a call after destroy would build on a view already
  // taken down.
  if (mBuilt || mDestroyed) return;
  mBuilt = true;
  manager::LoadingMgr::hide();
  const auto& user = manager::DataMgr::get().userData();

  if ((background = picture("turorial_bg", false))) addQuickChild(background);
  if ((sightImg = picture("ZhanDouMiaoZhunTiao", true))) {
    sightImg->setTouchable(false);
    sightImg->setVisible(false);
    addQuickChild(sightImg);
  }
  gameSkillLayer = host::make<game::GameSkillLayer>();
  addChild(gameSkillLayer);
  enemyLayer = host::make<Sprite>();
  addQuickChild(enemyLayer);

  // One fence per column, each set half its own width in from the column's left edge.
  if (host::Ref<data::vo::SkillVo> fenceRecord =
          user ? user->getSkillVoByType(rules::kFenceSkill) : nullptr) {
    for (int c = 0; c < WIDTH_NUM; ++c) {
      auto fence = host::make<common::FenceSprite>(fenceRecord);
      fence->setColumn(c);
      addQuickChild(fence);
      fence->setX(c * IMAGE_WIDTH + fence->width() * 0.5);
      fence->setY(Y_START_OFFSET);
      fences.push_back(fence);
    }
    // All fences come from one record, so the last stands for them all. doLoop uses this height to
    // find the line at which enemies attack.
    fenceHalfHight = fences.back()->height() * 0.5;
  } else {
    utils::Logger::error({"tutorial without the skill record of type", rules::kFenceSkill});
  }

  heroLayer = host::make<Sprite>();
  addQuickChild(heroLayer);
  // A missing record is kept as null, so positions in _heroData still follow the element types in
  // order.
  for (int32_t type = rules::kFirstElement; type <= rules::kLastElement; ++type)
    _heroData.push_back(user ? user->getSkillVoByType(type) : nullptr);
  // The grid needs all the element records. If one is missing, mGrid and mChain stay null and the
  // talk still works; later uses of either test for that.
  if (std::all_of(_heroData.begin(), _heroData.end(), [](const auto& r) { return r != nullptr; })) {
    game::HeroGrid::Settings settings;
    settings.rows = HEIGHT_NUM;
    settings.packSecondsPerRow = 0.2;
    settings.packStopsElement = false;
    settings.fixedRecord = 1;
    settings.dimsArrivals = false;
    // A 1 ms refill: one tick a frame, so the grid fills again almost at once.
    mGrid = host::make<game::HeroGrid>(heroLayer, _heroData, 1, settings);
    // Opens the cells of the current _tutorialStep, so the grid behind the first talk already
    // shows that exercise.
    createHeros();
    // A chain may start on any unblocked element; nothing is blacked out.
    mChain = host::make<game::ChainDrag>(
        mGrid, sightImg, game::ChainDrag::Settings{.startNeedsClick = false, .blackOut = false});
  } else {
    utils::Logger::error({"tutorial without the element records of types 8 to 11"});
  }

  enemyBulletLayer = host::make<Sprite>();
  addQuickChild(enemyBulletLayer);

  // No player skill and no pause in the lesson: the panel stands below the screen, untouchable.
  userSkillPanel = host::make<Sprite>();
  addChild(userSkillPanel);
  userSkillPanel->setY(EngConstant::StageHeight);
  userSkillPanel->setTouchable(false);

  // Both listeners are live from now on, but doLoop returns at once until an exercise sets
  // _isPlaying.
  addEventListener(engine::events::TouchEvent::TOUCH,
                   host::Function(this, &TutorialViews::onTouch));
  addEventListener(Event::ENTER_FRAME, host::Function(this, &TutorialViews::doLoop));

  if (host::Ref<Image> front = picture("001_front", false)) addQuickChild(front);
  if (host::Ref<Image> strip = picture("Ui_Battle", false)) {
    strip->setY(Y_START_OFFSET - strip->height() / 2);
    addQuickChild(strip);
  }

  // The enemy of exercise 1.
  addEnemy(4, 360);

  // Dims the scene during talk; setIsPlaying hides it for the exercises. It is added after the
  // grid and the enemy but before the role panel and the skip button, so those two stay bright.
  _quad = host::make<engine::display::Quad>(EngConstant::StageWidth, EngConstant::StageHeight,
                                            0x000000);
  _quad->setAlpha(0.5);
  addQuickChild(_quad);

  if (_sym && _sym->hasSprite("spr_tutorial_panel")) {
    _rolePanel = _sym->createSprite("spr_tutorial_panel");
    _rolePanel->setX((EngConstant::StageWidth - _rolePanel->width()) / 2);
    _rolePanel->setY(0);
    addQuickChild(_rolePanel);
    _roleTxt = host::Ref<engine::text::TextField>(
        dynamic_cast<engine::text::TextField*>(_rolePanel->getChildByName("_roleTxt").get()));
  }
  if (!_roleTxt) utils::Logger::error({"tutorial symbol missing", "spr_tutorial_panel"});

  if (_sym && _sym->hasButton("btn_skip")) {
    host::Ref<tovan::engine::sym::display::SymButton> skip = _sym->createButton("btn_skip");
    // onTouch recognises the button by this name on the touched target.
    skip->setName("_skipBtn");
    addChild(skip);
    skip->setX(20);
    skip->setY(20);
  } else {
    utils::Logger::error({"tutorial symbol missing", "btn_skip"});
  }

  // Fills in the text of the current step, then leaves play stopped, so that the next tap is taken
  // as a step of the talk.
  updateTalk();
  setIsPlaying(false);
}

void TutorialViews::createHeros() {
  if (!mGrid) return;
  mGrid->createHeros({});
  const std::vector<std::string>& open = openCells(_tutorialStep);
  for (int r = 0; r < HEIGHT_NUM; ++r)
    for (int c = 0; c < WIDTH_NUM; ++c) {
      // The key has the column first while at() takes the row first: "4,1" is the cell at(1, 4).
      // Cells that are not in the open list are blocked, which leaves exercise 1 with the lowest
      // three rows by index of column 4.
      const std::string key = std::to_string(c) + "," + std::to_string(r);
      if (std::find(open.begin(), open.end(), key) == open.end())
        mGrid->at(r, c)->setBlock(nullptr);
    }
}

// Rebuilds the grid for the exercise in _tutorialStep, so a caller that changes the exercise must
// set the number first.
void TutorialViews::resetGame() {
  if (!mGrid) return;
  // A chain still held belongs to the elements going away.
  if (mChain) mChain->clear();
  mGrid->clear();
  createHeros();
}

// Keeps three things in step: the flag that doLoop and onTouch test, the dimming quad, and the
// grid's refill, which would otherwise go on behind the talk.
void TutorialViews::setIsPlaying(bool value) {
  _isPlaying = value;
  if (_quad) _quad->setVisible(!value);
  if (!mGrid) return;
  if (value)
    mGrid->resumeRefill();
  else
    mGrid->pauseRefill();
}

void TutorialViews::clearHand() {
  if (!_handMc) return;
  _handMc->removeFromParent(true);
  _handMc = nullptr;
}

// Puts the current _talkStep into effect. An exercise step hides the role panel, shows the hand,
// starts play and rebuilds the grid; any other step stops play and takes the hand away. Callers
// raise _talkStep first, and those that leave an exercise also make the role panel visible again.
void TutorialViews::updateTalk() {
  if (mDestroyed) return;
  if (isExerciseStep(_talkStep)) {
    if (_rolePanel) _rolePanel->setVisible(false);
    // Step 9 adds no enemy: the exercise of step 6 ends on a two-element chain and not on a kill,
    // so its enemy is still standing in column 3. The x values follow 80 a column plus 40, which
    // makes 280 for column 3 and 440 for column 5.
    if (_talkStep == 6) addEnemy(3, 280);
    if (_talkStep == 12) addEnemy(5, 440);
    clearHand();
    static const char* const kHands[] = {"mc_hand1", "mc_hand2", "mc_hand3", "mc_hand4"};
    // Exercise 1 takes mc_hand1. The clamp keeps the index inside the array, so a number above 4
    // would take mc_hand4.
    const std::string hand = kHands[std::clamp(_tutorialStep, 1, 4) - 1];
    if (_sym && _sym->hasMovieClip(hand)) {
      _handMc = _sym->createMovieClip(hand);
      _handMc->setTouchable(false);
      _handMc->setX(343.95);
      _handMc->setY(_talkStep == 9 ? 652 : 569);
      addQuickChild(_handMc);
    } else {
      utils::Logger::error({"tutorial symbol missing", hand});
    }
    setIsPlaying(true);
    resetGame();
  } else {
    setIsPlaying(false);
    clearHand();
  }
  // The end of the lesson changes the scene, saves the done mark in a batch of its own and returns
  // before the text lookup below.
  if (_talkStep >= LAST_STEP) {
    manager::SceneMgr::get()->changeScene(manager::SceneMgr::SC_CHAPTER, true);
    manager::PlayerStore& store = manager::DataMgr::get().store();
    manager::PlayerStore::Batch batch(store, "finishTutorial");
    store.put(kDoneKey, host::Value(true));
    batch.commit();
    return;
  }
  if (_roleTxt) _roleTxt->setText(talkTexts()[_talkStep - 1]);
}

// Called by doLoop when no enemy is left. A lost result changes nothing, so the exercise simply
// goes on.
void TutorialViews::showResult(bool isWin) {
  if (!isWin) return;
  if (_rolePanel) _rolePanel->setVisible(true);
  ++_talkStep;
  updateTalk();
  setIsPlaying(false);
  // Raised last, which does no harm: the step after a won exercise is never itself an exercise, so
  // updateTalk has not read the number. It is in place by the time the next exercise builds its
  // grid.
  ++_tutorialStep;
}

// The order of the tests matters: the skip button works at any time, then a tap during talk moves
// on, and what remains goes to the chain.
void TutorialViews::onTouch(engine::events::TouchEvent* event) {
  host::Ref<engine::events::Touch> touch = event->getTouch(this, engine::events::TouchPhase::ENDED);
  if (touch && touch->target() && touch->target()->name() == "_skipBtn" &&
      dynamic_cast<Image*>(touch->target())) {
    manager::SceneMgr::get()->changeScene(manager::SceneMgr::SC_CHAPTER, true);
    return;
  }
  // The return is needed when the new step is an exercise: _isPlaying is then already true, and
  // the same release would go on to the chain code below.
  if (touch && !_isPlaying && _rolePanel && _rolePanel->visible()) {
    ++_talkStep;
    updateTalk();
    return;
  }
  if (!_isPlaying || !mChain) return;
  // Asks again without a phase, because the chain needs the start and the moves of the finger as
  // well as its release.
  host::Ref<engine::events::Touch> finger = event->getTouch(this);
  if (!finger) return;
  const std::string& phase = finger->phase();
  if (phase == engine::events::TouchPhase::BEGAN) {
    mChain->begin(finger->target());
  } else if (phase == engine::events::TouchPhase::MOVED) {
    mChain->move(finger->globalX(), finger->globalY());
  } else if (phase == engine::events::TouchPhase::ENDED) {
    // end gives no value when there is nothing to remove. In exercise 2 doDelete may have rebuilt
    // the whole grid before the packing is asked for.
    if (std::optional<game::ChainDrag::Removal> removal = mChain->end()) {
      doDelete(*removal);
      if (mGrid) mGrid->verticalPackBlock();
    }
  }
}

// Launches the chain's bullet, if it earns one, and ends exercise 2. bulletId rises only when a
// bullet was made, so the ids run without gaps.
void TutorialViews::doDelete(const game::ChainDrag::Removal& removal) {
  // The lesson shows none of the battle's chain movies.
  if (host::Ref<common::BulletImage> bullet = game::ChainDrag::fire(removal, bulletId)) {
    ++bulletId;
    addQuickChild(bullet);
    bullets.push_back(bullet);
  }
  // Exercise 2 teaches the two-element chain, so that chain ends it without a kill. The exercise
  // number is set before resetGame so that the grid opens the cells of exercise 3; _talkStep then
  // goes from 6 to 7, a talk step, and updateTalk stops play.
  if (removal.length == 2 && _tutorialStep == 2) {
    _tutorialStep = 3;
    resetGame();
    if (_rolePanel) _rolePanel->setVisible(true);
    ++_talkStep;
    updateTalk();
  }
}

// The column and x are passed separately and have to match, as column 4 does with 360: hits are
// decided by column, while x only places the picture.
void TutorialViews::addEnemy(int column, double x) {
  host::Ref<EnemyUnit> enemy = EnemyUnit::create(1);
  if (!enemy || !enemyLayer) return;
  enemyLayer->addChild(enemy);
  enemy->setLow(column);
  enemy->setX(x);
  enemy->setY(240);
  enemys.push_back(enemy);
}

// One frame of an exercise. Bullets move before the hit tests, so a hit is judged on this frame's
// positions.
void TutorialViews::doLoop(Event*) {
  if (!_isPlaying || !mGrid) return;
  gameSkillLayer->updataSkills();
  if (mChain) mChain->tick();

  game::ChainDrag::flyUp(bullets, BULLET_SPEED);

  // The lesson's enemies never move: they stand where they were put, walking in place.
  const double fenceLine = Y_START_OFFSET - fenceHalfHight;
  // Serves twice below: as the chain length that kills at once and as the divisor of a weaker hit.
  // Exercise 1 gives 3, exercise 4 gives 7.
  const double cells = static_cast<double>(openCells(_tutorialStep).size());
  // A copy, because dead enemies are erased from enemys inside the loop.
  const std::vector<host::Ref<EnemyUnit>> standing = enemys;
  for (const host::Ref<EnemyUnit>& enemy : standing) {
    enemy->setY(enemy->y());
    common::StumpSprite* stump = enemy->getStumped();
    // An enemy attacks while a stump with strength left holds it, or once it is within damageRange
    // of the fence line: with the line at 700 and a range of 50, from y 650 on.
    if ((stump && stump->hp() > 0) || enemy->y() >= fenceLine - enemy->baseData()->damageRange)
      enemy->setStatus(EnemyUnit::STATUS_ATTACK, false);
    else
      enemy->setStatus(EnemyUnit::STATUS_WALK, false);
    if (enemy->visible() && enemy->hp() > 0) {
      // The index moves on only past a miss. After a hit the erase brings the next bullet to the
      // same index, and raising i would skip it.
      for (size_t i = 0; i < bullets.size();) {
        const host::Ref<common::BulletImage> bullet = bullets[i];
        // A bullet hits in its own column once it is more than 30 above the enemy's y: for an
        // enemy at 240, when its own y is below 210.
        if (bullet->column() != enemy->column() || !(bullet->y() < enemy->y() - 30)) {
          ++i;
          continue;
        }
        // A long enough chain kills at once; a shorter one takes a share of the record's
        // strength, without the hit clip.
        if (bullet->getMultipleTimes() >= cells) {
          enemy->setHp(0);
        } else {
          host::Ref<host::PlainObject> attack = bullet->getAttackAtts();
          attack->set("skillId", host::Value(1));
          // With 3 open cells and a record of 90 hp, a hit that does not kill outright carries an
          // attk of 30.
          attack->set("attk", host::Value(enemy->baseData()->hp / cells));
          enemy->parseAttack(attack);
        }
        bullet->removeFromParent(true);
        bullets.erase(bullets.begin() + static_cast<std::ptrdiff_t>(i));
      }
      const int32_t kind = enemy->baseData()->type;
      // The buff goes to each enemy still listed, the giver included. The loop runs over a copy,
      // so a change to enemys during setBuff could not upset it.
      if (kind == 8 || kind == 6)
        for (const host::Ref<EnemyUnit>& other : std::vector(enemys)) other->setBuff(enemy.get());
    }
    // Tested after the bullets, so an enemy killed in this frame leaves the list in the same frame
    // and no longer holds up the win below.
    if (enemy->hp() <= 0) {
      enemy->setStatus(EnemyUnit::STATUS_DEAD, false);
      std::erase(enemys, enemy);
    }
  }
  // showResult stops play, and the next frames return at the top, so a cleared field is reported
  // once. The following exercise starts with an enemy added by updateTalk or left over from
  // before.
  if (enemys.empty() && _isPlaying) showResult(true);
}

// The flag is set first, which makes a second call harmless and turns later calls of ready and
// updateTalk into no-ops. The chain is cleared before the grid is disposed of, because it may
// still hold the grid's elements. Leaving the parent comes last, after the view has let go of its
// parts and listeners.
void TutorialViews::destroy() {
  if (mDestroyed) return;
  mDestroyed = true;
  clearHand();
  if (mChain) mChain->clear();
  mChain = nullptr;
  if (mGrid) mGrid->dispose();
  mGrid = nullptr;
  if (gameSkillLayer) gameSkillLayer->dispose();
  for (const auto& enemy : enemys) enemy->dispose();
  enemys.clear();
  bullets.clear();
  removeEventListeners(engine::events::TouchEvent::TOUCH);
  removeEventListeners(Event::ENTER_FRAME);
  removeEventListeners("attack");
  removeFromParent(true);
}

}  // namespace com::quillmoth::ui::tutorial
