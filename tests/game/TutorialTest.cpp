// The tutorial battle in the running game, headless: a new player's tap on the splash opens it;
// taps walk the talks, never the exercises; each exercise opens its own cells of the 7-row grid
// with its hand clip; the skip image leaves for the chapter map without saving; the last talk
// leaves saving "tutorial1" = true; a pause shows the dim and holds the refill. The exercises
// are played with dragged chains: the lesson's hits on the enemies standing at y 240, misses and
// refills, exercise 2's chain of two; golden images of a talk and of exercise 4.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "com/quillmoth/data/vo/SoliderVo.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/common/BulletImage.h"
#include "com/quillmoth/ui/common/EnemyUnit.h"
#include "com/quillmoth/ui/common/UnitMc.h"
#include "com/quillmoth/ui/game/HeroGrid.h"
#include "com/quillmoth/ui/tutorial/TutorialViews.h"
#include "com/quillmoth/utils/RunTrace.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "engine/text/TextField.h"
#include "host/runtime/NativeInput.h"
#include "support/GameScreen.h"
#include "support/Golden.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/util/LSOManager.h"

namespace {

using com::quillmoth::manager::SceneMgr;
using com::quillmoth::ui::common::EnemyUnit;
using com::quillmoth::ui::tutorial::TutorialViews;
using engine::display::DisplayObject;
using engine::display::DisplayObjectContainer;
// A grid cell as (column, row).
using Cell = std::pair<int, int>;
using Cells = std::vector<Cell>;

class TutorialTest : public testsupport::GameScreenTest {
 protected:
  // A tap on the splash with the store's keys as given opens the tutorial.
  void openTutorial(Keys keys = {}) {
    startGame(keys);
    ASSERT_TRUE(runUntil([&] { return tipShown(); }));
    tapNative("splash");
    ASSERT_TRUE(runUntil([&] { return scene() != nullptr; }));
    frames(2);
  }
  static TutorialViews* scene() {
    if (SceneMgr::get()->currentScene() != SceneMgr::SC_TUTORIAL) return nullptr;
    return dynamic_cast<TutorialViews*>(SceneMgr::get()->curScene());
  }
  // A tap in the open, away from the skip button and the grid's open cells.
  void tapField() {
    tapAt(600, 400);
    frames(1);
  }
  void tapOn(const DisplayObject& object) {
    const host::geom::Rectangle r = object.getBounds(object.stage());
    tapAt(r.x + r.width / 2, r.y + r.height / 2);
    frames(1);
  }
  // The skip image inside the skip button.
  static DisplayObject* skipImage(TutorialViews& t) {
    auto* button = dynamic_cast<DisplayObjectContainer*>(t.getChildByName("_skipBtn").get());
    if (!button) return nullptr;
    std::vector<DisplayObjectContainer*> open = {button};
    while (!open.empty()) {
      DisplayObjectContainer* c = open.back();
      open.pop_back();
      for (int i = 0; i < c->numChildren(); ++i) {
        DisplayObject* child = c->getChildAt(i).get();
        if (child->name() == "_skipBtn" && dynamic_cast<engine::display::Image*>(child))
          return child;
        if (auto* inner = dynamic_cast<DisplayObjectContainer*>(child)) open.push_back(inner);
      }
    }
    return nullptr;
  }
  // A finger pressed on the first cell, moved over the others in turn and lifted on the last.
  void chain(const Cells& path) {
    const auto x = [](const Cell& c) { return c.first * 80 + 40.0; };
    const auto y = [](const Cell& c) { return c.second * 80 + 552 + 40.0; };
    driver->input().mouseButton(true, x(path.front()), y(path.front()));
    frames(1);
    for (size_t i = 1; i < path.size(); ++i) {
      driver->input().mouseMove(x(path[i]), y(path[i]));
      frames(1);
    }
    driver->input().mouseButton(false, x(path.back()), y(path.back()));
    frames(1);
  }
  // Taps through the talks up to the exercise's step.
  void toExercise(int exercise) {
    openTutorial();
    TutorialViews* t = scene();
    ASSERT_NE(t, nullptr);
    static const Cells kills[] = {
        {{4, 0}, {4, 1}, {4, 2}}, {{4, 0}, {4, 1}}, {{4, 1}, {4, 2}, {3, 3}}};
    tapField();
    tapField();
    for (int n = 1; n < exercise; ++n) {
      ASSERT_TRUE(t->isPlaying());
      chain(kills[n - 1]);
      ASSERT_TRUE(runUntil([&] { return !t->isPlaying(); }, 120)) << "exercise " << n;
      tapField();
      tapField();
    }
    ASSERT_EQ(t->tutorialStep(), exercise);
    ASSERT_TRUE(t->isPlaying());
    settled(*t);
  }
  // Waits until every open cell holds an element in its place that a finger can press.
  void settled(const TutorialViews& t) {
    ASSERT_TRUE(runUntil(
        [&] {
          for (const std::string& key : TutorialViews::openCells(t.tutorialStep())) {
            const int c = key[0] - '0', r = key[2] - '0';
            auto* cell = t.grid()->at(r, c);
            if (!cell || cell->y() != r * 80 + 552 || !cell->touchable()) return false;
          }
          return true;
        },
        120));
  }
  static double recordHp(const EnemyUnit& enemy) { return enemy.baseData()->hp; }
  // Each cell is open (shown and free) exactly when the exercise lists it.
  static void expectOpenCells(const TutorialViews& t, int exercise) {
    const auto& open = TutorialViews::openCells(exercise);
    ASSERT_NE(t.grid(), nullptr);
    ASSERT_EQ(t.grid()->rows(), 7);
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 8; ++c) {
        const std::string key = std::to_string(c) + "," + std::to_string(r);
        const bool listed = std::find(open.begin(), open.end(), key) != open.end();
        auto* cell = t.grid()->at(r, c);
        ASSERT_NE(cell, nullptr) << key;
        EXPECT_EQ(!cell->blocked(), listed) << key;
        EXPECT_EQ(cell->image()->visible(), listed) << key;
        EXPECT_EQ(cell->y(), r * 80 + 552) << key;
      }
  }
};

TEST_F(TutorialTest, OpensOnTheFirstTalkOverTheDimWithExerciseOnesCells) {
  openTutorial();
  TutorialViews* t = scene();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->talkStep(), 1);
  EXPECT_FALSE(t->isPlaying());
  ASSERT_NE(t->roleTxt(), nullptr);
  EXPECT_EQ(t->roleTxt()->text(),
            "英雄大事不好，fenrow要来抢钱抢粮抢地盘了。\n现在只有你能救我，快帮帮我好不好？");
  EXPECT_TRUE(t->rolePanel()->visible());
  EXPECT_TRUE(t->dim()->visible());
  EXPECT_EQ(t->dim()->alpha(), 0.5);
  EXPECT_EQ(t->handMc(), nullptr);
  expectOpenCells(*t, 1);
  EXPECT_NE(skipImage(*t), nullptr);
}

TEST_F(TutorialTest, TapsWalkTheTalksButNeverAnExercise) {
  openTutorial();
  TutorialViews* t = scene();
  ASSERT_NE(t, nullptr);
  tapField();
  EXPECT_EQ(t->talkStep(), 2);
  EXPECT_EQ(t->roleTxt()->text(), "滑动手指，连接三个以上相同元素放开。发出子弹。");
  tapField();
  EXPECT_EQ(t->talkStep(), 3);
  EXPECT_TRUE(t->isPlaying());
  EXPECT_FALSE(t->rolePanel()->visible());
  EXPECT_FALSE(t->dim()->visible());
  ASSERT_NE(t->handMc(), nullptr);
  EXPECT_EQ(t->handMc()->x(), 343.95);
  EXPECT_EQ(t->handMc()->y(), 569);
  EXPECT_FALSE(t->handMc()->touchable());
  for (int i = 0; i < 3; ++i) tapField();
  EXPECT_EQ(t->talkStep(), 3);
  EXPECT_EQ(t->tutorialStep(), 1);
}

// The exercises end as the lesson's step ends them (the chain and the enemies do that in play):
// each shows the next talk, then the next exercise's cells and hand clip; the last talk leaves
// for the chapter map and stores the mark, also on a replay.
TEST_F(TutorialTest, TheWholeScriptEndsOnTheChapterMapWithTheMarkStored) {
  for (const bool replay : {false, true}) {
    SCOPED_TRACE(replay ? "replay" : "first run");
    TearDown();
    SetUp();
    if (replay) {
      // A player who finished the lesson replays it from the chapter map's settings (today's
      // reward taken: no daily panel stays over the lesson).
      startGame({{"tutorial1", true},
                 {"date", com::quillmoth::manager::NetManager::get().getTimeStr()},
                 {"dailyRewardGet", 1}});
      ASSERT_TRUE(runUntil([&] { return tipShown(); }));
      tapNative("splash");
      ASSERT_TRUE(runUntil([] { return SceneMgr::get()->currentScene() == SceneMgr::SC_CHAPTER; }));
      SceneMgr::get()->changeScene(SceneMgr::SC_TUTORIAL, true);
      ASSERT_TRUE(runUntil([&] { return scene() != nullptr; }));
      frames(2);
    } else {
      openTutorial();
    }
    TutorialViews* t = scene();
    const std::vector<std::string> talks = {
        TutorialViews::talkTexts()[3], TutorialViews::talkTexts()[6], TutorialViews::talkTexts()[9],
        TutorialViews::talkTexts()[12]};
    tapField();
    tapField();  // exercise 1
    for (int exercise = 1; exercise <= 4; ++exercise) {
      SCOPED_TRACE(exercise);
      ASSERT_EQ(t->tutorialStep(), exercise);
      ASSERT_TRUE(t->isPlaying());
      expectOpenCells(*t, exercise);
      ASSERT_NE(t->handMc(), nullptr);
      EXPECT_EQ(t->handMc()->y(), exercise == 3 ? 652 : 569);
      t->showResult(false);  // the lesson cannot be lost
      EXPECT_TRUE(t->isPlaying());
      t->showResult(true);
      EXPECT_FALSE(t->isPlaying());
      EXPECT_EQ(t->roleTxt()->text(), talks[exercise - 1]);
      EXPECT_TRUE(t->rolePanel()->visible());
      EXPECT_TRUE(t->dim()->visible());
      EXPECT_EQ(t->handMc(), nullptr);
      if (exercise < 4) {
        tapField();
        tapField();
      }
    }
    EXPECT_TRUE(
        host::strictEquals(stored("tutorial1"), replay ? host::Value(true) : host::Value()));
    tapField();
    EXPECT_TRUE(runUntil([] { return SceneMgr::get()->currentScene() == SceneMgr::SC_CHAPTER; }));
    EXPECT_EQ(stored("tutorial1"), host::Value(true));
  }
}

TEST_F(TutorialTest, TheSkipImageLeavesForTheMapWithoutSavingInTalksAndExercises) {
  struct Case {
    const char* what;
    int taps;  // on the field before the skip
    Keys keys;
  };
  const Case cases[] = {
      {"first talk", 0, {}},
      {"exercise 1", 2, {}},
      {"exercise 1 of a lesson left unfinished", 2, {{"tutorial1", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    openTutorial(c.keys);
    TutorialViews* t = scene();
    ASSERT_NE(t, nullptr);
    const host::Value before = stored("tutorial1");
    for (int i = 0; i < c.taps; ++i) tapField();
    host::Weak<tovan::engine::sym::display::SymMovieClip> hand(t->handMc());
    DisplayObject* skip = skipImage(*t);
    ASSERT_NE(skip, nullptr);
    tapOn(*skip);
    EXPECT_TRUE(runUntil([] { return SceneMgr::get()->currentScene() == SceneMgr::SC_CHAPTER; }));
    EXPECT_TRUE(host::strictEquals(stored("tutorial1"), before));
    // Nothing of the lesson keeps running: its hand clip is gone with it.
    EXPECT_TRUE(!hand.lock() || !hand.lock()->isPlay());
  }
}

TEST_F(TutorialTest, APauseShowsTheDimAndHoldsTheRefillUntilPlayResumes) {
  openTutorial();
  TutorialViews* t = scene();
  ASSERT_NE(t, nullptr);
  tapField();
  tapField();  // exercise 1
  auto* grid = t->grid();
  host::Ref<com::quillmoth::ui::common::UnitMc> top(grid->at(0, 4));
  grid->remove({top});
  EXPECT_TRUE(grid->refillRunning());
  t->setIsPlaying(false);
  EXPECT_TRUE(t->dim()->visible());
  EXPECT_FALSE(grid->refillRunning());
  frames(10);
  EXPECT_EQ(grid->at(0, 4), nullptr);
  t->setIsPlaying(true);
  EXPECT_FALSE(t->dim()->visible());
  EXPECT_TRUE(grid->refillRunning());
  ASSERT_TRUE(runUntil([&] { return grid->at(0, 4) != nullptr; }, 5));
  // The new element is free and of the lesson's one kind; closed cells stay closed.
  EXPECT_FALSE(grid->at(0, 4)->blocked());
  EXPECT_EQ(grid->at(0, 4)->type, grid->at(1, 4)->type);
  EXPECT_TRUE(grid->at(0, 3)->blocked());
  EXPECT_FALSE(grid->at(0, 3)->image()->visible());
}

TEST_F(TutorialTest, ExerciseOnesChainKillsTheEnemyStandingInItsColumnAtOnce) {
  toExercise(1);
  ASSERT_FALSE(HasFatalFailure());
  TutorialViews* t = scene();
  ASSERT_EQ(t->enemyList().size(), 1u);
  host::Ref<EnemyUnit> enemy = t->enemyList()[0];
  EXPECT_EQ(enemy->column(), 4);
  EXPECT_EQ(enemy->x(), 360);
  // It walks in place: however long the lesson waits, it stays at y 240.
  frames(60);
  EXPECT_EQ(enemy->y(), 240);
  EXPECT_EQ(enemy->status(), EnemyUnit::STATUS_WALK);

  chain({{4, 0}, {4, 1}, {4, 2}});
  ASSERT_EQ(t->bulletList().size(), 1u);
  host::Ref<com::quillmoth::ui::common::BulletImage> bullet = t->bulletList()[0];
  EXPECT_EQ(bullet->column(), 4);
  const double start = bullet->y();
  frames(1);
  EXPECT_EQ(bullet->y(), start - TutorialViews::BULLET_SPEED);
  ASSERT_TRUE(runUntil([&] { return t->talkStep() == 4; }, 120));
  EXPECT_EQ(enemy->hp(), 0);
  EXPECT_TRUE(t->enemyList().empty());
  EXPECT_TRUE(t->bulletList().empty());
  EXPECT_EQ(t->tutorialStep(), 2);
  EXPECT_EQ(t->roleTxt()->text(), TutorialViews::talkTexts()[3]);
  EXPECT_TRUE(t->dim()->visible());
}

// A chain of two outside exercise 2 fires nothing; its cells refill with free elements of the
// lesson's kind, one per column and frame, while the closed cells stay blocked and hidden.
TEST_F(TutorialTest, AChainOfTwoInExerciseOneFiresNothingAndItsCellsRefill) {
  toExercise(1);
  ASSERT_FALSE(HasFatalFailure());
  TutorialViews* t = scene();
  auto* grid = t->grid();
  chain({{4, 1}, {4, 2}});
  EXPECT_TRUE(t->bulletList().empty());
  EXPECT_EQ(t->talkStep(), 3);
  EXPECT_EQ(t->enemyList().size(), 1u);
  // The element left at 4,0 stays: nothing free lies below the gaps to rise into them.
  ASSERT_NE(grid->at(0, 4), nullptr);
  settled(*t);
  for (int r = 0; r < 3; ++r) {
    EXPECT_FALSE(grid->at(r, 4)->blocked());
    EXPECT_TRUE(grid->at(r, 4)->image()->visible());
  }
  expectOpenCells(*t, 1);
}

TEST_F(TutorialTest, ExerciseTwoEndsOnAChainOfTwoWithoutABulletAndItsEnemyLives) {
  toExercise(2);
  ASSERT_FALSE(HasFatalFailure());
  TutorialViews* t = scene();
  ASSERT_EQ(t->enemyList().size(), 1u);
  host::Ref<EnemyUnit> enemy = t->enemyList()[0];
  EXPECT_EQ(enemy->column(), 3);
  EXPECT_EQ(enemy->x(), 280);
  EXPECT_EQ(enemy->y(), 240);
  chain({{4, 0}, {4, 1}});
  // Ended by the release itself: the next talk shows, that same touch passes no talk.
  EXPECT_EQ(t->talkStep(), 7);
  EXPECT_EQ(t->tutorialStep(), 3);
  EXPECT_FALSE(t->isPlaying());
  EXPECT_TRUE(t->rolePanel()->visible());
  EXPECT_EQ(t->roleTxt()->text(), TutorialViews::talkTexts()[6]);
  EXPECT_TRUE(t->bulletList().empty());
  // Exercise 3's grid already stands under the dim.
  expectOpenCells(*t, 3);
  frames(30);
  ASSERT_EQ(t->enemyList().size(), 1u);
  EXPECT_EQ(enemy->hp(), recordHp(*enemy));
}

TEST_F(TutorialTest, ExerciseThreeMissesFromFourOneAndKillsFromThreeThree) {
  toExercise(3);
  ASSERT_FALSE(HasFatalFailure());
  TutorialViews* t = scene();
  ASSERT_EQ(t->enemyList().size(), 1u);
  host::Ref<EnemyUnit> enemy = t->enemyList()[0];
  ASSERT_NE(t->handMc(), nullptr);
  EXPECT_EQ(t->handMc()->y(), 652);

  // The finger goes back to 4,1 before it lifts: the bullet flies up the empty column 4.
  chain({{4, 1}, {4, 2}, {3, 3}, {4, 1}});
  ASSERT_EQ(t->bulletList().size(), 1u);
  EXPECT_EQ(t->bulletList()[0]->column(), 4);
  ASSERT_TRUE(runUntil([&] { return t->bulletList().empty(); }, 120));
  EXPECT_EQ(enemy->hp(), recordHp(*enemy));
  EXPECT_TRUE(t->isPlaying());
  EXPECT_EQ(t->talkStep(), 9);

  settled(*t);
  expectOpenCells(*t, 3);
  chain({{4, 1}, {4, 2}, {3, 3}});
  ASSERT_EQ(t->bulletList().size(), 1u);
  EXPECT_EQ(t->bulletList()[0]->column(), 3);
  ASSERT_TRUE(runUntil([&] { return t->talkStep() == 10; }, 120));
  EXPECT_EQ(enemy->hp(), 0);
  EXPECT_EQ(t->tutorialStep(), 4);
}

TEST_F(TutorialTest, ExerciseFourTakesASeventhPerShortChainAndAllSevenKill) {
  toExercise(4);
  ASSERT_FALSE(HasFatalFailure());
  TutorialViews* t = scene();
  ASSERT_EQ(t->enemyList().size(), 1u);
  host::Ref<EnemyUnit> enemy = t->enemyList()[0];
  EXPECT_EQ(enemy->column(), 5);
  EXPECT_EQ(enemy->x(), 440);
  const double full = recordHp(*enemy);

  chain({{4, 0}, {4, 1}, {4, 2}, {5, 2}, {5, 3}});
  ASSERT_TRUE(runUntil([&] { return t->bulletList().empty(); }, 120));
  EXPECT_DOUBLE_EQ(enemy->hp(), full - full / 7);
  EXPECT_EQ(enemy->hitClip(), nullptr);
  EXPECT_TRUE(t->isPlaying());

  settled(*t);
  chain({{4, 0}, {4, 1}, {4, 2}, {5, 1}, {5, 2}, {6, 3}, {5, 3}});
  ASSERT_TRUE(runUntil([&] { return t->talkStep() == 13; }, 120));
  EXPECT_EQ(enemy->hp(), 0);
  EXPECT_EQ(t->roleTxt()->text(), TutorialViews::talkTexts()[12]);
  std::vector<std::string> commits;  // the run trace: the finished tutorial is one operation
  com::quillmoth::utils::RunTrace::setSink([&commits](std::string_view line) {
    if (line.starts_with("commit ")) commits.emplace_back(line);
  });
  tapField();
  EXPECT_TRUE(runUntil([] { return SceneMgr::get()->currentScene() == SceneMgr::SC_CHAPTER; }));
  com::quillmoth::utils::RunTrace::setSink(nullptr);
  EXPECT_EQ(stored("tutorial1"), host::Value(true));
  EXPECT_EQ(commits, std::vector<std::string>{"commit finishTutorial tutorial1=true"});
}

TEST_F(TutorialTest, GoldenTalkAndExerciseFour) {
  openTutorial();
  TutorialViews* t = scene();
  ASSERT_NE(t, nullptr);
  tapField();  // the second talk: one line of text over the dim
  frames(2);
  host::Ref<host::display::BitmapData> talk = screenshot();
  ASSERT_TRUE(talk);
  EXPECT_TRUE(testsupport::matchesGolden(*talk, "game", "tutorial_talk", 8));
  // The text starts clear of the skip button, and the panel hides the first enemy whole.
  engine::display::Stage* stage = t->stage();
  EXPECT_FALSE(
      t->roleTxt()->getBounds(stage).intersects(t->getChildByName("_skipBtn")->getBounds(stage)));
  ASSERT_FALSE(t->enemyList().empty());
  EXPECT_GE(t->rolePanel()->getBounds(stage).bottom(),
            t->enemyList()[0]->getBounds(stage).bottom());
  TearDown();
  SetUp();
  toExercise(4);
  ASSERT_FALSE(HasFatalFailure());
  frames(60);  // the enemy of exercise 3 has played its death and left
  host::Ref<host::display::BitmapData> exercise = screenshot();
  ASSERT_TRUE(exercise);
  EXPECT_TRUE(testsupport::matchesGolden(*exercise, "game", "tutorial_exercise4", 8));
}

}  // namespace
