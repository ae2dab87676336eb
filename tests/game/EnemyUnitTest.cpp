// Enemies on the battle scene's enemy layer, driven on the clock as the battle step drives them:
// strength and bar, bullet hits, the status machine and its clips, auras, the special actions of
// types 3, 7 and 10, death and removal, and enemies that cannot be built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BattleScreen.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/SoldierCollection.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/data/vo/SoliderVo.h"
#include "com/quillmoth/ui/common/EnemyUnit.h"
#include "com/quillmoth/ui/common/FenceSprite.h"
#include "com/quillmoth/ui/common/StumpSprite.h"
#include "com/quillmoth/ui/event/AttackEvent.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/MovieClip.h"
#include "host/core/Math.h"
#include "host/core/PlainObject.h"
#include "host/core/Trace.h"
#include "support/Golden.h"
#include "tovan/engine/sym/display/SymScale9Image.h"

namespace {

using com::quillmoth::ui::common::EnemyUnit;
using com::quillmoth::ui::event::AttackEvent;
using host::Ref;

// Soldier ids of the content's table by kind.
constexpr int kPlain = 1;           // hp 40, damage 4
// Its single strike costs it its own strength, which the next status request then turns into
// death.
constexpr int kSelfDestroying = 5;  // type 7
// The 50 acts as a percentage of the damage let through: a hit of 10 on a guarded enemy takes 5.
constexpr int kDefenceAura = 6;     // type 6, skillvaule 50
// The 150 acts as a percentage of the walking speed: 40 becomes 60.
constexpr int kSpeedAura = 7;       // type 8, skillvaule 150
// Here 150 is a depth: the first stop comes beyond y 150 and the second beyond 300. skillNum
// limits it to two stops.
constexpr int kLocker = 8;          // type 3, skillNum 2, skillvaule 150
constexpr int kJumper = 9;          // type 10, skillNum 2

// A skillId of -1 stands for a plain bullet, which shows a hit clip. The bulletId is what an enemy
// recognises a repeated bullet by, so a second hit needs a new one.
Ref<host::PlainObject> shot(int bulletId, double attk, int skillId = -1) {
  auto atts = host::make<host::PlainObject>();
  atts->set("attk", attk);
  atts->set("skillId", skillId);
  atts->set("bulletId", bulletId);
  return atts;
}

// The tests place enemies by hand and let frames run; the attacks they announce are gathered in
// `heard` in the order they come.
class EnemyUnitTest : public testsupport::BattleScreenTest {
 protected:
  void SetUp() override {
    BattleScreenTest::SetUp();
    openBattle();
    // A fatal failure inside openBattle only leaves that function, so it is checked here before
    // `scene` is used.
    if (HasFatalFailure()) return;
    // The layer is the enemies' parent, so one listener gathers the attacks of whichever enemies a
    // test puts on it.
    scene->enemyLayerSprite()->addEventListener(AttackEvent::ATTACK,
                                                host::Function([this](engine::events::Event* e) {
                                                  // The stored reference keeps the event readable
                                                  // after its dispatch. An event of another class
                                                  // would be stored as null.
                                                  heard.emplace_back(dynamic_cast<AttackEvent*>(e));
                                                }));
  }
  // A new enemy on the enemy layer at column c, y, as a wave places it (but visible).
  Ref<EnemyUnit> enemy(int id, int column = 0, double y = 100) {
    Ref<EnemyUnit> e = EnemyUnit::create(id);
    // create() gives null for an enemy that cannot be built; it is handed on so that the test's
    // own assertion reports it.
    if (!e) return e;
    scene->enemyLayerSprite()->addChild(e);
    e->setLow(column);
    // Columns are 80 wide and the enemy stands in the middle: column 3 gives 280.
    e->setX(column * 80 + 40);
    e->setY(y);
    return e;
  }
  static bool shows(const Ref<EnemyUnit>& e, const char* status) {
    auto* clip = e->clip(status);
    // Both conditions count, because a clip could be playing while hidden or stand still while
    // visible.
    return clip && clip->visible() && clip->isPlaying();
  }
  // Frames until the clip of `status` has completed `runs` more runs.
  void runsOf(const Ref<EnemyUnit>& e, const char* status, int runs) {
    auto* clip = e->clip(status);
    ASSERT_TRUE(clip);
    // Seconds times 30 frames a second, rounded up, plus one frame so that the end of the last run
    // is certainly passed. Two runs of a 0.4 s clip take 24 + 1 = 25 frames. The count holds when
    // the clip is at the start of a run.
    frames(static_cast<int>(std::ceil(clip->totalTime() * 30 * runs)) + 1);
  }
  std::vector<Ref<AttackEvent>> heard;
};

TEST_F(EnemyUnitTest, StrengthAndBarFollowTheWritesAndDeathComesOnlyAtZero) {
  Ref<EnemyUnit> e = enemy(kPlain);
  ASSERT_TRUE(e);
  // Read before any write, so it holds the width the bar was built with.
  const double built = e->bar()->width();
  EXPECT_EQ(e->hp(), 40);
  const struct {
    // `write` goes to setHp, `stored` is what hp() then returns, and `bar` is the width: 20 of 40
    // gives half of 42, so 21, and 60 is held at the full 42.
    double write, stored, bar;
    const char* statusAfterWalk;
  } steps[] = {
      {20, 20, 21, EnemyUnit::STATUS_WALK},
      {60, 60, 42, EnemyUnit::STATUS_WALK},
      {-3, -3, 1, EnemyUnit::STATUS_WALK},  // negative strength is kept; no death yet
      {10, 0, 0, EnemyUnit::STATUS_DEAD},   // once at or below 0 it stays 0
  };
  EXPECT_EQ(built, 42);  // full before the first hit
  // The rows work on one enemy and their order matters: the 10 is stored as 0 only because the row
  // before left -3.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.write);
    e->setHp(s.write);
    EXPECT_EQ(e->hp(), s.stored);
    EXPECT_EQ(e->bar()->width(), s.bar);
    // Death shows through status requests. With -3 stored the enemy still walks; once the strength
    // is exactly 0 the requests end in the dead status.
    e->setStatus(EnemyUnit::STATUS_ATTACK);
    e->setStatus(EnemyUnit::STATUS_WALK);
    EXPECT_EQ(e->status(), s.statusAfterWalk);
  }
  // Death hides the bar together with its background.
  EXPECT_FALSE(e->bar()->visible());
  EXPECT_FALSE(e->barBackground()->visible());
}

TEST_F(EnemyUnitTest, OneBulletHurtsOnceAndItsHitClipPlaysOnce) {
  Ref<EnemyUnit> e = enemy(kPlain);
  ASSERT_TRUE(e);
  e->parseAttack(shot(0, 12));
  EXPECT_EQ(e->hp(), 28);
  // The extra reference keeps the clip alive after the enemy lets go of it, so its parent and the
  // juggler can be checked at the end.
  Ref<engine::display::MovieClip> hit(e->hitClip());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->parent(), e.get());
  // The y axis points down, so the negative value lifts the clip from the enemy's foot point to
  // its chest.
  EXPECT_EQ(hit->y(), -e->chestHight());
  e->parseAttack(shot(0, 12));  // the same bullet again
  EXPECT_EQ(e->hp(), 28);
  // A new bullet id, so the hit counts: 28 - 5 = 23. The clip compared below is still the one from
  // the first bullet.
  e->parseAttack(shot(1, 5, 3));  // a skill hit: no hit clip
  EXPECT_EQ(e->hp(), 23);
  EXPECT_EQ(e->hitClip(), hit.get());
  // The capture starts just before the null attack, so the expected list holds that one line and
  // nothing from the earlier hits.
  host::TraceCapture trace;
  e->parseAttack(nullptr);
  EXPECT_EQ(trace.lines(), std::vector<std::string>{"error: attack obj null"});
  EXPECT_EQ(e->hp(), 23);
  // The length of the clip in frames at 30 a second, and one more to pass its end.
  frames(static_cast<int>(std::ceil(hit->totalTime() * 30)) + 1);
  EXPECT_EQ(e->hitClip(), nullptr);
  EXPECT_EQ(hit->parent(), nullptr);
  // A clip that had left the display but stayed in the juggler would go on being advanced.
  EXPECT_FALSE(engine::core::Engine::currentJuggler()->contains(hit));
}

TEST_F(EnemyUnitTest, AnAttackingEnemyStrikesOnceARunAndWalksOnlyWhileWalking) {
  Ref<EnemyUnit> e = enemy(kPlain, 3, 200);
  ASSERT_TRUE(e);
  EXPECT_TRUE(shows(e, EnemyUnit::STATUS_WALK));
  EXPECT_FALSE(e->clip(EnemyUnit::STATUS_ATTACK)->visible());
  // A walking enemy takes the new y; the same kind of write is dropped further down, once it
  // attacks.
  e->setY(210);
  EXPECT_EQ(e->y(), 210);
  e->setStatus(EnemyUnit::STATUS_ATTACK);
  EXPECT_TRUE(shows(e, EnemyUnit::STATUS_ATTACK));
  EXPECT_FALSE(e->clip(EnemyUnit::STATUS_WALK)->visible());
  e->setY(230);  // dropped while attacking
  EXPECT_EQ(e->y(), 210);
  // Two full runs give two events, so a strike belongs to a run of the clip and not to a frame.
  runsOf(e, EnemyUnit::STATUS_ATTACK, 2);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0]->attackType, 1);
  EXPECT_EQ(heard[0]->damage, 4);
  EXPECT_EQ(heard[0]->column, 3);
  // The event carries the last y that was accepted, 210, and not the dropped 230.
  EXPECT_EQ(heard[0]->yPos, 210);
  EXPECT_EQ(heard[0]->bulletIcon, "");
  EXPECT_EQ(e->status(), EnemyUnit::STATUS_ATTACK);
}

TEST_F(EnemyUnitTest, ASelfDestroyingEnemyDiesAfterItsFirstStrikeAndLeaves) {
  Ref<EnemyUnit> e = enemy(kSelfDestroying, 2, 300);
  ASSERT_TRUE(e);
  e->setStatus(EnemyUnit::STATUS_ATTACK);
  // The bar already goes when the attack begins, before the strike has taken the strength.
  EXPECT_FALSE(e->bar()->visible());
  runsOf(e, EnemyUnit::STATUS_ATTACK, 1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0]->attackType, 7);
  // The strike sets the strength to 0 but leaves the status alone until the next request.
  EXPECT_EQ(e->hp(), 0);
  // The step's next request turns into death; later requests change nothing.
  e->setStatus(EnemyUnit::STATUS_ATTACK);
  EXPECT_EQ(e->status(), EnemyUnit::STATUS_DEAD);
  EXPECT_TRUE(shows(e, EnemyUnit::STATUS_DEAD));
  // Even with the second argument set, a request cannot bring a dead enemy back to walking.
  e->setStatus(EnemyUnit::STATUS_WALK, true);
  EXPECT_EQ(e->status(), EnemyUnit::STATUS_DEAD);
  // Held before the enemy leaves, so the juggler can be asked about the clip afterwards.
  Ref<engine::display::MovieClip> walk(e->clip(EnemyUnit::STATUS_WALK));
  runsOf(e, EnemyUnit::STATUS_DEAD, 1);
  EXPECT_EQ(e->parent(), nullptr);
  EXPECT_FALSE(engine::core::Engine::currentJuggler()->contains(walk));
  // Still one event: neither dying nor leaving strikes again.
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(EnemyUnitTest, AurasReachUnderOneHundredSixtyPoints) {
  // For both aura types the rows lie just inside, on and just outside the limit, so the test tells
  // "under 160" from "up to 160".
  const struct {
    int giver;
    double distance;
    bool under;
  } cases[] = {{kDefenceAura, 159, true}, {kDefenceAura, 160, false}, {kDefenceAura, 161, false},
               {kSpeedAura, 159, true},   {kSpeedAura, 160, false},   {kSpeedAura, 161, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.giver << " at " << k.distance);
    Ref<EnemyUnit> giver = enemy(k.giver, 2, 100);
    // Both stand in the same column, so the difference in y is the whole distance between them.
    Ref<EnemyUnit> taker = enemy(kPlain, 2, 100 + k.distance);
    ASSERT_TRUE(giver && taker);
    taker->setBuff(giver.get());
    giver->setBuff(giver.get());  // never its own
    const bool defence = k.giver == kDefenceAura;
    EXPECT_EQ(defence ? taker->underDefenceAura() : taker->underSpeedAura(), k.under);
    EXPECT_EQ((defence ? taker->defenceMarker() : taker->speedMarker()) != nullptr, k.under);
    EXPECT_FALSE(giver->underDefenceAura() || giver->underSpeedAura());
    if (defence) {
      taker->parseAttack(shot(0, 10));
      // Under the aura half of the 10 gets through, 40 - 5 = 35; without it the full 10 counts and
      // 30 is left.
      EXPECT_EQ(taker->hp(), k.under ? 35 : 30);
    } else {
      // 40 × 150 / 100 = 60.
      EXPECT_EQ(taker->walkSpeed(), k.under ? 60 : 40);
    }
    if (k.under) {
      // 160 keeps the aura; beyond it the aura and its marker go at the next y write.
      taker->setY(100 + 160);
      EXPECT_TRUE(defence ? taker->underDefenceAura() : taker->underSpeedAura());
      // The same y is written twice: the first write takes the enemy out of reach, the second is
      // the one by which the aura has to be gone.
      taker->setY(100 + 161);
      taker->setY(100 + 161);
      EXPECT_FALSE(taker->underDefenceAura() || taker->underSpeedAura());
      EXPECT_EQ(taker->defenceMarker(), nullptr);
      EXPECT_EQ(taker->speedMarker(), nullptr);
    }
    // Clears the layer, so that the pair of one row is not left standing beside the next.
    giver->removeFromParent(true);
    taker->removeFromParent(true);
  }
}

TEST_F(EnemyUnitTest, TheLastGiverInListOrderHoldsTheAuraAndADeadGiverLetsGo) {
  Ref<EnemyUnit> first = enemy(kDefenceAura, 1, 100);
  Ref<EnemyUnit> second = enemy(kDefenceAura, 3, 100);
  Ref<EnemyUnit> taker = enemy(kPlain, 2, 100);
  ASSERT_TRUE(first && second && taker);
  taker->setBuff(first.get());
  // The later call takes over as holder. Both givers are one column away, 80 points, so distance
  // does not decide.
  taker->setBuff(second.get());
  second->setHp(0);
  taker->setY(101);  // the holder has no strength: the aura goes though the first is near
  EXPECT_FALSE(taker->underDefenceAura());
}

TEST_F(EnemyUnitTest, AJumperGoesInvulnerableOnAHitThenJumpsByTheRandomDraw) {
  // The jump has two branches, to the right below column 4 and to the left from there; columns 0
  // and 4 run one each.
  for (int column : {0, 4}) {
    for (int seed : {3, 11}) {
      SCOPED_TRACE(testing::Message() << "column " << column << " seed " << seed);
      Ref<EnemyUnit> e = enemy(kJumper, column, 200);
      ASSERT_TRUE(e);
      e->parseAttack(shot(0, 1));
      EXPECT_EQ(e->status(), EnemyUnit::STATUS_SPECIAL);
      EXPECT_TRUE(e->godMode());
      EXPECT_EQ(e->skillTimes(), 1);
      EXPECT_FALSE(e->bar()->visible());
      // Read after the first hit, which did count, so the comparison covers the second bullet
      // alone.
      const double hp = e->hp();
      // The new bullet id matters: with id 0 the hit would be dropped as a repeat and would say
      // nothing about invulnerability.
      e->parseAttack(shot(1, 5));  // ignored while invulnerable
      EXPECT_EQ(e->hp(), hp);
      e->setStatus(EnemyUnit::STATUS_ATTACK);  // the step's requests wait
      EXPECT_EQ(e->status(), EnemyUnit::STATUS_SPECIAL);
      // The generator is seeded, drawn once to learn r, then seeded again so that the jump draws
      // the same r. This holds as long as the jump makes the first draw after the seeding.
      host::Math::seed(seed);
      const double r = host::Math::random();
      host::Math::seed(seed);
      runsOf(e, EnemyUnit::STATUS_SPECIAL, 1);
      // With r = 0.5, column 0 moves by ceil(3.5) to column 4, and column 4 goes to floor(2),
      // column 2.
      const int expected = column < 4 ? column + static_cast<int>(std::ceil(r * (7 - column)))
                                      : static_cast<int>(std::floor(r * column));
      EXPECT_EQ(e->column(), expected);
      // From column 4 the floor gives at most 3, since r stays below 1, so the jumper really
      // leaves its column.
      EXPECT_TRUE(column < 4 ? expected >= 1 && expected <= 7 : expected >= 0 && expected <= 3);
      EXPECT_EQ(e->x(), expected * 80 + 40);
      EXPECT_EQ(e->status(), EnemyUnit::STATUS_WALK);
      EXPECT_FALSE(e->godMode());
      EXPECT_TRUE(e->bar()->visible());
      e->removeFromParent(true);
    }
  }
}

TEST_F(EnemyUnitTest, ALockerStopsAtEachDepthAndThrowsOneLockAfterThreeRuns) {
  Ref<EnemyUnit> e = enemy(kLocker, 5, 100);
  ASSERT_TRUE(e);
  e->setY(150);  // not beyond 1 × 150
  EXPECT_EQ(e->status(), EnemyUnit::STATUS_WALK);
  // One point past the first depth is enough; exactly 150 above was not.
  e->setY(151);
  EXPECT_EQ(e->status(), EnemyUnit::STATUS_SPECIAL);
  EXPECT_EQ(e->skillTimes(), 1);
  e->setY(170);  // stays while special
  EXPECT_EQ(e->y(), 151);
  // The wait is split: two runs must stay silent and only the third brings the event.
  runsOf(e, EnemyUnit::STATUS_SPECIAL, 2);
  EXPECT_TRUE(heard.empty());
  runsOf(e, EnemyUnit::STATUS_SPECIAL, 1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0]->attackType, 12);
  // A lock does no damage; the event's type 12 sets it apart from a strike.
  EXPECT_EQ(heard[0]->damage, 0);
  EXPECT_EQ(heard[0]->column, 5);
  EXPECT_EQ(heard[0]->bulletIcon, e->baseData()->bulletIcon);
  EXPECT_EQ(e->status(), EnemyUnit::STATUS_WALK);
  // The second depth is 2 × 150 = 300, so 301 triggers it.
  e->setY(301);
  EXPECT_EQ(e->status(), EnemyUnit::STATUS_SPECIAL);
  runsOf(e, EnemyUnit::STATUS_SPECIAL, 3);
  EXPECT_EQ(heard.size(), 2u);
  // 451 is beyond 3 × 150, but skillNum is 2 and both actions are used, so the y is taken and the
  // enemy walks on.
  e->setY(451);  // no special action left
  EXPECT_EQ(e->status(), EnemyUnit::STATUS_WALK);
  EXPECT_EQ(e->y(), 451);
}

TEST_F(EnemyUnitTest, EnemiesThatCannotBeBuiltAreLoggedAndNotMade) {
  // This is the collection's own record, not a copy for the test: the second case changes it and
  // create() then sees the change.
  auto record = com::quillmoth::data::BaseConfig::get().soliderCollection->getItemById(kPlain);
  ASSERT_TRUE(record);
  const struct {
    int id;
    const char* source;
    const char* line;
  } cases[] = {
      {999, nullptr, "error: id错误，配置里不存在该怪物id,999"},
      {kPlain, "nosuch", "error: no enemy frames,nosuch1"},
  };
  for (const auto& k : cases) {
    // Only the second row overwrites the source. The error shows the frames were looked up as
    // "nosuch1".
    if (k.source) record->sourceId = k.source;
    host::TraceCapture trace;
    EXPECT_FALSE(EnemyUnit::create(k.id));
    const std::vector<std::string> lines = trace.lines();
    // The line is searched for among the captured ones, so other log lines do not fail the case.
    EXPECT_NE(std::find(lines.begin(), lines.end(), k.line), lines.end()) << k.line;
  }
}

TEST_F(EnemyUnitTest, GoldenEnemiesWithBarsAndAurasFencesInTheirBandsAndABarrier) {
  // Enemies: a defence giver and a speed giver, each with a neighbour under its aura (markers),
  // a wounded one, a jumper and a locker.
  Ref<EnemyUnit> shield = enemy(kDefenceAura, 1, 260);
  // One column across and 40 down from its giver, well within the reach of 160; the speed pair
  // below stands the same way.
  Ref<EnemyUnit> guarded = enemy(kPlain, 2, 300);
  Ref<EnemyUnit> drummer = enemy(kSpeedAura, 4, 200);
  Ref<EnemyUnit> hurried = enemy(kPlain, 5, 240);
  Ref<EnemyUnit> wounded = enemy(kPlain, 0, 420);
  Ref<EnemyUnit> ghost = enemy(kJumper, 6, 380);
  Ref<EnemyUnit> locker = enemy(kLocker, 7, 120);
  ASSERT_TRUE(shield && guarded && drummer && hurried && wounded && ghost && locker);
  // No battle step hands out auras here, so the giver is passed to its neighbour directly.
  guarded->setBuff(shield.get());
  hurried->setBuff(drummer.get());
  wounded->setHp(15);
  // Fences in the four bands, two of them by hits (their hit look shows for 300 ms).
  const auto& fences = scene->fenceList();
  // The loop below writes to indices 0 to 7, so a different count has to stop the test.
  ASSERT_EQ(fences.size(), 8u);
  const double full = fences[0]->hp();
  // Shares of full strength, one for each of the four bands and then the same four again.
  const double ratios[] = {1, 0.7, 0.4, 0.1, 1, 0.7, 0.4, 0.1};
  for (size_t c = 0; c < 8; ++c) fences[c]->setHp(full * ratios[c]);
  // 12 frames are 400 ms, longer than the 300 ms flash, so the fences have settled into their
  // resting looks before the picture.
  frames(12);
  // A barrier in column 3 at a third of its strength.
  auto record = host::make<com::quillmoth::data::vo::SkillVo>();
  record->skillType = 7;
  record->value = 90;
  auto stump = host::make<com::quillmoth::ui::common::StumpSprite>(record);
  // x is the left edge of the barrier, so half its width is taken off the column centre at 280.
  stump->setX(3 * 80 + 40 - stump->width() / 2);
  stump->setY(470);
  stump->setHp(30);
  scene->enemyLayerSprite()->addChild(stump);
  // The frame count fixes how far the moving clips have come, so changing it changes the picture
  // to compare.
  frames(7);
  host::Ref<host::display::BitmapData> shot = screenshot();
  ASSERT_TRUE(shot);
  EXPECT_TRUE(testsupport::matchesGolden(*shot, "game", "battle_enemies_fences", 8));
}

}  // namespace
