// The battle's play through the real game on the headless driver, fixed seed: the skill bar and
// the six skills by scripted taps, the placed skill objects against enemies, aura glows, waves
// and their counter, the win with its stars, and leaving the battle with everything still out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Assets.h"
#include "com/quillmoth/components/components/SMovieClip.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/components/utils/ShakeUtils.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/data/vo/SoliderVo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/ui/common/BulletImage.h"
#include "com/quillmoth/ui/common/BulletSprite.h"
#include "com/quillmoth/ui/common/EnemyUnit.h"
#include "com/quillmoth/ui/common/FenceSprite.h"
#include "com/quillmoth/ui/common/StumpSprite.h"
#include "com/quillmoth/ui/common/UnitMc.h"
#include "com/quillmoth/ui/event/AttackEvent.h"
#include "com/quillmoth/ui/game/GameSkillLayer.h"
#include "com/quillmoth/ui/game/HeroGrid.h"
#include "com/quillmoth/ui/game/userSkill/UserSkillMgr.h"
#include "com/quillmoth/ui/game/userSkill/UserSkillPanel.h"
#include "com/quillmoth/userData/UserData.h"
#include "com/quillmoth/utils/RunTrace.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/Image.h"
#include "engine/display/MovieClip.h"
#include "engine/display/Stage.h"
#include "engine/text/TextField.h"
#include "host/core/Trace.h"
#include "support/BattlePlay.h"
#include "support/Golden.h"
#include "tovan/engine/sym/display/SymMovieClip.h"

namespace {

using com::quillmoth::manager::DataMgr;
using com::quillmoth::ui::common::EnemyUnit;
using com::quillmoth::ui::game::userSkill::UserSkillPanel;
using engine::display::DisplayObject;
using host::Ref;

// One wave far above the screen: play goes on without an enemy arriving for minutes.
const char* kQuietWaves = "<mission><wave id='1'><enemy id='1' x='7' y='40'/></wave></mission>";

com::quillmoth::userData::UserData& user() { return *DataMgr::get().userData(); }

// Reaches an exact count by adding the difference, which is negative when the player holds more:
// going from 12 to 1 adds -11. The change goes through the user data like any other, so the skill
// bar hears of it.
void setCount(int type, int n) { user().addSkill(type, n - user().getSkillNum(type)); }

host::Ref<com::quillmoth::data::vo::SkillVo> record(int type) {
  return user().getSkillVoByType(type);
}

// Clips advance only while a juggler holds them, so the tests use this to tell a running clip from
// one that was merely taken off the screen.
bool onJuggler(const Ref<engine::animation::IAnimatable>& object) {
  return engine::core::Engine::currentJuggler()->contains(object);
}

// Drives a running battle in two ways: by taps on the stage, which go through the buttons and
// spend skills, and by direct calls such as addUserSkill and setHp, which set up a situation
// without touching the counts. Time passes only through frames and runUntil, so what is checked
// between two of them is the state the last call left behind.
class BattleStepTest : public testsupport::BattlePlayTest {
 protected:
  // A battle of level 2 (no blocks) with the test's waves, playing and taking touches.
  void play(const char* waves = kQuietWaves, int level = 2, int frontier = 30) {
    // A failed ASSERT inside a helper returns from that helper alone. That is why play checks for
    // a fatal failure here, and why each test checks again after calling play before it uses the
    // scene.
    openBattle(level, frontier, waves);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(runUntil([this] { return scene->listensToTouches() && scene->isPlaying(); }));
  }
  // A visible enemy of soldier `id` at (x, y), as a wave entry makes it.
  Ref<EnemyUnit> enemyAt(int id, double x, double y) {
    auto enemy = host::make<EnemyUnit>(id);
    // Columns are 80 points wide, so the column is the whole part of x / 80: 280 gives 3.5, hence
    // column 3. Tests pass the column's centre, column * 80 + 40, to keep the sprite and its
    // column in agreement.
    enemy->setLow(static_cast<int32_t>(x / 80));
    scene->addEnemy(enemy, x, y);
    // Shown at once whatever its height. A test that wants an enemy still hidden above the screen
    // has to set this back to false itself.
    enemy->setVisible(true);
    return enemy;
  }
  UserSkillPanel::SkillMc button(int type) const { return scene->skillPanel()->skillMc(type); }
  // A tap on the centre of a display object of the engine's stage.
  void tapOn(DisplayObject* object) {
    // The bounds are taken in stage coordinates because the tap is given in them, so the helper
    // works however deep the object is nested. The frame that follows lets the game handle the tap
    // before the caller checks anything.
    const host::geom::Rectangle r = object->getBounds(object->stage());
    tapAt(r.x + r.width / 2, r.y + r.height / 2);
    frames(1);
  }
  void tapAtStage(double x, double y) {
    tapAt(x, y);
    frames(1);
  }
  com::quillmoth::ui::game::userSkill::UserSkillMgr& skills() { return *scene->skillMgr(); }
};

// Runs each of the six skills through four counts in an order that goes up and down again, so the
// plus sign and the disabled look must be taken back as well as set. The number shown stops at 9:
// a count of 12 reads "9" with the plus visible.
TEST_F(BattleStepTest, TheSkillBarShowsEachCountAndFollowsChangesFromAnywhere) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  struct Case {
    int count;
    const char* text;
    bool plus;
    bool touchable;
    int iconFrame;
  };
  const Case cases[] = {{0, "0", false, false, 1},
                        {9, "9", false, true, 0},
                        {12, "9", true, true, 0},
                        {1, "1", false, true, 0}};
  for (int type = 1; type <= 6; ++type) {
    for (const Case& c : cases) {
      SCOPED_TRACE("type " + std::to_string(type) + " count " + std::to_string(c.count));
      // No frame is run before the checks below, so the bar has to be up to date by the time this
      // call returns.
      setCount(type, c.count);  // the game hub tells the bar
      const auto mc = button(type);
      ASSERT_TRUE(mc.button && mc.numTxt && mc.plusTxt && mc.iconMc);
      EXPECT_EQ(mc.numTxt->text(), c.text);
      EXPECT_EQ(mc.plusTxt->visible(), c.plus);
      EXPECT_EQ(mc.button->touchable(), c.touchable);
      EXPECT_EQ(mc.iconMc->currentFrame(), c.iconFrame);
      ASSERT_TRUE(mc.button->data);
      // The button carries the same record that the user data hands out for its type.
      EXPECT_EQ(mc.button->data->at(0).as<com::quillmoth::data::vo::SkillVo>(), record(type));
    }
  }
}

// Follows the count through selecting, cancelling, switching and placing. Only the two placements
// may lower it: skill 1 goes from 3 to 2 and skill 3 from 2 to 1.
TEST_F(BattleStepTest, APlacementSkillIsSpentOnlyWhenPlacedAboveTheGrid) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  setCount(1, 3);
  setCount(3, 2);

  tapOn(button(1).button.get());
  EXPECT_EQ(scene->selectedSkill(), button(1).button.get());
  ASSERT_TRUE(scene->skillArea());
  EXPECT_TRUE(scene->skillArea()->visible());

  tapAtStage(250, 700);  // on the grid: cancelled
  EXPECT_EQ(scene->selectedSkill(), nullptr);
  EXPECT_FALSE(scene->skillArea()->visible());
  EXPECT_EQ(user().getSkillNum(1), 3);
  EXPECT_TRUE(skills().bombs().empty());

  tapOn(button(1).button.get());
  tapOn(button(3).button.get());  // another button: the bomb is dropped, the barrier selected
  EXPECT_EQ(scene->selectedSkill(), button(3).button.get());
  EXPECT_EQ(user().getSkillNum(1), 3);
  // Selects the bomb again after the switch to the barrier, so the next tap above the grid has
  // something to place.
  tapOn(button(1).button.get());

  // The x of a placed skill snaps to the centre of the tapped column while y is kept: 250 / 80 is
  // 3 whole columns, and 3 * 80 + 40 = 280. The tap at 170 further down lands in column 2 and
  // snaps to 200 in the same way.
  tapAtStage(250, 300);  // column 3
  ASSERT_EQ(skills().bombs().size(), 1u);
  EXPECT_EQ(skills().bombs()[0]->x(), 280);
  EXPECT_EQ(skills().bombs()[0]->y(), 300);
  EXPECT_EQ(user().getSkillNum(1), 2);
  EXPECT_EQ(scene->selectedSkill(), nullptr);
  EXPECT_EQ(button(1).numTxt->text(), "2");

  tapOn(button(3).button.get());
  tapAtStage(170, 420);  // column 2
  ASSERT_EQ(skills().stumps().size(), 1u);
  EXPECT_EQ(skills().stumps()[0]->x(), 200);
  EXPECT_EQ(skills().stumps()[0]->column, 2);
  EXPECT_EQ(user().getSkillNum(3), 1);
}

// A finger that came down on a skill's button while one was left and lifts after the last was
// spent: the release reaches the button, and with none left it selects nothing, spends nothing
// (no save, no task counted) and the count stays at 0, for every kind of skill.
TEST_F(BattleStepTest, AButtonOfASkillWithNoneLeftDoesNothing) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::string> commits;
  // The sink writes into the local vector by reference, so it must be taken out before the test
  // returns. Between here and the reset at the end there are only EXPECT checks; an ASSERT there
  // would return early and leave the sink pointing at a vector that is gone.
  com::quillmoth::utils::RunTrace::setSink([&commits](std::string_view line) {
    if (line.starts_with("commit ")) commits.emplace_back(line);
  });
  const auto& fences = scene->fenceList();
  // A fence almost down makes a repair by skill 4 visible: if the button acted with none left,
  // this strength would rise above 1.
  fences[0]->setHp(1);
  for (int type = 1; type <= 6; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    setCount(type, 1);
    const host::geom::Rectangle r = button(type).button->getBounds(scene->stage());
    const double x = r.x + r.width / 2, y = r.y + r.height / 2;
    // Press and release are sent separately so that the count can drop to 0 between them. A full
    // tap would not do, since a button with a count of 0 takes no new touch.
    driver->input().mouseButton(true, x, y);
    frames(1);
    setCount(type, 0);
    // Emptied after the count was set, so that only commits caused by the release itself are left
    // to compare.
    commits.clear();
    driver->input().mouseButton(false, x, y);
    frames(1);
    EXPECT_EQ(scene->selectedSkill(), nullptr);
    // The area may not exist yet when no skill has been selected before, so a null one counts as
    // hidden.
    EXPECT_TRUE(!scene->skillArea() || !scene->skillArea()->visible());
    EXPECT_EQ(user().getSkillNum(type), 0);
    EXPECT_EQ(commits, std::vector<std::string>{});
    EXPECT_EQ(fences[0]->hp(), 1);  // no repair
  }
  com::quillmoth::utils::RunTrace::setSink(nullptr);
}

// The bomb lands at (280, 300). One enemy is in its column but too far up, the other is level with
// it but a column away, so each condition is shown to be insufficient alone before an enemy meets
// both.
TEST_F(BattleStepTest, ABombWaitsForAnEnemyOfItsColumnWithin20Points) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  const auto bombRecord = record(1);
  skills().addUserSkill(250, 300, bombRecord);
  auto far = enemyAt(1, 280, 200);     // 100 above
  auto beside = enemyAt(1, 360, 300);  // next column
  frames(3);
  EXPECT_EQ(skills().bombs().size(), 1u);  // waits
  EXPECT_EQ(far->hp(), 40);
  EXPECT_EQ(beside->hp(), 40);

  // It stands 18.5 points above the bomb, inside the 20, and walks closer during the frame.
  auto near = enemyAt(13, 280, 281.5);  // 300 strength: survives the blast
  frames(1);
  // The damage is read from the record, so the check follows the data as long as the value stays
  // below the 300 strength of this soldier.
  EXPECT_EQ(near->hp(), 300 - bombRecord->value);
  EXPECT_EQ(beside->hp(), 40);
  EXPECT_TRUE(skills().bombs().empty());
  EXPECT_EQ(skills().idleBombs(), 1u);
  ASSERT_EQ(skills().explosions().size(), 1u);
  // Held in a local reference so that its parent and juggler can still be checked after the list
  // has let it go.
  auto explosion = skills().explosions()[0];
  EXPECT_EQ(explosion->x(), 280);
  ASSERT_TRUE(runUntil([&] { return skills().explosions().empty(); }, 120));
  EXPECT_FALSE(onJuggler(explosion));
  EXPECT_EQ(explosion->parent(), nullptr);
  EXPECT_EQ(skills().idleExplosions(), 1u);

  // Used bombs are kept for reuse: the idle count was 1 after the blast and falls to 0 here. The
  // clip must take its new place, column 0 with its centre at 40, and not keep the old 280.
  skills().addUserSkill(10, 500, bombRecord);  // the pooled clip comes back
  EXPECT_EQ(skills().idleBombs(), 0u);
  EXPECT_EQ(skills().bombs()[0]->x(), 40);
}

// x = 80 is the border between columns 0 and 1, whose centres are 40 and 120, so the whirlwind
// reaches both. The third enemy, at 200 in column 2, must stay unhurt.
TEST_F(BattleStepTest, AWhirlwindHurtsEnemiesOfBothColumnsOnceAStepForOneRun) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  const auto windRecord = record(2);
  auto left = enemyAt(13, 40, 300);
  auto right = enemyAt(13, 120, 330);
  auto out = enemyAt(13, 200, 300);
  skills().addUserSkill(80, 300, windRecord);
  ASSERT_EQ(skills().winds().size(), 1u);
  auto wind = skills().winds()[0];
  EXPECT_EQ(wind->x(), 80);
  EXPECT_EQ(wind->name(), "380,0");
  // Exactly one step, so the loss is a single share of value / 30; a value of 60 would cost each
  // enemy 2 points here.
  frames(1);
  // Once per step, not once per enemy met in the step.
  EXPECT_DOUBLE_EQ(left->hp(), 300 - windRecord->value / 30.0);
  EXPECT_DOUBLE_EQ(right->hp(), 300 - windRecord->value / 30.0);
  EXPECT_EQ(out->hp(), 300);
  ASSERT_TRUE(runUntil([&] { return skills().winds().empty(); }, 300));
  EXPECT_EQ(wind->name(), "380,1");
  EXPECT_FALSE(onJuggler(wind));
  EXPECT_EQ(skills().idleWinds(), 1u);
  // Taken once the whirlwind has left the list; two more frames must not change it, so no damage
  // outlasts the run.
  const double after = left->hp();
  frames(2);
  EXPECT_EQ(left->hp(), after);
}

// Two enemies start at the same height, one in the barrier's column 2 and one in column 3. The
// second shows that only the barrier's own column is held up.
TEST_F(BattleStepTest, ABarrierStopsTheEnemiesOfItsColumnUntilItBreaks) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  skills().addUserSkill(170, 420, record(3));
  auto stump = skills().stumps()[0];
  auto enemy = enemyAt(1, 200, 405);  // damageRange 10: y + 10 ≥ 420 once it is at 410
  auto other = enemyAt(1, 280, 405);
  frames(1);
  EXPECT_EQ(enemy->status(), EnemyUnit::STATUS_WALK);
  ASSERT_TRUE(runUntil([&] { return enemy->getStumped() == stump.get(); }, 60));
  // Meeting the barrier and switching to the attack are apart by a step, hence one more frame
  // before the status is checked.
  frames(1);
  EXPECT_EQ(enemy->status(), EnemyUnit::STATUS_ATTACK);
  const double y = enemy->y();
  frames(2);
  EXPECT_EQ(enemy->y(), y);
  EXPECT_EQ(other->status(), EnemyUnit::STATUS_WALK);

  // Breaks the barrier directly instead of waiting for blows. The enemy must then walk again, and
  // its greater y proves that it really moves on.
  stump->setHp(0);
  frames(2);
  EXPECT_TRUE(skills().stumps().empty());
  EXPECT_EQ(stump->parent(), nullptr);
  EXPECT_EQ(enemy->status(), EnemyUnit::STATUS_WALK);
  EXPECT_GT(enemy->y(), y);
}

TEST_F(BattleStepTest, RepairRaisesEveryFenceUpToFullAndSoundsOnlyTheFirstTime) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  setCount(4, 2);
  const auto& fences = scene->fenceList();
  const int full = fences[0]->baseData()->value;
  const int value = record(4)->value;
  // Placed so that one repair ends 5 points short: full - value - 5 plus value is full - 5. The
  // second repair would overshoot and must stop at full, as must the first one on the next fence,
  // which lacks a single point.
  fences[0]->setHp(full - value - 5);
  fences[1]->setHp(full - 1);
  frames(12);  // the hit flashes end
  auto* sounds = com::quillmoth::components::sound::SoundManager::get();
  // Silenced before each of the two taps, so that soundIsPlaying tells whether that very tap
  // started the sound.
  sounds->stopSound("skill_heal");

  tapOn(button(4).button.get());
  EXPECT_EQ(fences[0]->hp(), full - 5);
  EXPECT_EQ(fences[1]->hp(), full);
  EXPECT_EQ(fences[2]->hp(), full);
  EXPECT_EQ(user().getSkillNum(4), 1);
  EXPECT_TRUE(sounds->soundIsPlaying("skill_heal"));
  EXPECT_EQ(scene->selectedSkill(), nullptr);

  sounds->stopSound("skill_heal");
  tapOn(button(4).button.get());
  EXPECT_EQ(fences[0]->hp(), full);
  EXPECT_EQ(user().getSkillNum(4), 0);
  EXPECT_FALSE(sounds->soundIsPlaying("skill_heal"));
  tapOn(button(4).button.get());  // none left: the button no longer takes touches
  EXPECT_EQ(user().getSkillNum(4), 0);
}

TEST_F(BattleStepTest, ChargeFillsEveryEmptyCellAtOnceWhileTheRefillRuns) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  setCount(6, 1);
  auto* grid = scene->grid();
  // The references keep the removed elements alive while the grid drops them. Column 3 is emptied
  // completely, the longest refill there can be, and one cell of column 0 gives a second, short
  // one.
  std::vector<Ref<com::quillmoth::ui::common::UnitMc>> taken;
  for (int row = 0; row < grid->rows(); ++row) taken.emplace_back(grid->at(row, 3));
  taken.emplace_back(grid->at(5, 0));
  grid->remove(taken);
  grid->verticalPackBlock();
  grid->fillHeros(false);  // the refill runs: one element per column per tick
  // The tap runs a single frame, too short for a refill of one element per tick to finish column
  // 3. Every cell being filled right after it is therefore the work of the skill, which has to get
  // along with the refill already under way.
  tapOn(button(6).button.get());
  for (int row = 0; row < grid->rows(); ++row)
    for (int column = 0; column < 8; ++column)
      EXPECT_NE(grid->at(row, column), nullptr) << row << "," << column;
  EXPECT_EQ(user().getSkillNum(6), 0);
}

TEST_F(BattleStepTest, TheMeteorShowerHitsEveryEnemyOnScreenAndShakesTheScreen) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  setCount(5, 1);
  auto onScreen = enemyAt(14, 200, 100);
  auto above = enemyAt(14, 360, -40);
  // The shower goes by what is on screen, so this enemy is put back into the hidden state of one
  // that has not entered yet. It must keep its full 3000.
  above->setVisible(false);
  // The shake moves the scene's parent, so its place is noted beforehand and must be restored
  // exactly when the shake ends.
  const double parentX = scene->parent()->x();
  tapOn(button(5).button.get());
  EXPECT_EQ(user().getSkillNum(5), 0);
  ASSERT_TRUE(runUntil([&] { return onScreen->hp() < 3000; }, 120));
  EXPECT_TRUE(com::quillmoth::components::utils::ShakeUtils::isShake());
  ASSERT_TRUE(
      runUntil([&] { return !com::quillmoth::components::utils::ShakeUtils::isShake(); }, 300));
  EXPECT_EQ(scene->parent()->x(), parentX);
  const double lost = 3000 - onScreen->hp();
  // How many meteors hit is left open, but each must take the full value, so the loss is a whole
  // multiple of it. With a value of 100, losses of 100 or 300 pass and 250 fails.
  EXPECT_EQ(std::fmod(lost, record(5)->value), 0);
  EXPECT_EQ(above->hp(), 3000);
}

// Soldiers 6 and 7 give auras and get a glow as soon as they are added, even while hidden above
// the screen; soldier 1 gets none. The glow is a separate clip in the skill layer that has to
// follow its giver and go away with it.
TEST_F(BattleStepTest, AuraGiversCarryAGlowUntilTheyDie) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  auto defence = enemyAt(6, 120, 200);
  auto speed = enemyAt(7, 280, -200);  // still above the screen
  speed->setVisible(false);
  auto plain = enemyAt(1, 440, 200);
  auto* layer = scene->skillLayer();
  EXPECT_EQ(layer->glowCount(), 2u);
  EXPECT_EQ(layer->glowOf(plain.get()), nullptr);
  for (const auto& giver : {defence, speed}) {
    auto* glow = layer->glowOf(giver.get());
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->x(), giver->x() - glow->width() / 2);
    EXPECT_EQ(glow->y(), giver->y() - glow->height() / 2);
    EXPECT_TRUE(onJuggler(Ref<engine::animation::IAnimatable>(glow)));
  }
  frames(5);
  auto* glow = layer->glowOf(defence.get());
  // The glow is centred on the height from before the step, so it trails the walking enemy by one
  // step. Comparing with the enemy's new y would fail.
  const double walked = defence->y();
  frames(1);  // re-centred at the start of the step, then the enemy moves on
  EXPECT_EQ(glow->y(), walked - glow->height() / 2);

  // Keeps the clip alive past the enemy's death, so that its removal from the screen and from the
  // juggler can be checked.
  Ref<engine::display::MovieClip> dying(glow);
  defence->setHp(0);
  frames(1);
  EXPECT_EQ(layer->glowOf(defence.get()), nullptr);
  EXPECT_EQ(dying->parent(), nullptr);
  EXPECT_FALSE(onJuggler(dying));
  EXPECT_EQ(layer->glowCount(), 1u);
}

// An entry's x is a column and its y a distance above the screen in units of 80: x 3 stands at
// 280, and y 2 starts at -160.
TEST_F(BattleStepTest, WavesEnterAtTheFirstStepThenAfterTheCounterPasses300) {
  play(
      "<mission><wave id='1'><enemy id='14' x='3' y='0'/></wave>"
      "<wave id='2'><enemy id='1' x='4' y='0'/><enemy id='1' x='5' y='2'/></wave></mission>");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(scene->currentWave(), 1);
  ASSERT_EQ(scene->enemyList().size(), 1u);
  const auto first = scene->enemyList()[0];
  EXPECT_EQ(first->x(), 280);
  EXPECT_EQ(first->column(), 3);

  // The newest enemy stands at y > -10 from the start: every step counts.
  const int counted = scene->waveCounter();
  // The counter rises by one a step, so running the difference lands on 300 exactly; from 2 it
  // would take 298 frames. The limit has to be passed, not reached: the next frame resets the
  // counter and the one after it brings the wave in.
  frames(300 - counted);
  EXPECT_EQ(scene->waveCounter(), 300);
  frames(1);  // past 300: back to 0
  EXPECT_EQ(scene->waveCounter(), 0);
  EXPECT_EQ(scene->currentWave(), 1);
  frames(1);
  EXPECT_EQ(scene->currentWave(), 2);
  // One enemy of the first wave and two of the second. They are listed in the order of their
  // entries, so the last is the one that starts higher up.
  ASSERT_EQ(scene->enemyList().size(), 3u);
  const auto newest = scene->enemyList()[2];
  EXPECT_EQ(newest->y(), -160);  // enters after the enemies' pass of its step
  EXPECT_FALSE(newest->visible());
  // The newest enemy is still above -10: steps are not counted.
  const int counter = scene->waveCounter();
  frames(10);
  EXPECT_EQ(scene->waveCounter(), counter);
  EXPECT_TRUE(panels->shown.empty());
}

TEST_F(BattleStepTest, WaveEntriesOutsideTheColumnsOrOfUnknownSoldiersAreSkippedAndLogged) {
  // Must be in place before play, because the first wave enters, and its entries are logged, while
  // play is still running.
  host::TraceCapture trace;
  play(
      "<mission><wave id='1'><enemy id='1' x='8' y='0'/><enemy id='1' x='-1' y='0'/>"
      "<enemy id='99' x='2' y='0'/><enemy id='1' x='3' y='0'/></wave></mission>");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(scene->enemyList().size(), 1u);
  EXPECT_EQ(scene->enemyList()[0]->column(), 3);
  // Valid columns are 0 to 7, so 8 and -1 are the nearest wrong values on either side. The last
  // number of each line is the rejected column or soldier.
  for (const char* logged : {"enemy outside the columns,1,1,8", "enemy outside the columns,1,1,-1",
                             "enemy of an unknown soldier,1,99"}) {
    const auto& lines = trace.lines();
    EXPECT_TRUE(std::any_of(
        lines.begin(), lines.end(),
        [&](const std::string& line) { return line.find(logged) != std::string::npos; }))
        << logged << "\n"
        << trace.text();
  }
}

TEST_F(BattleStepTest, KillingTheLastWaveWinsAtThatStepAndTheBattleEndsOnce) {
  // The level equals the frontier, which makes the result read "new". The stars test plays the
  // same level with a frontier of 30 and gets the result without it.
  play("<mission><wave id='1'><enemy id='1' x='3' y='0'/></wave></mission>", 2, 2);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(scene->enemyList().size(), 1u);
  scene->enemyList()[0]->setHp(0);
  frames(1);
  EXPECT_FALSE(scene->isPlaying());
  ASSERT_TRUE(runUntil([&] { return !panels->shown.empty(); }, 30));
  EXPECT_EQ(panels->shown, std::vector<std::string>{"result win 3 new"});
  // Asks for the result again and turns play back on with no enemy left, the two ways a second
  // panel could come up. The count must stay at one.
  scene->showResult(true);
  scene->setIsPlaying(true);
  frames(3);
  EXPECT_EQ(panels->shown.size(), 1u);
}

TEST_F(BattleStepTest, StarsFollowTheWeakestFence) {
  struct Case {
    int percent;
    int stars;
  };
  // The cases sit on both sides of the limit at 70 percent, and at an untouched fence for the full
  // three stars.
  for (const Case& c : {Case{69, 1}, Case{70, 2}, Case{100, 3}}) {
    SCOPED_TRACE(c.percent);
    play("<mission><wave id='1'><enemy id='1' x='3' y='0'/></wave></mission>");
    ASSERT_FALSE(HasFatalFailure());
    const auto& fences = scene->fenceList();
    const int full = fences[0]->baseData()->value;
    // Rounded up so that the 70 percent case cannot slip below its limit. With a full strength of
    // 250, 69 percent is 172.5 and becomes 173, still under 70 percent, while 70 percent is 175
    // exactly. The other fences stay full, so an average would give a different result.
    fences[5]->setHp(std::ceil(full * c.percent / 100.0));
    scene->enemyList()[0]->setHp(0);
    ASSERT_TRUE(runUntil([&] { return !panels->shown.empty(); }, 30));
    EXPECT_EQ(panels->shown.back(), "result win " + std::to_string(c.stars));
    // Each case needs a fresh battle, so the fixture is torn down and set up by hand. The order
    // leaves it set up after the last case, ready for the TearDown that the test framework calls
    // itself.
    TearDown();
    SetUp();
  }
}

TEST_F(BattleStepTest, LeavingTheBattleLeavesNothingOfItRunning) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  setCount(5, 1);
  auto giver = enemyAt(6, 120, 200);
  // It stands 19 points above the bomb placed next, close enough to set it off in the following
  // frame.
  enemyAt(14, 280, 281);
  skills().addUserSkill(250, 300, record(1));
  skills().addUserSkill(10, 300, record(2));
  frames(1);  // the bomb goes off
  ASSERT_EQ(skills().explosions().size(), 1u);
  // These references outlive the scene, so the juggler can be asked about each clip after the
  // battle is gone.
  std::vector<Ref<engine::animation::IAnimatable>> clips = {
      skills().explosions()[0], skills().winds()[0],
      Ref<engine::animation::IAnimatable>(scene->skillLayer()->glowOf(giver.get()))};
  auto* screen = scene->parent();
  // Noted before the meteor shower starts. The battle is left in the middle of the shake, and
  // leaving must both stop it and put the screen back here.
  const double x = screen->x(), y = screen->y();
  tapOn(button(5).button.get());
  ASSERT_TRUE(
      runUntil([] { return com::quillmoth::components::utils::ShakeUtils::isShake(); }, 120));
  frames(1);

  SceneMgr::get()->changeScene(SceneMgr::SC_CHAPTER);
  ASSERT_TRUE(runUntil([] { return SceneMgr::get()->currentScene() == SceneMgr::SC_CHAPTER; }));
  for (const auto& clip : clips) EXPECT_FALSE(onJuggler(clip));
  EXPECT_FALSE(com::quillmoth::components::utils::ShakeUtils::isShake());
  EXPECT_EQ(screen->x(), x);
  EXPECT_EQ(screen->y(), y);
}

}  // namespace

namespace {

using com::quillmoth::ui::event::AttackEvent;

// Adds bullets and enemy blows made to order, so that a hit depends on the heights and damage a
// test chooses and not on when the game would fire.
class BattleAttackTest : public BattleStepTest {
 protected:
  // A bullet of a chain of three in `column`, standing at `y` before its next move.
  Ref<com::quillmoth::ui::common::BulletImage> bulletAt(int column, double y) {
    auto bullet =
        host::make<com::quillmoth::ui::common::BulletImage>(record(8), column, 0, 3, nextBullet++);
    bullet->setY(y);
    scene->addBullet(bullet);
    return bullet;
  }
  // An attack announced by `from` as its attack clip would.
  void strike(EnemyUnit& from, int type, int damage) {
    // Column and height come from the striker while type and damage are the caller's. The scene's
    // own listener handles the event during the dispatch, so the effects of a melee blow can be
    // checked without running a frame.
    auto e = host::make<AttackEvent>(AttackEvent::ATTACK, true);
    e->attackType = type;
    e->damage = damage;
    e->column = from.column();
    e->yPos = from.y();
    e->bulletIcon = from.baseData()->bulletIcon;
    from.dispatchEvent(e);
  }
  uint32_t nextBullet = 1000;
};

// A bullet climbs 23 points a step and hits an enemy of its column once that enemy is more than 30
// points below it. From 423 it moves to 400, so an enemy at 430 is missed and one at 431 is hit.
TEST_F(BattleAttackTest, ABulletHitsTheFirstEnemyItHasPassedInItsColumn) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  struct Case {
    double enemyY;
    bool hit;
  };
  // Archers (reach 200) at these heights attack and stand still; the bullet is at 400 after
  // its move.
  for (const Case& c : {Case{430, false}, Case{431, true}}) {
    SCOPED_TRACE(c.enemyY);
    auto enemy = enemyAt(3, 280, c.enemyY);
    // Lets the archer settle into its attack. The strength is read only afterwards, so anything
    // lost before this bullet is fired does not count as its hit.
    frames(1);
    const double full = enemy->hp();
    auto bullet = bulletAt(3, 423);
    frames(1);
    EXPECT_EQ(enemy->hp() < full, c.hit);
    EXPECT_EQ(bullet->parent() == nullptr, c.hit);
    enemy->setHp(0);
    frames(2);
  }
  // Two enemies of a column: the first of the list among those passed takes it, alone.
  auto first = enemyAt(13, 440, 450);
  auto second = enemyAt(13, 440, 500);
  frames(1);
  bulletAt(5, 400);
  frames(1);
  EXPECT_LT(first->hp(), 300);
  EXPECT_EQ(second->hp(), 300);
  // A bullet that meets nobody leaves above the screen.
  auto lone = bulletAt(0, 40);
  // From 40 the bullet is at 17 after this frame and still on screen; two more take it to -6 and
  // then -29, above the top edge.
  frames(1);
  EXPECT_NE(lone->parent(), nullptr);
  frames(2);
  EXPECT_EQ(lone->parent(), nullptr);
  EXPECT_TRUE(scene->bulletList().empty());
}

TEST_F(BattleAttackTest, AFenceBelowOneLosesTheBattleOnceWithNoStars) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  auto enemy = enemyAt(1, 200, 300);
  const auto& fences = scene->fenceList();
  fences[2]->setHp(1);
  frames(12);
  // The fence goes from 1 to 0, below the limit of 1, and the loss is decided within this call:
  // the checks that follow run no frame. Only the panel takes some frames to appear.
  strike(*enemy, 1, 1);
  EXPECT_FALSE(scene->isPlaying());
  EXPECT_LT(fences[2]->hp(), 1);
  ASSERT_TRUE(runUntil([&] { return !panels->shown.empty(); }, 30));
  EXPECT_EQ(panels->shown, std::vector<std::string>{"result loss 0"});
  // With the listener gone, the second blow reaches nobody and cannot bring up another result.
  EXPECT_FALSE(scene->hasEventListener(AttackEvent::ATTACK));
  strike(*enemy, 1, 1);
  EXPECT_EQ(panels->shown.size(), 1u);
}

TEST_F(BattleAttackTest, RangedBlowsFlyToTheFenceLineOrTheBarrier) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  auto archer = enemyAt(3, 360, 200);
  const auto& fences = scene->fenceList();
  const int full = fences[4]->baseData()->value;
  strike(*archer, 4, 5);
  ASSERT_EQ(scene->missileList().size(), 1u);
  auto missile = scene->missileList()[0];
  // Column 4 begins at 320 and the missile is centred in its 80 points: one 20 wide would stand at
  // 350.
  EXPECT_EQ(missile->x(), 320 + (80 - missile->width()) * 0.5);
  ASSERT_TRUE(runUntil([&] { return scene->missileList().empty(); }, 60));
  EXPECT_GE(missile->y(), 552 - scene->fenceHalfHight);
  EXPECT_EQ(fences[4]->hp(), full - 5);

  skills().addUserSkill(370, 400, record(3));
  auto stump = skills().stumps()[0];
  // Ties the archer to the barrier by hand instead of letting it walk there. The same blow as
  // before must now cost the barrier 5 points and leave the fence at its earlier strength.
  archer->setStump(stump);
  const double strength = stump->hp();
  strike(*archer, 4, 5);
  ASSERT_TRUE(runUntil([&] { return scene->missileList().empty(); }, 60));
  EXPECT_EQ(stump->hp(), strength - 5);
  EXPECT_EQ(fences[4]->hp(), full - 5);
}

TEST_F(BattleAttackTest, ALockMissilePassesBlockedElementsAndLocksTheNextOne) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  auto* grid = scene->grid();
  auto thrower = enemyAt(8, 200, 100);  // column 2
  grid->at(0, 2)->setLock(true);        // already locked: the missile falls on
  strike(*thrower, 12, 0);
  ASSERT_EQ(scene->lockMissileList().size(), 1u);
  ASSERT_TRUE(runUntil([&] { return scene->lockMissileList().empty(); }, 120));
  EXPECT_TRUE(grid->at(1, 2)->locked());
  EXPECT_FALSE(grid->at(2, 2)->locked());
  // The list holds the lock made by the missile; the one set by hand on row 0 is not in it.
  ASSERT_EQ(scene->lockedList().size(), 1u);

  // A column locked from top to bottom: the missile leaves past 1136.
  for (int row = 0; row < grid->rows(); ++row) grid->at(row, 6)->setLock(true);
  auto other = enemyAt(8, 520, 100);
  strike(*other, 12, 0);
  auto missile = scene->lockMissileList()[0];
  ASSERT_TRUE(runUntil([&] { return scene->lockMissileList().empty(); }, 120));
  EXPECT_GT(missile->y(), 1136);
  EXPECT_EQ(missile->parent(), nullptr);
  // The lock lasts 150 steps.
  ASSERT_TRUE(runUntil([&] { return !grid->at(1, 2)->locked(); }, 200));
}

// Puts as many kinds of battle objects as possible into one picture. The image depends on the
// fixed seed, on the order of the calls and on the number of frames run, so changing any of these
// changes what is compared.
TEST_F(BattleAttackTest, GoldenABusyFieldWithASkillSelected) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  auto* grid = scene->grid();
  enemyAt(6, 120, 300);  // defence aura: its glow
  enemyAt(7, 440, 260);  // speed aura: its glow
  auto archer = enemyAt(3, 360, 180);
  enemyAt(2, 600, 380);
  frames(2);
  strike(*archer, 4, 5);  // a missile on its way down
  bulletAt(1, 760);
  bulletAt(6, 650);
  grid->at(2, 3)->setLock(true);
  skills().addUserSkill(50, 440, record(1));   // a bomb waiting in column 0
  skills().addUserSkill(280, 420, record(2));  // a whirlwind
  skills().addUserSkill(530, 470, record(3));  // a barrier in column 6
  const auto& fences = scene->fenceList();
  fences[1]->setHp(fences[1]->baseData()->value / 2);
  fences[4]->setHp(1);
  // The button takes touches only with a count above 0, so the skill is stocked before it is
  // tapped.
  setCount(2, 3);
  tapOn(button(2).button.get());  // the whirlwind's button, its frame and area shown
  // Stops before the screenshot when the tap selected nothing, so a missing selection is reported
  // as such and not as a picture that differs.
  ASSERT_TRUE(scene->selectedSkill());
  frames(3);
  host::Ref<host::display::BitmapData> shot = screenshot();
  ASSERT_TRUE(shot);
  EXPECT_TRUE(testsupport::matchesGolden(*shot, "game", "battle_busy_field", 8));
}

}  // namespace
