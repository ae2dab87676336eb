// Fences and barriers on the virtual clock: the looks of the strength bands, the hit flash with
// its smoke and 300 ms refresh, the barrier's looks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Assets.h"
#include "com/quillmoth/ResetForTests.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/ui/common/BulletSprite.h"
#include "com/quillmoth/ui/common/FenceSprite.h"
#include "com/quillmoth/ui/common/StumpSprite.h"
#include "com/quillmoth/ui/event/AttackEvent.h"
#include "com/tweenkit/TweenRuntime.h"
#include "engine/display/Image.h"
#include "engine/display/MovieClip.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/textures/Texture.h"
#include "engine/utils/AssetManager.h"
#include "host/core/Trace.h"
#include "host/runtime/RunLoop.h"
#include "support/EngineOnGpu.h"

namespace {

using com::quillmoth::data::vo::SkillVo;
using com::quillmoth::ui::common::BulletSprite;
using com::quillmoth::ui::common::FenceSprite;
using com::quillmoth::ui::common::StumpSprite;
using host::Ref;

// The fixture puts plain coloured textures into the asset store under the names the fences, smoke
// and barriers look up. Their sizes are known, so positions can be checked as exact numbers.
class FenceTest : public testsupport::EngineOnGpuTest {
 protected:
  void SetUp() override {
    EngineOnGpuTest::SetUp();
    // A failed assertion in the base SetUp does not end this one by itself, so it is checked
    // before `engine` is used.
    if (HasFatalFailure()) return;
    engine->start();
    auto* store = Assets::otherAssets();
    // Eight looks for icon 1, two for each of the four bands. The size of 80 by 60 is where the
    // -40 and -60 of the first test come from.
    for (int i = 0; i < 8; ++i)
      store->addTexture("wall100" + std::to_string(i),
                        engine::textures::Texture::fromColor(80, 60, 0xFF000000u + i));
    for (int i = 1; i <= 3; ++i)
      store->addTexture("smoke_000" + std::to_string(i),
                        engine::textures::Texture::fromColor(20, 20));
    for (int i = 1; i <= 4; ++i)
      store->addTexture("stump0" + std::to_string(i), engine::textures::Texture::fromColor(40, 40));
    // Icon 2 gets only three looks on purpose, for the test of missing looks.
    for (int i = 0; i < 3; ++i)
      store->addTexture("wall200" + std::to_string(i), engine::textures::Texture::fromColor(8, 8));
  }
  void TearDown() override {
    // Pending tweens and the game's state are cleared while the engine is still up, the reverse of
    // the order in SetUp.
    com::tweenkit::resetForTests();
    com::quillmoth::resetForTests();
    EngineOnGpuTest::TearDown();
  }
  // `value` is the full strength and `icon` picks the texture family: 1 leads to the wall100 names
  // and 2 to the wall200 names.
  static Ref<SkillVo> record(int value, int icon = 1) {
    auto r = host::make<SkillVo>();
    r->skillType = 7;
    r->skillIcon = icon;
    r->value = value;
    return r;
  }
  static void frames(int n) {
    // One call moves the virtual clock by a thirtieth of a second, so 9 frames make 300 ms.
    for (int i = 0; i < n; ++i) host::runtime::RunLoop::runFrame();
  }
};

TEST_F(FenceTest, AFenceStandsOnItsBottomCentreInItsFirstLook) {
  auto fence = host::make<FenceSprite>(record(100));
  // Half the width to the left and the full height up puts the bottom centre at the fence's own
  // origin.
  EXPECT_EQ(fence->image()->x(), -40);
  EXPECT_EQ(fence->image()->y(), -60);
  EXPECT_EQ(fence->look(), 0);
  EXPECT_EQ(fence->hp(), 100);
  EXPECT_FALSE(fence->touchable());
}

struct Hits {
  const char* name;
  int start;                   // written first, then the flash of that write left to end
  std::vector<double> writes;  // within one flash
  int flashLook;               // the look while flashing (-2: no flash)
  int hpAfter;
  int lookAfter;  // after 300 ms
  bool visibleAfter;
};

TEST_F(FenceTest, StrengthBandsAndTheHitFlash) {
  // Band b rests on look 2b and flashes with 2b + 1. The flash takes the band from before the hit:
  // 60 to 30 flashes with look 3 (band 1) and then rests on look 4 (band 2). Repairs do not flash,
  // and strength is capped at the full 100.
  const Hits cases[] = {
      {"hit 30 from full", 100, {70}, 1, 70, 2, true},
      {"three hits, one flash", 100, {90, 80, 70}, 1, 70, 2, true},
      {"repair above full", 40, {150}, -2, 100, 0, true},
      {"exactly half keeps its look", 40, {50}, -2, 50, 4, true},
      {"exactly a quarter keeps its look", 20, {25}, -2, 25, 6, true},
      {"down to below zero", 10, {-5}, 7, -5, 7, false},
      {"integer part", 100, {70.9}, 1, 70, 2, true},
      {"from the middle band", 60, {30}, 3, 30, 4, true},
  };
  for (const Hits& k : cases) {
    SCOPED_TRACE(k.name);
    auto fence = host::make<FenceSprite>(record(100));
    fence->setHp(k.start);
    // 12 frames are 400 ms, past the 300 ms of a flash, so the writes below start from a resting
    // fence.
    frames(12);  // any flash of the start is over
    ASSERT_FALSE(fence->flashing());
    // No frame runs between the writes, so they fall into one flash and its look stays that of the
    // first hit.
    for (double w : k.writes) fence->setHp(w);
    if (k.flashLook >= 0) {
      EXPECT_TRUE(fence->flashing());
      EXPECT_EQ(fence->look(), k.flashLook);
      ASSERT_NE(fence->smoke(), nullptr);
      EXPECT_EQ(fence->smoke()->parent(), fence.get());
    } else {
      EXPECT_FALSE(fence->flashing());
    }
    EXPECT_EQ(fence->hp(), k.hpAfter);
    frames(8);  // 267 ms: still flashing
    if (k.flashLook >= 0) {
      EXPECT_EQ(fence->look(), k.flashLook);
    }
    frames(2);  // 333 ms
    // The refresh at 300 ms ends the flash and picks the resting look from the strength at that
    // moment.
    EXPECT_FALSE(fence->flashing());
    EXPECT_EQ(fence->look(), k.lookAfter);
    // Only the fence written below zero has its picture hidden.
    EXPECT_EQ(fence->image()->visible(), k.visibleAfter);
    fence->dispose();
  }
}

TEST_F(FenceTest, TheSmokePlaysOnceAndLeavesWithoutBeingDisposed) {
  auto fence = host::make<FenceSprite>(record(100));
  fence->parsesAttack(10);
  engine::display::MovieClip* smoke = fence->smoke();
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->x(), -30);
  EXPECT_EQ(smoke->y(), -73);
  // Three frames at 10 a second last 300 ms; 12 game frames are 400 ms.
  frames(12);  // three frames at 10 a second
  EXPECT_EQ(smoke->parent(), nullptr);
  fence->parsesAttack(10);
  // The second hit shows the same clip object again, which is why the clip must not be disposed
  // when it leaves the display.
  EXPECT_EQ(fence->smoke(), smoke);
  EXPECT_EQ(smoke->parent(), fence.get());
  EXPECT_TRUE(smoke->isPlaying());
  // Both hits count in full: 100 - 10 - 10.
  EXPECT_EQ(fence->hp(), 80);
}

TEST_F(FenceTest, ADisposedFenceCancelsItsRefresh) {
  auto fence = host::make<FenceSprite>(record(100));
  fence->parsesAttack(50);
  fence->dispose();
  frames(12);
  // The flag is cleared by the refresh alone, so after 400 ms it tells that the refresh was
  // cancelled.
  EXPECT_TRUE(fence->flashing());  // the refresh never ran
  EXPECT_EQ(fence->look(), 1);
}

TEST_F(FenceTest, TooFewLooksAreLoggedAndTheMissingOnesKeepThePicture) {
  host::TraceCapture trace;
  auto fence = host::make<FenceSprite>(record(100, 2));
  // The logged 3 is the number of looks found, wall2000 to wall2002.
  EXPECT_EQ(trace.lines(), std::vector<std::string>{"error: too few fence looks,wall2,3"});
  fence->setHp(10);  // band 3: hit look 7 does not exist
  EXPECT_EQ(fence->look(), 1);
  frames(12);
  // A strength of 10 would rest on look 6, but only 0 to 2 exist, so the fence keeps the picture
  // it had.
  EXPECT_EQ(fence->look(), 1);
}

TEST_F(FenceTest, ABarrierShowsTheLookOfItsBand) {
  auto stump = host::make<StumpSprite>(record(100));
  // Reads the texture anew at each call, so it follows the changes made by setHp.
  auto shown = [&] { return stump->image()->texture(); };
  auto* store = Assets::otherAssets();
  EXPECT_EQ(shown(), store->getTexture("stump04").get());
  const struct {
    double hp;
    const char* look;
  } steps[] = {{100, "stump04"}, {80, "stump03"}, {69, "stump02"}, {70, "stump02"},
               {40, "stump02"},  {39, "stump01"}, {10, "stump01"}, {-3, "stump01"}};
  // The steps run on one barrier in this order. 70 and 40 both show stump02 and 39 is the first to
  // show stump01. Unlike a fence, a barrier keeps a strength below zero as written, here -3.
  for (const auto& s : steps) {
    stump->setHp(s.hp);
    EXPECT_EQ(shown(), store->getTexture(s.look).get()) << s.hp;
    EXPECT_EQ(stump->hp(), s.hp);
  }
}

}  // namespace

// Missiles fall on a barrier or on the fence line: a barrier loses the damage with no event; the
// fence line hears a bubbling attack of type 11 for the missile's column.
TEST_F(FenceTest, AMissileHitsItsBarrierOrAnnouncesAFenceBlow) {
  // Added before the missile is built, because its constructor looks the picture up. The height of
  // 30 gives the y of -30.
  Assets::otherAssets()->addTexture("bullet_rock", engine::textures::Texture::fromColor(12, 30));
  auto layer = host::make<engine::display::Sprite>();
  std::vector<Ref<com::quillmoth::ui::event::AttackEvent>> heard;
  // The missile is a child of this sprite, so a bubbling event arrives here. The references keep
  // the events alive for the checks below.
  layer->addEventListener(
      "attack", host::Function([&heard](engine::events::Event* e) {
        heard.emplace_back(dynamic_cast<com::quillmoth::ui::event::AttackEvent*>(e));
      }));
  auto missile = host::make<BulletSprite>(4, 15, 3, "bullet_rock");
  EXPECT_EQ(missile->picture()->y(), -30);
  EXPECT_FALSE(missile->touchable());
  layer->addChild(missile);
  auto stump = host::make<StumpSprite>(record(100));
  // This field alone chooses the path: with a barrier set the damage goes to it, 100 - 15 = 85;
  // with null the blow is announced as an event.
  missile->targetStump = stump;
  missile->finishAttack();
  EXPECT_EQ(stump->hp(), 85);
  EXPECT_TRUE(heard.empty());
  missile->targetStump = nullptr;
  missile->finishAttack();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0]->attackType, 11);
  EXPECT_EQ(heard[0]->damage, 15);
  EXPECT_EQ(heard[0]->column, 3);
  // No y is given for a fence blow. NaN is unequal even to itself, so it needs isnan rather than a
  // comparison.
  EXPECT_TRUE(std::isnan(heard[0]->yPos));
}

TEST_F(FenceTest, AMissileWithoutItsIconIsLoggedAndStillSeen) {
  const struct {
    const char* icon;
    const char* line;
  } cases[] = {{"", "error: bulletIcon null!"},
               {"bullet_none", "error: no missile picture,bullet_none"}};
  for (const auto& k : cases) {
    host::TraceCapture trace;
    auto missile = host::make<BulletSprite>(6, 5, 0, k.icon);
    // The whole list is compared, so the missing picture must be logged exactly once.
    EXPECT_EQ(trace.lines(), std::vector<std::string>{k.line});
    ASSERT_TRUE(missile->picture());
    // Even without its texture the missile gets a picture with a height, so something is there to
    // be seen.
    EXPECT_GT(missile->picture()->height(), 0);
    missile->dispose();
  }
}
