// The battle scene through the real game on the headless driver, fixed seed: set-up and display
// order, the introduction, the start movie with its sparkles, touches only once both timeline
// libraries are in, the pause, and destroy leaving nothing running; a golden image of the opening.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Assets.h"
#include "com/quillmoth/common/Vars.h"
#include "com/quillmoth/data/vo/NewMonsterVo.h"
#include "com/quillmoth/data/vo/NpcTalkVo.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/BaseLoaderCache.h"
#include "com/quillmoth/ui/common/FenceSprite.h"
#include "com/quillmoth/ui/common/UnitMc.h"
#include "com/quillmoth/ui/game/BattleAssetLoader.h"
#include "com/quillmoth/ui/game/BattlePanels.h"
#include "com/quillmoth/ui/game/GameSingle_a.h"
#include "com/quillmoth/ui/game/HeroGrid.h"
#include "com/quillmoth/userData/ChapterData.h"
#include "com/quillmoth/userData/UserData.h"
#include "com/tweenkit/BasicTween.h"
#include "com/tweenkit/core/SimpleTimeline.h"
#include "com/tweenkit/core/TweenCore.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/Image.h"
#include "engine/display/Stage.h"
#include "engine/text/TextField.h"
#include "engine/utils/AssetManager.h"
#include "host/core/Math.h"
#include "host/core/Trace.h"
#include "host/display/BitmapData.h"
#include "host/runtime/RunLoop.h"
#include "reel/display/Movie.h"
#include "support/ChapterScreen.h"
#include "support/Golden.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/util/LSOManager.h"

namespace {

using com::quillmoth::manager::DataMgr;
using com::quillmoth::manager::NetManager;
using com::quillmoth::manager::SceneMgr;
using com::quillmoth::ui::game::BattlePanels;
using com::quillmoth::ui::game::GameSingle_a;
using engine::display::DisplayObject;
using host::Ref;

// Records what the scene opens and holds the callbacks, which the test then calls as the
// panels would on their taps.
class RecordingPanels : public BattlePanels {
 public:
  // Only the number of lines is recorded, so two lines give "talk 2". The callback is stored and
  // not called, which keeps the scene in its introduction until close().
  void showTalk(engine::display::Sprite&,
                const std::vector<Ref<com::quillmoth::data::vo::NpcTalkVo>>& lines,
                const host::Function& done) override {
    shown.push_back("talk " + std::to_string(lines.size()));
    pending = done;
  }
  // Shares the pending slot with showTalk, so one panel must be closed before the next opens or
  // the first callback is overwritten.
  void showNewMonster(const Ref<com::quillmoth::data::vo::NewMonsterVo>&,
                      const host::Function& done) override {
    shown.push_back("new monster");
    pending = done;
  }
  // The resume callback has its own slot: close() never touches it, and the test calls it directly
  // with an argument.
  void showPause(const host::Function& resume) override {
    shown.push_back("pause");
    resumeWith = resume;
  }
  // The panel on top closes.
  void close() {
    // The slot is emptied before the call, because the callback may open the next panel at once
    // and store a new one. Clearing it afterwards would lose that one.
    host::Function done = std::exchange(pending, host::Function());
    // Fails when nothing is open, for instance on a second close() with no new panel between. The
    // assertion leaves only this function, so the caller carries on.
    ASSERT_TRUE(done);
    done.call({});
  }
  std::vector<std::string> shown;
  host::Function pending;
  host::Function resumeWith;
};

// Counts the direct children of the root timeline by walking its linked list; a nested timeline
// counts as one. The figure is useful as a comparison between two moments, since other screens may
// run tweens of their own.
int liveTweens() {
  int n = 0;
  for (auto* t = com::tweenkit::BasicTween::rootTimeline()->_firstChild.get(); t;
       t = t->nextNode.get())
    ++n;
  return n;
}

// Installs a panel recorder before the game starts and keeps the scene under test. Some tests call
// TearDown and SetUp themselves to play several battles in turn, so both must leave the fixture
// ready for another round.
class BattleSceneTest : public testsupport::ChapterScreenTest {
 protected:
  void SetUp() override {
    ChapterScreenTest::SetUp();
    // Enemies walk in from above the screen; the start banner slides in and out.
    layout.outside = {"EnemyUnit", "startMc"};
    // A new recorder each time, so the list of shown panels starts empty for every battle.
    panels = std::make_shared<RecordingPanels>();
    BattlePanels::set(panels);
  }
  void TearDown() override {
    // A timeline library still loading when the run stops is the loader's to release: the
    // battles here end once their loads are over.
    if (scene && scene->built() && !scene->listensToTouches())
      runUntil([this] { return scene->listensToTouches(); }, 300);
    BattlePanels::set(nullptr);
    panels = nullptr;
    ChapterScreenTest::TearDown();
  }

  // Logs in through the splash with the map built (no daily panel over it) and the frontier at
  // `frontier`.
  void toMap(int frontier) {
    openMap();
    // An ASSERT that fails inside openMap returns only from openMap, so the failure has to be
    // checked here before the data is used. The callers of toMap and openBattle do the same.
    if (HasFatalFailure()) return;
    // A level equal to this number gets the introduction; level 1 with the frontier at 20 counts
    // as a replay and goes straight to play.
    DataMgr::get().chapterData->hotChapterNodeId = frontier;
    // Seeded after the map is up, so random numbers drawn while opening it do not shift the
    // sequence the battle gets.
    host::Math::seed(11);
  }
  // Starts the level as the level popup does and waits for the battle to be on screen.
  void startLevel(int level) {
    DataMgr::get().currSelectedNode = level;
    bool answered = false;
    // The flag is set for either answer, but the scene changes only on success. A refused start
    // therefore passes the first wait below and fails in the second.
    NetManager::get().missionStart(level, host::Function([&answered](bool ok) {
                                     answered = true;
                                     if (ok) SceneMgr::get()->changeScene(SceneMgr::SC_GAME);
                                   }),
                                   false);
    ASSERT_TRUE(runUntil([&] { return answered; }));
    ASSERT_TRUE(runUntil([] { return SceneMgr::get()->currentScene() == SceneMgr::SC_GAME; }));
    // A scene of another type casts to null and is caught by the next assertion. The reference
    // also keeps the battle alive after it leaves the screen, so tests can still inspect it.
    scene = Ref<GameSingle_a>(dynamic_cast<GameSingle_a*>(SceneMgr::get()->curScene()));
    ASSERT_TRUE(scene);
  }
  void openBattle(int level, int frontier) {
    toMap(frontier);
    if (HasFatalFailure()) return;
    startLevel(level);
  }
  // The scene starts listening once both library loads have ended, whether they succeeded or
  // failed, so this one flag stands for both.
  bool librariesIn() const { return scene->listensToTouches(); }
  // A tap on the centre of a display object of the engine's stage.
  void tapOn(DisplayObject* object) {
    // Bounds are taken in stage coordinates, so the tap lands on the object however deeply it is
    // nested. The frame after the tap lets the game react before the caller checks.
    const host::geom::Rectangle r = object->getBounds(object->stage());
    tapAt(r.x + r.width / 2, r.y + r.height / 2);
    frames(1);
  }
  static engine::utils::AssetManager* battleStore() {
    return com::quillmoth::ui::BaseLoaderCache::getLoader("battle")->otherAssets().get();
  }

  std::shared_ptr<RecordingPanels> panels;
  Ref<GameSingle_a> scene;
};

TEST_F(BattleSceneTest, TheBattlefieldIsBuiltInItsOrder) {
  openBattle(7, 20);
  ASSERT_FALSE(HasFatalFailure());
  std::vector<DisplayObject*> order;
  for (int i = 0; i < scene->numChildren(); ++i) order.push_back(scene->getChildAt(i).get());
  // Fatal on a wrong count, because the fixed indexes up to 18 are read below.
  ASSERT_EQ(order.size(), 19u);
  EXPECT_EQ(order[0], scene->backgroundImage());
  EXPECT_EQ(order[1], scene->sight());
  // 2 skill layer, 3 enemy layer, 4-11 the fences, 12 the strip, 13 the grid.
  for (int c = 0; c < 8; ++c) {
    auto* fence = dynamic_cast<com::quillmoth::ui::common::FenceSprite*>(order[4 + c]);
    ASSERT_NE(fence, nullptr) << c;
    EXPECT_EQ(fence->column(), c);
    // Columns are 80 apart and x is the fence's centre: a fence 80 wide in column 3 stands at 240
    // + 40 = 280. Eight columns fill the 640 of the stage.
    EXPECT_EQ(fence->x(), c * 80 + fence->width() * 0.5);
    EXPECT_EQ(fence->y(), 552);
  }
  EXPECT_EQ(scene->fenceHalfHight, scene->fenceList().back()->height() * 0.5);
  EXPECT_EQ(order[12]->y(), 552 - order[12]->height() * 0.5);
  EXPECT_EQ(order[13], scene->heroLayerSprite());
  // 14 the missile layer, 15 the skill panel (at the stage's bottom), 16 the front picture.
  EXPECT_EQ(order[15], scene->skillPanel());
  EXPECT_EQ(scene->skillPanel()->y(), 1136);
  EXPECT_EQ(order[17], scene->levelLabel());
  EXPECT_EQ(order[18], scene->pauseButton());
  auto* label = dynamic_cast<engine::display::DisplayObjectContainer*>(scene->levelLabel());
  auto* text = dynamic_cast<engine::text::TextField*>(label->getChildByName("_missionTxt").get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "第7关");
  // Leaves a margin of 10 at the right edge: a button 60 wide would stand at 640 - 60 - 10 = 570.
  EXPECT_EQ(scene->pauseButton()->x(), 640 - scene->pauseButton()->width() - 10);
  EXPECT_EQ(scene->pauseButton()->y(), 10);
  EXPECT_FALSE(scene->sight()->visible());
  EXPECT_EQ(scene->currNodeId, 7);
  // Level 7 has no blocks; the grid is full and every element clickable.
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(scene->grid()->at(r, c)) << r << "," << c;
}

TEST_F(BattleSceneTest, EachChapterHasItsOwnPicturesAndBlocksComeFromTheLayout) {
  // The cases sit on the chapter edges, with fifteen levels to a chapter: level 15 is still in
  // chapter 1, level 16 opens chapter 2, and 105 = 7 * 15 closes chapter 7.
  const struct {
    int level;
    const char* background;
    const char* front;
  } cases[] = {{1, "001_Bg", "001_front"},
               {15, "001_Bg", "001_front"},
               {16, "002_Bg", "002_front"},
               {105, "007_Bg", "007_front"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.level);
    // The framework has already run SetUp once, so each round first ends the game before it. The
    // last SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    openBattle(k.level, 106);
    ASSERT_FALSE(HasFatalFailure());
    // Compares texture pointers, so the picture must use the very texture held in the battle store
    // and not an equal copy.
    EXPECT_EQ(scene->backgroundImage()->texture(), battleStore()->getTexture(k.background).get());
    auto* front = dynamic_cast<engine::display::Image*>(scene->getChildAt(16).get());
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->texture(), battleStore()->getTexture(k.front).get());
  }
  TearDown();
  SetUp();
  openBattle(17, 106);  // blocks at (1, 2) and (6, 2)
  ASSERT_FALSE(HasFatalFailure());
  int blocked = 0;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 8; ++c) blocked += scene->grid()->at(r, c)->blocked();
  EXPECT_EQ(blocked, 2);
  // The grid is addressed by row first and the layout by column first, so block (1, 2) of the
  // layout is at(2, 1) here.
  EXPECT_TRUE(scene->grid()->at(2, 1)->blocked());
  EXPECT_TRUE(scene->grid()->at(2, 6)->blocked());
}

TEST_F(BattleSceneTest, TheIntroductionRunsOnlyOnTheFrontier) {
  const struct {
    const char* what;
    int level, frontier;
    std::vector<std::string> shown;  // before play starts, each closed in turn
  } cases[] = {
      {"frontier with talk and new monster", 1, 1, {"talk 2", "new monster"}},
      {"frontier with talk only", 16, 16, {"talk 2"}},
      {"frontier with neither", 2, 2, {}},
      {"replay", 1, 20, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    TearDown();
    SetUp();
    openBattle(k.level, k.frontier);
    ASSERT_FALSE(HasFatalFailure());
    // After ten frames exactly one more panel must have been recorded, which shows that the next
    // one waits for the close of the one before. In the first case the list grows from 1 to 2 only
    // after the talk is closed.
    for (size_t i = 0; i < k.shown.size(); ++i) {
      frames(10);
      ASSERT_EQ(panels->shown.size(), i + 1);
      EXPECT_EQ(panels->shown[i], k.shown[i]);
      EXPECT_FALSE(scene->isPlaying());
      panels->close();
    }
    // Checked without a further frame: play starts within the last close, or is already on when
    // there is nothing to show.
    EXPECT_TRUE(scene->isPlaying());
    EXPECT_EQ(panels->shown, k.shown);
  }
}

TEST_F(BattleSceneTest, TheStartMovieAndItsSparkles) {
  openBattle(7, 20);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(runUntil([this] { return scene->startMovie() != nullptr; }));
  Ref<reel::display::Movie> movie(scene->startMovie());
  EXPECT_EQ(movie->parent(), scene.get());
  EXPECT_TRUE(engine::core::Engine::currentJuggler()->contains(movie));
  EXPECT_DOUBLE_EQ(movie->x(), (640 - movie->width()) * 0.5);
  // Centred, then raised by 300: a movie 336 high would get (1136 - 336) * 0.5 - 300 = 100.
  EXPECT_DOUBLE_EQ(movie->y(), (1136 - movie->height()) * 0.5 - 300);
  // The sparkles are the movie's last three children.
  std::vector<Ref<engine::display::Image>> sparkles;
  ASSERT_GE(movie->numChildren(), 3);
  for (int i = movie->numChildren() - 3; i < movie->numChildren(); ++i) {
    Ref<engine::display::Image> image(
        dynamic_cast<engine::display::Image*>(movie->getChildAt(i).get()));
    ASSERT_TRUE(image);
    sparkles.push_back(image);
  }
  const double xs[] = {380, -90, 50}, ys[] = {160, 173, 12};
  auto* shared = Assets::otherAssets();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sparkles[i]->x(), xs[i]);
    EXPECT_EQ(sparkles[i]->y(), ys[i]);
    EXPECT_FALSE(sparkles[i]->touchable());
    // Either of the two textures is accepted for each sparkle; only positions and timing are
    // fixed.
    const auto* texture = sparkles[i]->texture();
    EXPECT_TRUE(texture == shared->getTexture("s001").get() ||
                texture == shared->getTexture("s002").get());
  }
  // The second sparkle (0.6 s): dark for its delay, lit 0.5 s later, dark again 0.5 s after.
  // (Made during the frame before the movie was seen: that frame's time counts.)
  frames(16);  // 0.57 s
  EXPECT_EQ(sparkles[1]->alpha(), 0);
  frames(16);  // 1.1 s
  EXPECT_DOUBLE_EQ(sparkles[1]->alpha(), 1);
  EXPECT_LT(sparkles[0]->alpha(), 1);
  // The count is now 47 frames plus the one before the movie was seen: 48 at 1/30 s make 1.6 s,
  // which is the 0.6 s delay and two fades of 0.5 s.
  frames(15);
  EXPECT_EQ(sparkles[1]->alpha(), 0);
}

TEST_F(BattleSceneTest, TouchesWaitForBothLibrariesAndThePauseStopsTheRefill) {
  openBattle(7, 20);
  ASSERT_FALSE(HasFatalFailure());
  DisplayObject* pause = scene->pauseButton();
  // A tap the moment play starts comes before the libraries: nothing happens.
  EXPECT_FALSE(librariesIn());
  tapOn(pause);
  EXPECT_TRUE(panels->shown.empty());
  EXPECT_TRUE(scene->isPlaying());
  ASSERT_TRUE(runUntil([this] { return librariesIn(); }));
  EXPECT_EQ(scene->effects().size(), 10u);
  // A refill running, then the pause.
  com::quillmoth::ui::game::HeroGrid* grid = scene->grid();
  std::vector<Ref<com::quillmoth::ui::common::UnitMc>> column;
  // The units are collected before the removal, since the grid no longer gives them out
  // afterwards. Emptying the whole of column 3 gives the refill work to do.
  for (int r = 0; r < 6; ++r) column.emplace_back(grid->at(r, 3));
  grid->remove(column);
  EXPECT_TRUE(grid->refillRunning());
  tapOn(pause);
  EXPECT_EQ(panels->shown, std::vector<std::string>{"pause"});
  EXPECT_FALSE(scene->isPlaying());
  EXPECT_FALSE(grid->refillRunning());
  frames(30);
  EXPECT_EQ(grid->at(0, 3), nullptr);  // no tick while paused
  // The panel's answer is passed by hand; with true the scene plays on and the refill it had
  // stopped starts again.
  const host::Value resumed[] = {host::Value(true)};
  panels->resumeWith.call(resumed);
  EXPECT_TRUE(scene->isPlaying());
  EXPECT_TRUE(grid->refillRunning());
}

TEST_F(BattleSceneTest, AFailingLibraryIsLoggedAndTouchesStartWithTheOther) {
  toMap(20);
  ASSERT_FALSE(HasFatalFailure());
  // The battle package is loaded once; its effect archive is then broken before the start.
  DataMgr::get().currSelectedNode = 7;
  bool answered = false;
  // startLevel is not used here, because the archive has to be replaced between the server's
  // answer and the change of scene.
  NetManager::get().missionStart(7, host::Function([&answered](bool) { answered = true; }), false);
  ASSERT_TRUE(runUntil([&] { return answered; }));
  // A lone opening brace is not valid JSON, so the library cannot be parsed.
  battleStore()->addByteArray("fontEffect", testsupport::archiveOf({{"library.json", "{"}}));
  host::TraceCapture trace;
  SceneMgr::get()->changeScene(SceneMgr::SC_GAME);
  ASSERT_TRUE(runUntil([] { return SceneMgr::get()->currentScene() == SceneMgr::SC_GAME; }));
  scene = Ref<GameSingle_a>(dynamic_cast<GameSingle_a*>(SceneMgr::get()->curScene()));
  ASSERT_TRUE(runUntil([this] { return librariesIn(); }));
  EXPECT_TRUE(scene->effects().empty());
  bool logged = false;
  // Only the start of the line is compared, as the text after the last comma is the error's own
  // detail.
  for (const auto& line : trace.lines())
    logged |= line.rfind("error: timeline library failed,fontEffect,", 0) == 0;
  EXPECT_TRUE(logged) << trace.text();
  tapOn(scene->pauseButton());
  EXPECT_EQ(panels->shown, std::vector<std::string>{"pause"});
}

TEST_F(BattleSceneTest, AMissingSkillRecordIsLoggedAndTheMapComesBack) {
  toMap(20);
  ASSERT_FALSE(HasFatalFailure());
  // No record exists for level 999 of this skill type, so the battle cannot be set up.
  DataMgr::get().userData()->setSkillLevel(7, 999);
  host::TraceCapture trace;
  DataMgr::get().currSelectedNode = 7;
  NetManager::get().missionStart(
      7, host::Function([this](bool ok) {
        ASSERT_TRUE(ok);
        SceneMgr::get()->changeScene(SceneMgr::SC_GAME);
        // Shown at once: nothing to load.
        scene = Ref<GameSingle_a>(dynamic_cast<GameSingle_a*>(SceneMgr::get()->curScene()));
      }),
      false);
  ASSERT_TRUE(runUntil([this] { return scene != nullptr; }));
  EXPECT_FALSE(scene->built());
  EXPECT_EQ(scene->numChildren(), 0);
  ASSERT_TRUE(runUntil([] { return SceneMgr::get()->currentScene() == SceneMgr::SC_CHAPTER; }, 30));
  bool logged = false;
  for (const auto& line : trace.lines())
    logged |= line == "error: battle without the skill record of type,7";
  EXPECT_TRUE(logged) << trace.text();
  EXPECT_EQ(scene->parent(), nullptr);
}

TEST_F(BattleSceneTest, LeavingTheBattleLeavesNothingRunning) {
  toMap(20);
  ASSERT_FALSE(HasFatalFailure());
  // Lets the map run a little before its tweens are counted as the baseline.
  frames(5);
  const int tweensBefore = liveTweens();
  startLevel(7);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(runUntil([this] { return librariesIn(); }));
  Ref<reel::display::Movie> movie(scene->startMovie());
  ASSERT_TRUE(movie);  // still playing
  com::quillmoth::ui::game::HeroGrid* grid = scene->grid();
  // Keeps the grid alive past the scene, since its refill state is read after the battle has gone.
  Ref<com::quillmoth::ui::game::HeroGrid> keep(grid);
  grid->remove({Ref<com::quillmoth::ui::common::UnitMc>(grid->at(5, 0))});
  grid->verticalPackBlock();
  grid->at(0, 0)->setIsLight(true);
  // Proves that the steps above really started tweens; otherwise the equal counts at the end would
  // show nothing.
  EXPECT_GT(liveTweens(), tweensBefore);
  SceneMgr::get()->changeScene(SceneMgr::SC_CHAPTER);
  frames(2);
  EXPECT_EQ(SceneMgr::get()->currentScene(), SceneMgr::SC_CHAPTER);
  EXPECT_EQ(scene->parent(), nullptr);
  EXPECT_FALSE(engine::core::Engine::currentJuggler()->contains(movie));
  EXPECT_EQ(scene->startMovie(), nullptr);
  EXPECT_TRUE(scene->effects().empty());
  EXPECT_FALSE(grid->refillRunning());
  // Compared with the map's own count and not with zero, since the map may have tweens running.
  EXPECT_EQ(liveTweens(), tweensBefore);
}

TEST_F(BattleSceneTest, GoldenOpeningFrameOfALevelWithBlocks) {
  // Level 17 lies below the frontier of 20, so no introduction panel holds up the start movie.
  openBattle(17, 20);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(runUntil([this] { return scene->startMovie() != nullptr; }));
  frames(30);  // the start movie under way, the first sparkles fading in
  host::Ref<host::display::BitmapData> shot = screenshot();
  ASSERT_TRUE(shot);
  EXPECT_TRUE(testsupport::matchesGolden(*shot, "game", "battle_opening", 8));
}

TEST_F(BattleSceneTest, TheDeveloperOptionOpensALevelRightAfterLogin) {
  com::quillmoth::common::Vars::get()->startLevel = 7;
  startGame({{"tutorial1", true}});
  ASSERT_TRUE(runUntil([] { return SceneMgr::get()->currentScene() == SceneMgr::SC_GAME; }));
  scene = Ref<GameSingle_a>(dynamic_cast<GameSingle_a*>(SceneMgr::get()->curScene()));
  EXPECT_TRUE(scene);
  EXPECT_EQ(DataMgr::get().currSelectedNode, 7);
  // The map is recorded as the previous scene although the player never chose a level there.
  EXPECT_EQ(SceneMgr::get()->prevScene(), SceneMgr::SC_CHAPTER);
  EXPECT_FALSE(nativeChild("splash"));
}

TEST_F(BattleSceneTest, AnUnknownLevelIsLoggedAndTheSplashWaitsForItsTap) {
  com::quillmoth::common::Vars::get()->startLevel = 400;
  host::TraceCapture trace;
  startGame({{"tutorial1", true}});
  ASSERT_TRUE(runUntil([this] { return tipShown(); }));
  // Extra frames after the tip appears, so that a late change of scene would still be noticed.
  frames(10);
  EXPECT_EQ(SceneMgr::get()->currentScene(), SceneMgr::SC_SPLASH);
  bool logged = false;
  for (const auto& line : trace.lines()) logged |= line == "error: no level to open,400";
  EXPECT_TRUE(logged) << trace.text();
}

}  // namespace
