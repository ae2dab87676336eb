// Chains dragged by a finger through the real battle scene (the shared screen fixture, fixed
// seed, the grid laid out by the test): which elements join, the shoot point, what a release
// removes and fires, and the chain's effect movies.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "BattleScreen.h"
#include "com/quillmoth/components/utils/HashMap.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/common/BulletImage.h"
#include "com/quillmoth/ui/common/EnemyUnit.h"
#include "com/quillmoth/ui/common/UnitMc.h"
#include "com/quillmoth/ui/game/GameSingle_a.h"
#include "com/quillmoth/ui/game/HeroGrid.h"
#include "com/quillmoth/userData/ChapterData.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "host/core/Math.h"
#include "host/core/PlainObject.h"
#include "host/runtime/NativeInput.h"
#include "reel/display/Movie.h"
#include "support/Golden.h"
#include "tovan/util/LSOManager.h"

namespace {

using com::quillmoth::components::utils::HashMap;
using com::quillmoth::ui::common::EnemyUnit;
using com::quillmoth::ui::common::UnitMc;
using com::quillmoth::ui::game::GameSingle_a;
using com::quillmoth::ui::game::HeroGrid;
using host::Ref;

using Cell = testsupport::BattleScreenTest::Cell;
using Cells = std::vector<Cell>;

// Turns cells into finger events on the real scene and reads the chain back as cells. A Cell is
// {column, row}, while grid->at takes (row, column), so the two orders swap wherever both appear.
class BattleChainTest : public testsupport::BattleScreenTest {
 protected:
  // The centre of an 80-point cell whose grid starts at x 0 and y 552: cell {2, 4} gives x 2 × 80
  // + 40 = 200 and y 4 × 80 + 592 = 912.
  static double cx(const Cell& c) { return c.first * 80 + 40; }
  static double cy(const Cell& c) { return c.second * 80 + 552 + 40; }
  // Each finger event is followed by one frame, so the scene handles it before the next one comes;
  // a drag over n cells therefore takes n frames.
  void down(const Cell& c) {
    driver->input().mouseButton(true, cx(c), cy(c));
    frames(1);
  }
  void moveTo(const Cell& c) {
    driver->input().mouseMove(cx(c), cy(c));
    frames(1);
  }
  void up(const Cell& c) {
    driver->input().mouseButton(false, cx(c), cy(c));
    frames(1);
  }
  // Presses on the first cell, moves over the others in turn (not released).
  void drag(const Cells& path) {
    // The path must not be empty, since its first cell is read without a check.
    down(path.front());
    for (size_t i = 1; i < path.size(); ++i) moveTo(path[i]);
  }
  // A plain soldier (id 1) standing in `column` at y 300, placed as a wave places it.
  Ref<EnemyUnit> enemyAt(int column) {
    // Creation can answer null, which is handed on; callers must check before they use the enemy.
    Ref<EnemyUnit> enemy = EnemyUnit::create(1);
    if (!enemy) return enemy;
    // The column is set besides the position: column 2 stands at x 200, the centre of its cells.
    enemy->setLow(column);
    scene->addEnemy(enemy, column * 80 + 40, 300);
    return enemy;
  }
  // Fires a chain of kind 9 along row 4 from column 0 to column 2: its bullet flies up column 2.
  // Answers the bullet's worth.
  double fireUpColumnTwo() {
    layGrid({{{0, 4}, 9}, {{1, 4}, 9}, {{2, 4}, 9}});
    drag({{0, 4}, {1, 4}, {2, 4}});
    up({2, 4});
    // Records are ordered by kind from 8 upwards, so kind 9 is record 1; three elements make the
    // bullet worth three times its value.
    return 3.0 * grid->heroData()[1]->value;
  }
  Cells chain() const {
    Cells cells;
    for (const auto& e : scene->chain()) cells.emplace_back(e.column, e.row);
    return cells;
  }
};

// Each case lays a grid, drags without releasing, and compares the chain and the shoot point with
// the table. Cells without a kind in the table are of kind 8, which is why most cases list none.
TEST_F(BattleChainTest, ChainShapesJoinLikeNeighboursInEightDirections) {
  openBattle();
  ASSERT_FALSE(HasFatalFailure());
  const struct {
    const char* what;
    std::vector<std::pair<Cell, int>> kinds;
    Cells path;
    Cells chain;
    Cell shoot;
  } cases[] = {
      {"straight", {}, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}, {2, 0}}, {2, 0}},
      {"L", {}, {{3, 0}, {3, 1}, {3, 2}, {4, 2}}, {{3, 0}, {3, 1}, {3, 2}, {4, 2}}, {4, 2}},
      {"diagonal", {}, {{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {1, 1}, {2, 2}}, {2, 2}},
      {"not touching: skipped", {}, {{0, 0}, {2, 0}, {1, 0}}, {{0, 0}, {1, 0}}, {1, 0}},
      {"joins through the first element",
       {},
       {{2, 2}, {3, 2}, {4, 2}, {1, 3}},
       {{2, 2}, {3, 2}, {4, 2}, {1, 3}},
       {1, 3}},
      {"moving back moves the shoot point",
       {},
       {{0, 0}, {1, 0}, {2, 0}, {1, 0}},
       {{0, 0}, {1, 0}, {2, 0}},
       {1, 0}},
      {"another kind cannot join",
       {{{1, 0}, 9}},
       {{0, 0}, {1, 0}, {1, 1}},
       {{0, 0}, {1, 1}},
       {1, 1}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Laying the grid anew replaces what the previous case's release removed, so the cases do not
    // depend on each other.
    layGrid(k.kinds);
    drag(k.path);
    EXPECT_EQ(chain(), k.chain);
    // The shoot point is a cell too: x is its column and y its row, not points on the screen.
    EXPECT_EQ(scene->shootPoint().x, k.shoot.first);
    EXPECT_EQ(scene->shootPoint().y, k.shoot.second);
    for (const Cell& c : k.chain) {
      UnitMc* hero = grid->at(c.second, c.first);
      EXPECT_TRUE(hero->selected());
      // All elements of the chain are selected but only the one at the shoot point carries the
      // second ring, also after the finger went back: in that case it is {1, 0}, not the last
      // joined {2, 0}.
      EXPECT_EQ(hero->shootRing() != nullptr, c == k.shoot) << c.first << "," << c.second;
    }
    EXPECT_TRUE(scene->sight()->visible());
    // The sight stands on the column of the element under the finger, though that element
    // is pulsing about its centre.
    EXPECT_TRUE(grid->at(k.path.back().second, k.path.back().first)->isZoom());
    // The sight is placed by its left edge, so column 1 means x 80. Reading it from the pulsing
    // element would be 40 off, because the pulse moves the element's pivot to its centre.
    EXPECT_EQ(scene->sight()->x(), k.path.back().first * 80.0);
    EXPECT_EQ(grid->curentHeroType, 8u);
    // The release ends the chain; without it the next case's press would come while a finger is
    // still down.
    up(k.path.back());
  }
}

TEST_F(BattleChainTest, BlockedAndLockedElementsNeitherStartNorJoin) {
  openBattle();
  ASSERT_FALSE(HasFatalFailure());
  layGrid();
  // Row 0, column 1 is the cell {1, 0} of the drags below, and row 1, column 0 is {0, 1}.
  grid->at(0, 1)->setLock(true);
  grid->at(1, 0)->setBlock(nullptr);
  down({1, 0});
  EXPECT_TRUE(chain().empty());
  up({1, 0});
  // Crosses the locked and the blocked element before ending on {1, 1}, which still joins because
  // it touches {0, 0} diagonally.
  drag({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  EXPECT_EQ(chain(), (Cells{{0, 0}, {1, 1}}));
  up({1, 1});
}

TEST_F(BattleChainTest, ADragBeforeBothLibrariesAreInIsIgnored) {
  // Returns without waiting for the libraries, so the scene does not listen to touches yet.
  openBattle(false);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(scene->listensToTouches());
  layGrid();
  const Cells path = {{0, 1}, {1, 1}, {2, 1}};
  std::vector<Ref<UnitMc>> elements;
  // Strong references keep the elements valid for the look-up after the release, even if the grid
  // had let them go.
  for (const Cell& c : path) elements.emplace_back(grid->at(c.second, c.first));
  drag(path);
  EXPECT_TRUE(chain().empty());
  EXPECT_FALSE(scene->sight()->visible());
  up(path.back());
  for (const auto& hero : elements) EXPECT_TRUE(grid->searchBlock(hero.get()).has_value());
  EXPECT_TRUE(scene->bulletList().empty());
  // Once both are in, the same drag fires.
  ASSERT_TRUE(runUntil([this] { return scene->listensToTouches(); }));
  // Frames have passed while waiting, so the grid is laid again to be sure that the path holds one
  // kind.
  layGrid();
  drag(path);
  EXPECT_EQ(chain(), path);
  up(path.back());
  EXPECT_EQ(scene->bulletList().size(), 1u);
}

// Runs one chain of each length from 1 to 7. One element stays, two are removed without a shot,
// and three or more also fire a bullet and show a word, a ring and a lightning movie.
TEST_F(BattleChainTest, AReleaseRemovesFiresAndShowsByLength) {
  // The bottom row lies partly under the skill panel: the chains run along row 4.
  const struct {
    int length;
    int kind;
    const char* word;
    const char* lightning;
  } cases[] = {
      {1, 8, nullptr, nullptr},
      {2, 8, nullptr, nullptr},
      {3, 8, "okMc", "mc_shandian_purple"},
      {4, 9, "goodMc", "mc_shandian_red"},
      {5, 10, "coolMc", "mc_shandian_green"},
      {6, 11, "peMc", "mc_shandian_caise"},
      {7, 8, "peMc", "mc_shandian_caise"},
  };
  // In the order of scene->effects(): the four words at 0 to 3, the ring at 4 and the lightnings
  // from 5 on. The indices used below rely on it.
  const char* names[] = {"okMc",
                         "goodMc",
                         "coolMc",
                         "peMc",
                         "mc_guanghuan",
                         "mc_shandian_caise",
                         "mc_shandian_purple",
                         "mc_shandian_red",
                         "mc_shandian_green",
                         "mc_shandian_white"};
  openBattle();
  ASSERT_FALSE(HasFatalFailure());
  int fired = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.length);
    std::vector<std::pair<Cell, int>> kinds;
    Cells path;
    for (int c = 0; c < k.length; ++c) {
      kinds.push_back({{c, 4}, k.kind});
      path.emplace_back(c, 4);
    }
    // Kind 9 around the chain so that a kind-8 chain stays in row 4.
    for (int c = 0; c < 8; ++c) {
      kinds.push_back({{c, 3}, 9});
      kinds.push_back({{c, 5}, 9});
    }
    // A chain of kind 9 needs other neighbours than 9. These entries name the same cells a second
    // time, so the later entry has to win when the grid is laid.
    if (k.kind == 9)
      for (int c = 0; c < 8; ++c) {
        kinds.push_back({{c, 3}, 10});
        kinds.push_back({{c, 5}, 10});
      }
    layGrid(kinds);
    std::vector<Ref<UnitMc>> elements;
    // The elements are held before the drag, because the release takes them out of the grid and
    // the checks below still need them.
    for (const Cell& c : path) elements.emplace_back(grid->at(c.second, c.first));
    // Bullets of earlier cases may still be flying, so the count is compared with this one and not
    // with 0.
    const size_t before = scene->bulletList().size();
    const int32_t value = grid->heroData()[k.kind - 8]->value;
    drag(path);
    ASSERT_EQ(chain(), path);
    up(path.back());
    EXPECT_TRUE(chain().empty());
    EXPECT_FALSE(scene->sight()->visible());
    EXPECT_EQ(grid->curentHeroType, 0u);
    for (const auto& hero : elements) {
      // Removed elements leave the table and vanish; a single one stays, deselected.
      EXPECT_EQ(grid->searchBlock(hero.get()).has_value(), k.length == 1);
      EXPECT_FALSE(hero->selected() && k.length == 1);
    }
    // Two elements already leave gaps and start the refill, although a shot needs three.
    if (k.length >= 2) {
      EXPECT_TRUE(grid->refillRunning());
    }
    ASSERT_EQ(scene->bulletList().size(), before + (k.length >= 3 ? 1 : 0));
    if (k.length < 3) continue;
    const auto& bullet = scene->bulletList().back();
    EXPECT_EQ(bullet->column(), k.length - 1);
    // The bullet is centred in the column where the chain ended: for a length of 3 that is column
    // 2, so x is 160 plus half of what its width leaves of 80.
    EXPECT_EQ(bullet->x(), (k.length - 1) * 80 + (80 - bullet->width()) * 0.5);
    auto atts = bullet->getAttackAtts();
    EXPECT_EQ(atts->get("attk").toNumber(), k.length * value);
    EXPECT_EQ(atts->get("skillId").toInt32(), -1);
    // Bullets are numbered from 0 across the whole battle, so the counter moves only in cases that
    // fire and is not reset per case.
    EXPECT_EQ(atts->get("bulletId").toInt32(), fired++);
    ASSERT_TRUE(scene->wordMovie());
    // Lengths 3, 4 and 5 pick words 0, 1 and 2; 6 and 7 both pick word 3, because the length is
    // capped at 6 before 3 is taken off.
    EXPECT_EQ(scene->wordMovie(), scene->effects()[std::min(k.length, 6) - 3].get());
    EXPECT_EQ(scene->wordMovie()->x(), 320);
    EXPECT_EQ(scene->wordMovie()->y(), 508);
    EXPECT_EQ(scene->ringMovie(), scene->effects()[4].get());
    // The ring sits on the centre of the last cell, for a length of 3 at (200, 912), while the
    // lightning below starts at the column's left edge and the top of the grid.
    EXPECT_EQ(scene->ringMovie()->x(), (k.length - 1) * 80 + 40);
    EXPECT_EQ(scene->ringMovie()->y(), 4 * 80 + 592);
    EXPECT_EQ(scene->lightningMovie()->x(), (k.length - 1) * 80);
    EXPECT_EQ(scene->lightningMovie()->y(), 552);
    // The scene gives only the movie itself, so its name is found by looking for the same object
    // in the effects list.
    for (size_t i = 0; i < 10; ++i) {
      if (scene->effects()[i].get() == scene->lightningMovie()) {
        EXPECT_STREQ(names[i], k.lightning);
      }
    }
    EXPECT_TRUE(engine::core::Engine::currentJuggler()->contains(
        Ref<reel::display::Movie>(scene->wordMovie())));
  }
}

TEST_F(BattleChainTest, TwoChainsOfThreeBothShowTheirWordAndBulletsFly) {
  openBattle();
  ASSERT_FALSE(HasFatalFailure());
  layGrid({{{0, 0}, 9}, {{1, 0}, 9}, {{2, 0}, 9}, {{5, 0}, 10}, {{6, 0}, 10}, {{7, 0}, 10}});
  drag({{0, 0}, {1, 0}, {2, 0}});
  up({2, 0});
  // Held across the second chain so that the identity check below compares with a living object,
  // not with a reused address.
  Ref<reel::display::Movie> word(scene->wordMovie());
  ASSERT_TRUE(word);
  // Only two frames pass, so the first word is still playing when the second chain needs the same
  // movie.
  frames(2);
  drag({{5, 0}, {6, 0}, {7, 0}});
  up({7, 0});
  // The same movie, cut off and shown again after its disposal, still drawable.
  EXPECT_EQ(scene->wordMovie(), word.get());
  EXPECT_EQ(word->parent(), scene.get());
  EXPECT_GT(word->numChildren(), 0);
  EXPECT_TRUE(engine::core::Engine::currentJuggler()->contains(word));
  ASSERT_EQ(scene->bulletList().size(), 2u);
  EXPECT_EQ(scene->bulletList()[1]->getAttackAtts()->get("bulletId").toInt32(), 1);
  // Bullets fly up 23 points a step and leave once above the screen.
  const double y = scene->bulletList()[1]->y();
  frames(1);
  EXPECT_EQ(scene->bulletList()[1]->y(), y - 23);
  // Forty steps of 23 points carry a bullet 920 points, which is enough to take both of them off
  // the top.
  frames(40);
  EXPECT_TRUE(scene->bulletList().empty());
}

TEST_F(BattleChainTest, AFiredBulletHitsTheEnemyOfItsColumnOnce) {
  openBattle();
  ASSERT_FALSE(HasFatalFailure());
  Ref<EnemyUnit> target = enemyAt(2);
  Ref<EnemyUnit> beside = enemyAt(3);
  ASSERT_TRUE(target && beside);
  // Both enemies start at the same known value, so damage can be read as a difference and a hit on
  // the wrong column would show.
  for (const auto& e : {target, beside}) e->setHp(500);
  const double worth = fireUpColumnTwo();
  ASSERT_EQ(scene->bulletList().size(), 1u);
  ASSERT_TRUE(runUntil([&] { return target->hp() < 500; }, 60));
  // The bullet is spent on the hit: it leaves before reaching the top.
  EXPECT_TRUE(scene->bulletList().empty());
  EXPECT_EQ(target->hp(), 500 - worth);
  EXPECT_TRUE(target->hitClip());
  // More frames after the hit would reveal a bullet that strikes again on each step it overlaps
  // the enemy.
  frames(30);
  EXPECT_EQ(target->hp(), 500 - worth);
  EXPECT_EQ(beside->hp(), 500);
}

TEST_F(BattleChainTest, TheChainsElementsAndTheEnemyItsBulletKillsCountTowardHeldTasks) {
  openBattle();
  ASSERT_FALSE(HasFatalFailure());
  auto& dm = DataMgr::get();
  ASSERT_TRUE(dm.taskGetFormationHM && dm.heroFormationHM && dm.solderFormationHM);
  dm.taskGetFormationHM->put(20, 0);  // remove 200 elements of kind 9
  dm.taskGetFormationHM->put(10, 0);  // kill 20 soldiers of id 1
  // The counters may not start at 0, so both are read beforehand and the checks look for the
  // increase.
  const int32_t removed = dm.heroFormationHM->getValue(9).toInt32();
  const int32_t killed = dm.solderFormationHM->getValue(1).toInt32();
  // Reads the stored copy rather than the one in memory, so a count that was never saved is
  // noticed. A missing store gives -1, which no real count equals.
  const auto storedCount = [](const char* key, int32_t id) {
    auto counters = HashMap::changeToHashMap(tovan::util::LSOManager::get(key), false);
    return counters ? counters->getValue(id).toInt32() : -1;
  };
  Ref<EnemyUnit> enemy = enemyAt(2);
  ASSERT_TRUE(enemy);
  // Exactly the worth of the bullet to come, so a single hit brings the enemy to 0.
  enemy->setHp(3.0 * grid->heroData()[1]->value);

  fireUpColumnTwo();
  // The elements count as soon as the finger lifts; the kill counts only when the bullet arrives,
  // hence the wait further down.
  EXPECT_EQ(dm.heroFormationHM->getValue(9).toInt32(), removed + 3);
  EXPECT_EQ(storedCount("heroFormation", 9), removed + 3);
  ASSERT_TRUE(runUntil([&] { return enemy->status() == EnemyUnit::STATUS_DEAD; }, 60));
  EXPECT_EQ(dm.solderFormationHM->getValue(1).toInt32(), killed + 1);
  EXPECT_EQ(storedCount("solderFormation", 1), killed + 1);
  // The death plays out and the enemy leaves without being counted again.
  ASSERT_TRUE(runUntil([&] { return !enemy->parent(); }, 120));
  EXPECT_EQ(dm.solderFormationHM->getValue(1).toInt32(), killed + 1);
  EXPECT_EQ(dm.taskGetFormationHM->getValue(10).toInt32(), 0);
}

TEST_F(BattleChainTest, AnElementStillRisingMayJoinAtItsNewCell) {
  openBattle();
  ASSERT_FALSE(HasFatalFailure());
  layGrid({{{2, 4}, 9}, {{0, 3}, 9}, {{1, 3}, 9}});
  // (2, 3) goes: the kind-9 element of (2, 4) rises into row 3, untouchable until it arrives.
  grid->remove({Ref<UnitMc>(grid->at(3, 2))});
  grid->verticalPackBlock();
  UnitMc* rising = grid->at(3, 2);
  ASSERT_EQ(rising->type, 9u);
  EXPECT_FALSE(rising->isClick);
  // The finger spends one frame on each cell and so reaches {2, 3} at most a few frames after the
  // rise began. isClick being false does not keep the element out of the chain.
  drag({{0, 3}, {1, 3}, {2, 3}});
  EXPECT_EQ(chain(), (Cells{{0, 3}, {1, 3}, {2, 3}}));
  up({2, 3});
}

TEST_F(BattleChainTest, GoldenChainDraggedWhileThePreviousChainsEffectsPlay) {
  openBattle();
  ASSERT_FALSE(HasFatalFailure());
  layGrid({{{0, 0}, 9}, {{1, 0}, 9}, {{2, 0}, 9}, {{4, 2}, 10}, {{5, 3}, 11}, {{6, 1}, 9}});
  drag({{0, 0}, {1, 0}, {2, 0}});
  up({2, 0});
  // Four frames leave the first chain's effects in mid-play, so the picture shows them together
  // with the second chain.
  frames(4);
  // A chain of kind 8 held over four cells, the shoot point moved back onto its second element.
  drag({{3, 1}, {3, 2}, {4, 3}, {3, 3}, {3, 2}});
  frames(6);
  host::Ref<host::display::BitmapData> shot = screenshot();
  ASSERT_TRUE(shot);
  EXPECT_TRUE(testsupport::matchesGolden(*shot, "game", "battle_chain_dragged", 8));
  // Released only after the picture is taken, since lifting the finger would clear the rings and
  // the sight.
  up({3, 2});
}

}  // namespace
