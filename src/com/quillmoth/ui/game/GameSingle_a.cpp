/*
 * Puts one battle level on the stage and carries it from its introduction to its teardown. The
 * constructor checks the level's data, builds the layers and the grid, then hands over to a run of
 * callbacks: the talk, the new monster, startShow, and two library loads that count libraryCount
 * down until touches are taken. From then on a touch goes through onTouch to the ChainDrag, and
 * doDelete turns a finished chain into a bullet and movies before the grid is packed. _isPlaying
 * gates touches and the refill, while mDestroyed stops callbacks that come late. When the check
 * fails, the grid and the layers stay null and ready() leaves the scene.
 */
#include "com/quillmoth/ui/game/GameSingle_a.h"

#include <cmath>
#include <limits>
#include <string>

#include "Assets.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/components/utils/ShakeUtils.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/NewMosterCollection.h"
#include "com/quillmoth/data/NpcTalkCollection.h"
#include "com/quillmoth/data/vo/NewMonsterVo.h"
#include "com/quillmoth/data/vo/NpcTalkVo.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/LoadingMgr.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/BaseLoaderCache.h"
#include "com/quillmoth/ui/common/BulletImage.h"
#include "com/quillmoth/ui/common/BulletSprite.h"
#include "com/quillmoth/ui/common/EnemyUnit.h"
#include "com/quillmoth/ui/common/FenceSprite.h"
#include "com/quillmoth/ui/common/UnitMc.h"
#include "com/quillmoth/ui/event/AttackEvent.h"
#include "com/quillmoth/ui/game/BattlePanels.h"
#include "com/quillmoth/ui/game/HeroGrid.h"
#include "com/quillmoth/ui/game/userSkill/UserSkillMgr.h"
#include "com/quillmoth/userData/BlockData.h"
#include "com/quillmoth/userData/ChapterData.h"
#include "com/quillmoth/userData/EnemyFormationData.h"
#include "com/quillmoth/userData/UserData.h"
#include "com/quillmoth/utils/Logger.h"
#include "com/tweenkit/BasicTween.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/Image.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/text/TextField.h"
#include "engine/utils/AssetManager.h"
#include "extend/particlesystem/ConfigParticleSystem.h"
#include "host/core/ClassInfo.h"
#include "host/core/Math.h"
#include "host/core/PlainObject.h"
#include "host/utils/TimerFunctions.h"
#include "reel/display/Library.h"
#include "reel/display/LibraryLoader.h"
#include "reel/display/Movie.h"
#include "reel/executor/Future.h"
#include "rules/GameRules.h"
#include "signals/Connection.h"
#include "signals/SignalView.h"
#include "tovan/engine/EngConstant.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymButton.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::game {

namespace {

using engine::display::DisplayObject;
using engine::display::Image;
using engine::display::Sprite;
using engine::events::Event;
using tovan::engine::EngConstant;

// The chain-effect movies of the "fontEffect" library, by index.
constexpr const char* kEffectMovies[] = {"okMc",
                                         "goodMc",
                                         "coolMc",
                                         "peMc",
                                         "mc_guanghuan",
                                         "mc_shandian_caise",
                                         "mc_shandian_purple",
                                         "mc_shandian_red",
                                         "mc_shandian_green",
                                         "mc_shandian_white"};

// The start movie's sparkles: places (before the (−100, −250) shift) and delays.
constexpr double kSparkleX[] = {480, 10, 150};
constexpr double kSparkleY[] = {410, 423, 262};
// Lengths of the first tween of each sparkle. That tween runs from alpha 0 to alpha 0, so it shows
// nothing and works as a delay; see flicker.
constexpr double kSparkleDelay[] = {0.8, 0.6, 1};

// The store is used unchecked, so callers must pass one that exists.
host::Ref<Image> imageOf(engine::utils::AssetManager* store, const std::string& name) {
  return host::make<Image>(store->getTexture(name));
}

// Null while the shared symbols are not loaded, so callers test the result before using it.
host::Ref<tovan::engine::sym::Sym> compoentsSym() {
  return Assets::symAssets ? Assets::symAssets->getSym("compoents") : nullptr;
}

}  // namespace

const host::ClassInfo& GameSingle_a::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.game::GameSingle_a",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& GameSingle_a::classInfo() const { return staticClassInfo(); }

GameSingle_a::GameSingle_a() {
  // Not a number until build() has measured a real fence, so it cannot be mistaken for a height.
  fenceHalfHight = std::numeric_limits<double>::quiet_NaN();
  libraryCount = 2;
  // Stopping comes first; in the other order the battle's own music would be silenced too.
  components::sound::SoundManager::get()->stopAllSounds();
  components::sound::SoundManager::get()->playSound("music03", 1, 999, 0);
  _battleAssets = BaseLoaderCache::getLoader("battle", false);
  currNodeId = manager::DataMgr::get().currSelectedNode;
  // Registered before the check, so the loading screen is hidden even when nothing gets built.
  addEventListener(Event::ADDED_TO_STAGE, host::Function(this, &GameSingle_a::onAddedToStage));
  if (!checkNeeds()) return;
  build();
  mBuilt = true;

  // The introduction, decided once: the frontier level shows its talk, then its new monster.
  manager::DataMgr& data = manager::DataMgr::get();
  // On any level but the frontier one, play starts at once, without talk or monster panel.
  if (data.chapterData && currNodeId == data.chapterData->hotChapterNodeId) {
    std::vector<host::Ref<data::vo::NpcTalkVo>> lines;
    if (const auto& talks = data::BaseConfig::get().npcTalkCollection)
      lines = talks->getNpcItemListByLevel(currNodeId);
    if (!lines.empty())
      BattlePanels::get().showTalk(*this, lines,
                                   host::Function(this, &GameSingle_a::showNewMonster));
    else
      showNewMonster();
  } else {
    startShow();
  }
}

// mGrid is still set after destroy(), so its dispose() can be called a second time here and has to
// tolerate that.
GameSingle_a::~GameSingle_a() {
  if (mGrid) mGrid->dispose();
}

// Goes through every need instead of stopping at the first gap, so one run logs all that is
// missing. build() relies on a true result: it uses the skill records, the fence record included,
// and _battleAssets without testing them.
bool GameSingle_a::checkNeeds() {
  manager::DataMgr& data = manager::DataMgr::get();
  bool ok = true;
  const auto& user = data.userData();
  // Without user data each type in the range is logged as missing.
  for (int32_t type = rules::kRechargeSkill; type <= rules::kLastElement; ++type) {
    if (!user || !user->getSkillVoByType(type)) {
      utils::Logger::error({"battle without the skill record of type", type});
      ok = false;
    }
  }
  // The waves' layout must exist; a level without blocks has no "block_" file.
  const std::string waves = "mission" + std::to_string(currNodeId) + "_1";
  // The name ends in the first wave: node 12 needs "mission12_1". Only that wave is looked up
  // here.
  if (!data.currEnemyFormation || !Assets::otherAssets()->getXml(waves)) {
    utils::Logger::error({"battle without its layout", waves});
    ok = false;
  }
  if (!_battleAssets) {
    utils::Logger::error({"battle without its package", "battle"});
    ok = false;
  }
  return ok;
}

// The order of the addChild calls is the drawing order, later children lying in front, so moving a
// block changes what covers what. Runs once, from the constructor, after checkNeeds() has returned
// true.
void GameSingle_a::build() {
  manager::DataMgr& data = manager::DataMgr::get();
  const auto& user = data.userData();
  engine::utils::AssetManager* battleStore = _battleAssets->otherAssets().get();
  engine::utils::AssetManager* shared = Assets::otherAssets();

  // The division is done in double and rounded up, so the last level of a chapter divides evenly
  // and stays in it, while the next level goes over to the following chapter. Integer division
  // would lose the fraction before ceil sees it.
  const int chapter = static_cast<int>(
      std::ceil(data.currSelectedNode / static_cast<double>(rules::kLevelsPerChapter)));
  // The "00" is a fixed prefix and not padding: chapter 3 gives "003_Bg". The front picture below
  // is named the same way.
  background = imageOf(battleStore, "00" + std::to_string(chapter) + "_Bg");
  addChild(background);

  skillSelectImg = imageOf(shared, "Sp_KuangTiXuanZhong");

  sightImg = imageOf(shared, "ZhanDouMiaoZhunTiao");
  // The sight must not become the target of a touch, since onTouch passes the target to the chain
  // as the element that was hit.
  sightImg->setTouchable(false);
  sightImg->setVisible(false);
  addChild(sightImg);

  gameSkillLayer = host::make<GameSkillLayer>();
  addChild(gameSkillLayer);
  enemyLayer = host::make<Sprite>();
  addChild(enemyLayer);
  // Takes a plain pointer to the enemy layer, so the layer has to be created first.
  userSkillMgr = host::make<userSkill::UserSkillMgr>(enemyLayer.get());

  const host::Ref<data::vo::SkillVo> fenceRecord = user->getSkillVoByType(rules::kFenceSkill);
  for (int c = 0; c < WIDTH_NUM; ++c) {
    auto fence = host::make<common::FenceSprite>(fenceRecord);
    fence->setColumn(c);
    addChild(fence);
    // Half the fence's width is added to the column's left edge: column 2 starts at 160, so a
    // fence 80 wide gets x 200.
    fence->setX(c * IMAGE_WIDTH + fence->width() * 0.5);
    fence->setY(Y_START_OFFSET);
    fences.push_back(fence);
  }
  // The fences share one record, so the last one's height stands for all of them.
  fenceHalfHight = fences.back()->height() * 0.5;

  host::Ref<Image> strip = imageOf(battleStore, "Ui_Battle");
  addChild(strip);
  // Centres the strip on the fence line: a strip 40 high gets y 532, and its middle lies at 552.
  strip->setY(Y_START_OFFSET - strip->height() * 0.5);

  heroLayer = host::make<Sprite>();
  addChild(heroLayer);

  // A level without blocks leaves _blockData empty, and the grid is then created from an empty
  // list. The list is kept because resetGame() builds from it again.
  if (data.blockFormation) _blockData = data.blockFormation->blocks();
  for (int32_t type = rules::kFirstElement; type <= rules::kLastElement; ++type)
    _heroData.push_back(user->getSkillVoByType(type));
  // _heroData has to be filled before this, in rising order of type, because the grid is handed
  // the list here.
  mGrid = host::make<HeroGrid>(heroLayer, _heroData,
                               user->getSkillVoByType(rules::kRechargeSkill)->value);
  mGrid->createHeros(_blockData);
  // Needs both the grid and the sight, so it comes after them.
  mChain = host::make<ChainDrag>(mGrid, sightImg);

  // Added after the hero layer, so missiles are drawn over the elements of the grid.
  enemyBulletLayer = host::make<Sprite>();
  addChild(enemyBulletLayer);

  userSkillPanel = host::make<userSkill::UserSkillPanel>();
  addChild(userSkillPanel);

  bigEffectSYM = _battleAssets->getSym("effect");
  // The package may have no "effect" symbol; the battle is built without it.
  if (bigEffectSYM) bigEffectSYM->setFps(8);

  addEventListener(Event::ENTER_FRAME, host::Function(this, &GameSingle_a::doLoop));
  addEventListener(event::AttackEvent::ATTACK, host::Function(this, &GameSingle_a::onAttack));
  addEventListener(event::AttackEvent::ATTACK_FU, host::Function(this, &GameSingle_a::onFuAttack));

  addChild(imageOf(battleStore, "00" + std::to_string(chapter) + "_front"));

  // The label is optional: without the symbols or this sprite the level has no label and the rest
  // is built as usual.
  if (auto sym = compoentsSym(); sym && sym->hasSprite("spr_ShuZhiKuang_GuanKa")) {
    host::Ref<tovan::engine::sym::display::SymSprite> label =
        sym->createSprite("spr_ShuZhiKuang_GuanKa");
    // The cast gives null when the child is missing or is not a text field; the label is then
    // shown with the text it came with.
    if (auto* text =
            dynamic_cast<engine::text::TextField*>(label->getChildByName("_missionTxt").get()))
      text->setText("第" + std::to_string(data.currSelectedNode) + "关");
    addChild(label);
    mLevelLabel = label;
  }

  if (Assets::symAssets) mPauseButton = Assets::symAssets->createButton("btn_game_pause");
  if (mPauseButton) {
    addChild(mPauseButton);
    mPauseButton->setX(rules::kStageWidth - mPauseButton->width() - 10);
    mPauseButton->setY(10);
  }

  // Holds play and the refill back through the introduction; startShow() releases them.
  setIsPlaying(false);
}

void GameSingle_a::init() {
  if (callBack) callBack.call({});
}

// After a successful build there is nothing to do here. Otherwise the timeout of 0 puts the scene
// change off until the current call has returned.
void GameSingle_a::ready() {
  if (mBuilt) return;
  // Nothing to play: back to where the player came from, once the scene manager has put this
  // scene in place (it replaces it then).
  host::Weak<GameSingle_a> self(this);
  host::utils::setTimeout(host::Function([self]() {
                            auto scene = self.lock();
                            // A scene can still be referenced after destroy(), so a successful
                            // lock alone does not prove that it is in use.
                            if (!scene || scene->mDestroyed) return;
                            std::string previous = manager::SceneMgr::get()->prevScene();
                            // Going back to the game scene would only start the same level again,
                            // so that case and an empty name both lead to the chapter scene.
                            if (previous.empty() || previous == manager::SceneMgr::SC_GAME)
                              previous = manager::SceneMgr::SC_CHAPTER;
                            manager::SceneMgr::get()->changeScene(previous, true);
                          }),
                          0);
}

void GameSingle_a::onAddedToStage(Event*) {
  // The work is done once; being added to the stage again does not repeat it.
  removeEventListener(Event::ADDED_TO_STAGE, host::Function(this, &GameSingle_a::onAddedToStage));
  // The panel starts just below the visible stage. It is null when the build was skipped.
  if (userSkillPanel) userSkillPanel->setY(EngConstant::StageHeight);
  manager::LoadingMgr::hide();
}

void GameSingle_a::showNewMonster() {
  host::Ref<data::vo::NewMonsterVo> record;
  if (const auto& monsters = data::BaseConfig::get().newMonsterCollection)
    record = monsters->getItemById(currNodeId);
  if (record)
    BattlePanels::get().showNewMonster(record, host::Function(this, &GameSingle_a::startShow));
  else
    startShow();
}

void GameSingle_a::startShow() {
  // The talk and monster panels call this when they close, which can be after the scene was
  // destroyed.
  if (mDestroyed) return;
  // Play starts before the libraries are in, so the battle loop can already run while touches are
  // still ignored.
  setIsPlaying(true);
  loadLibrary("battle", false);
  loadLibrary("fontEffect", true);
}

// Loads one timeline library from the battle package and passes it to onLibraryLoaded2 when
// effects is true, otherwise to onLibraryLoaded. A missing or failed library is also counted by
// libraryDone(), because touches would otherwise never be turned on.
void GameSingle_a::loadLibrary(const char* name, bool effects) {
  host::Ref<host::utils::ByteArray> bytes = _battleAssets->otherAssets()->getByteArray(name);
  if (!bytes) {
    utils::Logger::error({"timeline library missing", name});
    libraryDone();
    return;
  }
  host::Ref<reel::executor::Future> loading =
      reel::display::LibraryLoader::currentLoadBytes(bytes, nullptr, -1);
  // Keeps the future referenced while its load is running.
  mLoads.push_back(loading);
  // The closures hold the scene weakly, so a slow load does not keep a finished battle alive.
  host::Weak<GameSingle_a> self(this);
  loading->succeeded()->connect(host::Function([self, effects](const host::Value& result) {
    host::Ref<reel::display::Library> library = result.as<reel::display::Library>();
    if (!library) return;
    host::Ref<GameSingle_a> scene = self.lock();
    if (!scene || scene->mDestroyed) {
      library->dispose();  // the battle is over: nothing shows it
      return;
    }
    if (effects)
      scene->onLibraryLoaded2(library);
    else
      scene->onLibraryLoaded(library);
  }));
  // A copy for the closure, which may run long after this call has returned.
  const std::string libraryName = name;
  loading->failed()->connect(host::Function([self, libraryName](const host::Value& error) {
    // The battle goes on without this library's movies.
    utils::Logger::error({"timeline library failed", libraryName, error});
    host::Ref<GameSingle_a> scene = self.lock();
    if (scene && !scene->mDestroyed) scene->libraryDone();
  }));
}

void GameSingle_a::onLibraryLoaded(const host::Ref<reel::display::Library>& library) {
  mStartLibrary = library;
  mStartMc = library->createMovie("startMc");
  if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->add(mStartMc);
  mStartMc->setX((EngConstant::StageWidth - mStartMc->width()) * 0.5);
  // Centred, then moved up by 300: a movie 400 high on a stage 1000 high gets y 0.
  mStartMc->setY((EngConstant::StageHeight - mStartMc->height()) * 0.5 - 300);
  addChild(mStartMc);
  mStartMc->addEventListener(Event::COMPLETE, host::Function(this, &GameSingle_a::startMcComplete));
  engine::utils::AssetManager* shared = Assets::otherAssets();
  for (int i = 0; i < 3; ++i) {
    // Each sparkle takes one of the two pictures with about even odds.
    host::Ref<Image> sparkle = imageOf(shared, host::Math::random() <= 0.5 ? "s002" : "s001");
    sparkle->setTouchable(false);
    sparkle->setX(kSparkleX[i] - 100);
    sparkle->setY(kSparkleY[i] - 250);
    // Starts invisible, so nothing shows during the delay tween.
    sparkle->setAlpha(0);
    mStartMc->addChild(sparkle);
    mSparkles.push_back(sparkle);
    flicker(sparkle, 0, true, kSparkleDelay[i]);
  }
  libraryDone();
}

// Reached from the movie's COMPLETE event and from destroy(). The null test makes a second call do
// nothing, whichever of the two comes first.
void GameSingle_a::startMcComplete() {
  if (!mStartMc) return;
  mStartMc->stop();
  mStartMc->removeEventListener(Event::COMPLETE,
                                host::Function(this, &GameSingle_a::startMcComplete));
  // The tweens have to end before the movie is disposed, as the sparkles are its children and
  // would otherwise still be animated.
  for (const auto& sparkle : mSparkles)
    com::tweenkit::BasicTween::killTweensOf(host::Value(sparkle));
  mSparkles.clear();
  if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->remove(mStartMc);
  mStartMc->removeFromParent(true);
  mStartMc = nullptr;
  // Disposed after its movie has left the juggler and the stage.
  if (mStartLibrary) mStartLibrary->dispose();
  mStartLibrary = nullptr;
}

// One flash per sparkle, in three calls. The first (0, isFirst) tweens to 0 for the given time as
// a delay, then calls with 1 - 0 = 1; that fades in over 0.5 and calls with 1 - 1 = 0; the last
// fades out in the else branch, which sets no onComplete, so the sequence ends.
void GameSingle_a::flicker(const host::Ref<Image>& img, double alp, bool isFirst, double time) {
  auto vars = host::make<host::PlainObject>();
  if (alp != 0 || isFirst) {
    vars->set("alpha", alp);
    host::Weak<GameSingle_a> self(this);
    host::Weak<Image> weakImg(img);
    vars->set("onComplete", host::Function([self, weakImg, alp]() {
                auto scene = self.lock();
                auto image = weakImg.lock();
                if (scene && image) scene->flicker(image, 1 - alp);
              }));
    com::tweenkit::BasicTween::to(host::Value(img), isFirst ? time : 0.5, vars);
  } else {
    vars->set("alpha", 0);
    com::tweenkit::BasicTween::to(host::Value(img), 0.5, vars);
  }
}

void GameSingle_a::onLibraryLoaded2(const host::Ref<reel::display::Library>& library) {
  mEffectLibrary = library;
  // doDelete picks movies by their index in kEffectMovies, so the list is filled from empty and in
  // that order.
  fontEffectVec.clear();
  for (const char* name : kEffectMovies) fontEffectVec.push_back(library->createMovie(name));
  libraryDone();
  host::Weak<GameSingle_a> self(this);
  // Kept in a member because the same function has to be handed to removeEventListener later.
  mRemovedFromStage = host::Function([self]() {
    if (auto scene = self.lock()) scene->disposeLibraries();
  });
  addEventListener(Event::REMOVED_FROM_STAGE, mRemovedFromStage);
}

void GameSingle_a::libraryDone() {
  // Starts at 2, one for each loadLibrary call of startShow(). Testing for exactly 0 adds the
  // touch listener once, when the second load has ended, whether well or badly.
  if (--libraryCount != 0) return;
  addEventListener(engine::events::TouchEvent::TOUCH, host::Function(this, &GameSingle_a::onTouch));
  mTouching = true;
}

// Can run twice in one teardown, from the stage event and again from destroy(). Everything it
// releases is emptied or nulled, so the second run finds nothing to do.
void GameSingle_a::disposeLibraries() {
  if (mRemovedFromStage) removeEventListener(Event::REMOVED_FROM_STAGE, mRemovedFromStage);
  mRemovedFromStage = host::Function();
  for (const auto& movie : fontEffectVec) {
    // Movies leave the juggler and the stage before their library is disposed, so none is advanced
    // without it.
    if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->remove(movie);
    movie->removeFromParent(true);
  }
  fontEffectVec.clear();
  if (mEffectLibrary) mEffectLibrary->dispose();
  mEffectLibrary = nullptr;
}

void GameSingle_a::setIsPlaying(bool value) {
  // Stored even without a grid, as in a scene that was not built.
  _isPlaying = value;
  if (!mGrid) return;
  if (value)
    mGrid->resumeRefill();
  else
    mGrid->pauseRefill();
}

void GameSingle_a::onTouch(engine::events::TouchEvent* event) {
  if (!_isPlaying || !mGrid || !mChain) return;
  host::Ref<engine::events::Touch> touch = event->getTouch(this);
  if (!touch) return;
  const std::string& phase = touch->phase();
  if (phase == engine::events::TouchPhase::BEGAN) {
    mChain->begin(touch->target());
  } else if (phase == engine::events::TouchPhase::MOVED) {
    mChain->move(touch->globalX(), touch->globalY());
  } else if (phase == engine::events::TouchPhase::ENDED) {
    // The skills and buttons see the end of the touch first. _isPlaying is not tested again after
    // it, so the chain is still ended if this call pauses the game.
    touchElements(touch.get());
    // An end without a removal leaves the grid as it is. With one, the shot is fired first and the
    // columns are packed afterwards.
    if (std::optional<ChainDrag::Removal> removal = mChain->end()) {
      doDelete(*removal);
      verticalPackBlock();
    }
  }
}

const std::vector<ChainDrag::Entry>& GameSingle_a::chain() const {
  // Gives the returned reference something lasting to point to when there is no chain object.
  static const std::vector<ChainDrag::Entry> none;
  return mChain ? mChain->chain() : none;
}

const host::geom::Point& GameSingle_a::shootPoint() const {
  static const host::geom::Point none;
  return mChain ? mChain->shootPoint() : none;
}

bool GameSingle_a::listToDelete(int tx, int ty, int32_t heroId) const {
  return mChain && mChain->listToDelete(tx, ty, heroId);
}

// The removal must have a length of at least 3 once a bullet is fired, because the word movie's
// index is the length minus 3.
void GameSingle_a::doDelete(const ChainDrag::Removal& removal) {
  host::Ref<common::BulletImage> bullet = ChainDrag::fire(removal, static_cast<uint32_t>(bulletId));
  // No bullet means no shot: the id is not used up, and movies still showing are left alone.
  if (!bullet) return;
  ++bulletId;
  addChild(bullet);
  bullets.push_back(bullet);
  const int n = removal.length;
  // The shoot point holds the column in x and the row in y, the reverse of the [row, column, skill
  // id] order of the chain's entries.
  const int column = static_cast<int>(removal.shootPoint.x);
  const int row = static_cast<int>(removal.shootPoint.y);

  // Movies of the previous chain may still be playing, and the new chain may need the same ones,
  // so they are rewound and taken off first. A movie that has already completed is still held here
  // and is simply reset again.
  for (host::Ref<reel::display::Movie>* shown : {&fontMovie, &circleMovie, &lightMovie}) {
    if (*shown) resetMc(*shown);
    *shown = nullptr;
  }
  // Without the effect library the chain fires without its movies.
  if (fontEffectVec.size() < std::size(kEffectMovies)) return;
  // Lengths 3, 4 and 5 give entries 0, 1 and 2; 6 and longer all give entry 3, "peMc".
  fontMovie = fontEffectVec[std::min(n, 6) - 3];
  showMc(fontMovie, host::geom::Point(320, 508));
  circleMovie = fontEffectVec[4];
  // Half a cell is added in both directions, 592 being 552 + 40: column 2, row 1 gives (200, 672).
  showMc(circleMovie, host::geom::Point(column * IMAGE_WIDTH + 40, row * IMAGE_WIDTH + 592));
  // Element kinds map to the lightning entries by subtracting 2, so kind 11 gives entry 9, the
  // last one. A kind outside the range falls back to entry 5, which keeps the index inside the
  // list.
  const size_t kindLightning =
      removal.kind >= rules::kFirstElement && removal.kind <= rules::kLastElement ? removal.kind - 2
                                                                                  : 5;
  // A chain of 6 or more shows entry 5 whatever its kind.
  lightMovie = fontEffectVec[n < 6 ? kindLightning : 5];
  showMc(lightMovie, host::geom::Point(column * IMAGE_WIDTH, Y_START_OFFSET));
}

// Counterpart of resetMc(): the stage, the juggler and the listener that are added here are all
// taken away there, so a movie can be shown many times without gathering listeners.
void GameSingle_a::showMc(const host::Ref<reel::display::Movie>& mc,
                          const host::geom::Point& point) {
  mc->setX(point.x);
  mc->setY(point.y);
  addChild(mc);
  mc->setTouchable(false);
  if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->add(mc);
  mc->play();
  mc->addEventListener(Event::COMPLETE, host::Function(this, &GameSingle_a::shandianComplete));
}

void GameSingle_a::shandianComplete(Event* event) {
  host::Ref<reel::display::Movie> mc(dynamic_cast<reel::display::Movie*>(event->target()));
  if (mc) resetMc(mc);
}

void GameSingle_a::resetMc(const host::Ref<reel::display::Movie>& mc) {
  mc->removeEventListener(Event::COMPLETE, host::Function(this, &GameSingle_a::shandianComplete));
  mc->stop();
  // Back to the first frame, so the next chain plays the movie from its start.
  mc->goTo(host::Value(0));
  // Removed and disposed; a disposed movie keeps its displays and is shown again by a later
  // chain.
  mc->removeFromParent(true);
  if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->remove(mc);
}

// Only the grid is rebuilt, from the level's block list; bullets, enemies and fences stay as they
// are.
void GameSingle_a::resetGame() {
  if (!mGrid) return;
  mGrid->clear();
  mGrid->createHeros(_blockData);
}

void GameSingle_a::verticalPackBlock() {
  if (mGrid) mGrid->verticalPackBlock();
}

// This and the other grid calls give an empty result when the scene was not built.
std::optional<host::geom::Point> GameSingle_a::searchBlock(const common::UnitMc* fruitMc) const {
  return mGrid ? mGrid->searchBlock(fruitMc) : std::nullopt;
}

common::UnitMc* GameSingle_a::searchBlockBonds(double tx, double ty) const {
  return mGrid ? mGrid->searchBlockBonds(tx, ty) : nullptr;
}

void GameSingle_a::destroy() {
  if (mDestroyed) return;
  // Set before anything is released, so a nested call returns at once and late callbacks see that
  // the scene is finished.
  mDestroyed = true;
  callBack = host::Function();
  skillSelectImg = nullptr;
  sightImg = nullptr;
  fences.clear();
  // Nothing of the battle goes on running: glows, skill clips, particles, the meteor shower,
  // enemy clips and a shake of the screen (which ends with the screen in place).
  if (gameSkillLayer) gameSkillLayer->dispose();
  if (userSkillMgr) userSkillMgr->dispose();
  if (userSkillPanel) userSkillPanel->dispose();
  for (auto* particles : {mRepairParticles.get(), mChargeParticles.get()})
    if (particles) {
      // Out of the juggler first, so that no disposed particle system is advanced.
      if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->remove(particles);
      particles->dispose();
    }
  mRepairParticles = mChargeParticles = nullptr;
  for (const auto& clip : mBigEffects) clip->dispose();
  mBigEffects.clear();
  // Enemies are disposed one by one, since clearing the list only drops the scene's references.
  for (const auto& enemy : enemys) enemy->dispose();
  enemys.clear();
  components::utils::ShakeUtils::stop();
  _skillMc = nullptr;
  _skillArea = nullptr;
  bullets.clear();
  if (mChain) mChain->clear();
  enemyBullets.clear();
  fuBullets.clear();
  lockedHeros.clear();
  removeEventListeners(event::AttackEvent::ATTACK);
  fontMovie = circleMovie = lightMovie = nullptr;
  _heroData.clear();
  _blockData.clear();
  if (mGrid) mGrid->dispose();
  removeEventListeners(engine::events::TouchEvent::TOUCH);
  removeEventListeners(Event::ENTER_FRAME);
  mTouching = false;
  // The start movie and its library go even when the movie never ended.
  startMcComplete();
  // startMcComplete() returns early when there is no start movie, so a library left without one is
  // released here.
  if (mStartLibrary) mStartLibrary->dispose();
  mStartLibrary = nullptr;
  // Leaving the stage disposes the effect library; a scene never shown does it here.
  removeFromParent(true);
  disposeLibraries();
}

}  // namespace com::quillmoth::ui::game
