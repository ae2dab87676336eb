// The battle grid and its elements on the virtual clock: gap closing, the refill from below,
// dimming, the hint, the look-ups, and the element's looks and step animations; golden image of a
// grid with every look at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets.h"
#include "com/quillmoth/ResetForTests.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/ui/common/UnitMc.h"
#include "com/quillmoth/ui/game/HeroGrid.h"
#include "com/quillmoth/userData/vo/BlockVo.h"
#include "com/tweenkit/TweenRuntime.h"
#include "engine/core/RenderSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/textures/Texture.h"
#include "engine/utils/AssetManager.h"
#include "extend/PixelMaskDisplayObject.h"
#include "host/core/Math.h"
#include "host/core/Trace.h"
#include "host/display/BitmapData.h"
#include "host/runtime/RunLoop.h"
#include "support/EngineOnGpu.h"
#include "support/Golden.h"

namespace {

using com::quillmoth::data::vo::SkillVo;
using com::quillmoth::ui::common::UnitMc;
using com::quillmoth::ui::game::HeroGrid;
using com::quillmoth::userData::vo::BlockVo;
using engine::display::Sprite;
using host::Ref;

// Half of the grid's own size: 8 columns of 80 are 640 wide and 6 rows are 480 high, so the golden
// test draws it at scale 0.5 to fill this area exactly.
constexpr int kW = 320, kH = 240;

// Paints a texture pixel by pixel from a function of x and y that answers a colour with alpha
// first; 0 leaves the pixel transparent.
template <class F>
Ref<engine::textures::Texture> patterned(int w, int h, F&& colour) {
  auto bitmap = host::make<host::display::BitmapData>(w, h, true, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bitmap->setPixel32(x, y, colour(x, y));
  return engine::textures::Texture::fromBitmapData(bitmap, false);
}

// x is the column and y the row, so block(3, 2) lands on grid->at(2, 3). The default asset 1 goes
// with the "block1" texture made in SetUp.
Ref<BlockVo> block(int x, int y, int asset = 1) {
  auto b = host::make<BlockVo>();
  b->x = x;
  b->y = y;
  b->asset = asset;
  return b;
}

// Supplies painted textures and four element records in place of the game's own art, so sizes and
// positions in the tests follow from numbers in this code. Grid tests call makeGrid first; element
// tests put single elements on the layer and leave grid null.
class BattleGridTest : public testsupport::EngineOnGpuTest {
 protected:
  void SetUp() override {
    EngineOnGpuTest::SetUp();
    // A fatal assertion only leaves the function it stands in, so each step has to be checked
    // before the engine is used.
    if (HasFatalFailure()) return;
    startEngine("standard", kW, kH);
    if (HasFatalFailure()) return;
    engine->stage()->setColor(0x303030);
    engine->start();
    // Element kinds are drawn at random. The fixed seed makes every run draw the same grid, which
    // the tests that need several kinds present depend on.
    host::Math::seed(7);

    auto* store = Assets::otherAssets();
    // Four kinds: 72-pixel discs of their own colour inside an 80-pixel square.
    const uint32_t kinds[4] = {0xFFB040E0, 0xFFE03030, 0xFF30C040, 0xFFF0F0F0};
    for (int i = 0; i < 4; ++i) {
      const uint32_t c = kinds[i];
      store->addTexture("hero" + std::to_string(i + 1), patterned(80, 80, [c](int x, int y) {
                          const int dx = x - 40, dy = y - 40;
                          // Within 36 pixels of the centre (40, 40): the disc's edge stays 4
                          // pixels inside the square.
                          return dx * dx + dy * dy < 36 * 36 ? c : 0u;
                        }));
      auto record = host::make<SkillVo>();
      // Record i has kind 8 + i and icon i + 1, so record 1 is kind 9 drawn with "hero2". Tests
      // turn a kind back into an index by taking off 8.
      record->skillType = 8 + i;
      record->skillIcon = i + 1;
      heroData.push_back(record);
    }
    store->addTexture("block1", patterned(80, 80, [](int x, int y) {
                        return (x / 10 + y / 10) % 2 ? 0xFF805020 : 0xFF603010;
                      }));
    store->addTexture("lock", patterned(60, 60, [](int x, int y) {
                        return x < 6 || y < 6 || x >= 54 || y >= 54 ? 0xFFFFD000 : 0u;
                      }));
    store->addTexture("GuangHuan_XiaoChu", patterned(84, 84, [](int x, int y) {
                        return x < 4 || y < 4 || x >= 80 || y >= 80 ? 0xFF00FFFF : 0u;
                      }));
    // Only one quarter is painted, so the angle of the turning ring can be seen in a picture.
    store->addTexture("GuangQuan_XiaoChu", patterned(40, 40, [](int x, int y) {
                        return x < 20 && y < 20 ? 0xFFFF8000 : 0u;
                      }));
    store->addTexture("black", patterned(80, 80, [](int, int) { return 0xFF000000u; }));
    store->addTexture("LiuGuang_XiaoChu", patterned(60, 160, [](int x, int) {
                        return x >= 20 && x < 40 ? 0xFFFFFF80 : 0u;
                      }));

    layer = host::make<Sprite>();
    engine->stage()->addChild(layer);
  }

  void TearDown() override {
    // Tests of single elements never make a grid. When there is one it is disposed before the
    // layer is let go and before the tweens are reset.
    if (grid) grid->dispose();
    grid = nullptr;
    layer = nullptr;
    heroData.clear();
    com::tweenkit::resetForTests();
    com::quillmoth::resetForTests();
    EngineOnGpuTest::TearDown();
  }

  // The delay is the time between refill ticks in milliseconds. An earlier grid is replaced
  // without being disposed, so a test that makes several must dispose each one itself.
  void makeGrid(HeroGrid::Settings settings = {}, double delay = 100) {
    grid = host::make<HeroGrid>(layer, heroData, delay, settings);
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) host::runtime::RunLoop::runFrame();
  }
  // Frames of `seconds` at 30 frames a second, plus one for the tween's last render.
  static void seconds(double s) { frames(static_cast<int>(s * 30 + 0.5) + 1); }
  Ref<UnitMc> element(size_t kind = 0) { return host::make<UnitMc>(heroData[kind]); }

  Ref<Sprite> layer;
  std::vector<Ref<SkillVo>> heroData;
  Ref<HeroGrid> grid;
};

// ---- the grid -------------------------------------------------------------------------------

TEST_F(BattleGridTest, AFullGridOfEveryKindAtItsCellsWithItsBlocks) {
  makeGrid();
  grid->createHeros({block(3, 2), block(7, 5)});
  std::vector<int> perKind(4);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 8; ++c) {
      UnitMc* hero = grid->at(r, c);
      ASSERT_NE(hero, nullptr);
      EXPECT_EQ(hero->x(), c * 80);
      EXPECT_EQ(hero->y(), r * 80 + 552);
      EXPECT_EQ(hero->parent(), layer.get());
      // Kinds run from 8 to 11, so taking off 8 gives the slot of the count.
      ++perKind[hero->type - 8];
      EXPECT_EQ(hero->blocked(), (r == 2 && c == 3) || (r == 5 && c == 7));
    }
  for (int n : perKind) EXPECT_GT(n, 3);  // 48 draws of four kinds at equal chance
  // A blocked element stays in its cell with its own picture hidden and the block's picture shown
  // instead.
  EXPECT_FALSE(grid->at(2, 3)->image()->visible());
  ASSERT_NE(grid->at(2, 3)->blockImage(), nullptr);
}

TEST_F(BattleGridTest, BlocksOutsideTheGridAreLoggedAndSkipped) {
  makeGrid();
  host::TraceCapture trace;
  // The first two lie one past the last column and the last row, the third one before the first
  // column. The valid block comes last to show that the bad ones do not end the loop.
  grid->createHeros({block(8, 0), block(0, 6), block(-1, 2), block(0, 0)});
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{"error: block outside the grid,8,0",
                                                     "error: block outside the grid,0,6",
                                                     "error: block outside the grid,-1,2"}));
  EXPECT_TRUE(grid->at(0, 0)->blocked());
}

// One column's story: which rows are blocked, which are removed, and who stands where afterwards.
// Rows are numbered from the top.
struct PackCase {
  const char* name;
  std::vector<int> blockedRows;  // of column 2
  std::vector<int> removedRows;
  // After packing: the original row of each row's element (-1 empty).
  std::vector<int> expected;
};

// Each case packs column 2. In "block stays" rows 0 and 1 go and row 2 is blocked: elements 3 and
// 4 rise to rows 0 and 1, element 2 keeps its place, element 5 goes up to row 3, and rows 4 and 5
// are left empty.
TEST_F(BattleGridTest, GapsCloseUpwardsPastBlockedAndLockedElements) {
  const PackCase cases[] = {
      {"one gap", {}, {2}, {0, 1, 3, 4, 5, -1}},
      {"top two", {}, {0, 1}, {2, 3, 4, 5, -1, -1}},
      {"block stays", {2}, {0, 1}, {3, 4, 2, 5, -1, -1}},
      {"whole column", {}, {0, 1, 2, 3, 4, 5}, {-1, -1, -1, -1, -1, -1}},
      {"bottom block", {5}, {1}, {0, 2, 3, 4, -1, 5}},
      {"nothing under", {}, {5}, {0, 1, 2, 3, 4, -1}},
  };
  for (const PackCase& k : cases) {
    SCOPED_TRACE(k.name);
    makeGrid();
    grid->createHeros({});
    // Remembers each element by its first row and keeps it alive, so the table can be compared by
    // identity after the move.
    std::vector<Ref<UnitMc>> original;
    for (int r = 0; r < 6; ++r) original.push_back(Ref<UnitMc>(grid->at(r, 2)));
    for (int r : k.blockedRows) original[r]->setBlock(nullptr);
    std::vector<Ref<UnitMc>> removed;
    for (int r : k.removedRows) removed.push_back(original[r]);
    grid->remove(removed);
    grid->verticalPackBlock();
    for (int r = 0; r < 6; ++r) {
      const int from = k.expected[r];
      // The table changes at once when the column is packed; only the pictures need time, which is
      // why the positions are checked later.
      EXPECT_EQ(grid->at(r, 2), from < 0 ? nullptr : original[from].get()) << "row " << r;
      if (from > r) {
        // Moving: untouchable and not clickable until it arrives, (from − r) × 0.1 s later.
        EXPECT_FALSE(original[from]->touchable());
        EXPECT_FALSE(original[from]->isClick);
      }
    }
    // The longest rise in the table is three rows, or 0.3 s, so every element has arrived by then.
    seconds(0.6);
    for (int r = 0; r < 6; ++r) {
      const int from = k.expected[r];
      if (from < 0) continue;
      EXPECT_EQ(original[from]->y(), r * 80 + 552) << "row " << r;
      EXPECT_TRUE(original[from]->isClick);
    }
    // The grid and its elements are cleared away so that the next case starts on an empty layer.
    grid->dispose();
    layer->removeChildren(0, -1, true);
  }
}

TEST_F(BattleGridTest, ARiseTakesATenthOfASecondPerRowAndALockedElementStays) {
  makeGrid();
  grid->createHeros({});
  Ref<UnitMc> locked(grid->at(1, 0)), far(grid->at(4, 0));
  locked->setLock(true);
  // Rows 0, 2 and 3 go, leaving the locked element in row 1 and two below it; the one from row 4
  // must pass the lock to reach row 0.
  grid->remove(
      {Ref<UnitMc>(grid->at(0, 0)), Ref<UnitMc>(grid->at(2, 0)), Ref<UnitMc>(grid->at(3, 0))});
  grid->verticalPackBlock();
  EXPECT_EQ(grid->at(1, 0), locked.get());
  EXPECT_EQ(grid->at(0, 0), far.get());  // rises 4 rows, past the locked one: 0.4 s
  frames(11);                            // 0.367 s
  EXPECT_GT(far->y(), 552);
  EXPECT_FALSE(far->isClick);
  // Thirteen frames in all are 0.433 s, just past the 0.4 s of the rise.
  frames(2);
  EXPECT_EQ(far->y(), 552);
  EXPECT_TRUE(far->isClick);
  EXPECT_TRUE(far->touchable());
}

TEST_F(BattleGridTest, ARisingPulsingElementStopsPulsing) {
  makeGrid();
  grid->createHeros({});
  Ref<UnitMc> hero(grid->at(3, 5));
  hero->setIsZoom(true);
  frames(1);
  grid->remove({Ref<UnitMc>(grid->at(2, 5))});
  grid->verticalPackBlock();
  EXPECT_FALSE(hero->isZoom());
  EXPECT_EQ(hero->scaleX(), 1);
  EXPECT_EQ(hero->pivotX(), 0);
  // Column 5 starts at 5 × 80 = 400. The pulse had moved x and the pivot by 40 each, and both must
  // be undone before the rise, or the element would end up beside its column.
  EXPECT_EQ(hero->x(), 400);
  seconds(0.5);
  EXPECT_EQ(hero->y(), 2 * 80 + 552);
  EXPECT_EQ(hero->scaleX(), 1);
}

TEST_F(BattleGridTest, NewElementsRiseFromBelowOnePerColumnPerTick) {
  makeGrid({}, 100);
  grid->createHeros({});
  std::vector<Ref<UnitMc>> column;
  for (int r = 0; r < 6; ++r) column.push_back(Ref<UnitMc>(grid->at(r, 6)));
  grid->remove(column);
  grid->remove({Ref<UnitMc>(grid->at(4, 1))});
  EXPECT_TRUE(grid->refillRunning());
  // Packing moves the gap of column 1 from row 4 to row 5, where the first tick fills it.
  grid->verticalPackBlock();
  // Ticks: column 6 gets one element a tick into its top-most empty cell; column 1 one.
  for (int tick = 1; tick <= 6; ++tick) {
    SCOPED_TRACE(tick);
    // The tick is called by hand and no frame runs between calls, so every arrival is still at its
    // starting height when it is checked.
    grid->checkFillHeros();
    UnitMc* arrived = grid->at(tick - 1, 6);
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(arrived->x(), 480);
    // One cell below the bottom edge of the grid: 552 + 6 × 80 + 80 = 1112.
    EXPECT_EQ(arrived->y(), 1112);
    EXPECT_FALSE(arrived->touchable());
    EXPECT_FALSE(arrived->isClick);
    if (tick < 6) {
      EXPECT_EQ(grid->at(tick, 6), nullptr);
    }
    // The timer stops in the same tick that fills the last gap, not one tick later.
    EXPECT_EQ(grid->refillRunning(), tick < 6);
  }
  EXPECT_NE(grid->at(5, 1), nullptr);
  EXPECT_TRUE(grid->full());
  // The last arrival (row 5, first of its call) rises in (5 + 1) × 0.2 s.
  Ref<UnitMc> last(grid->at(5, 6));
  // The rise takes 1.2 s, or 36 frames: at 35 the element is still below its cell, at 37 it is
  // there.
  frames(35);
  EXPECT_GT(last->y(), 952);
  frames(2);
  EXPECT_EQ(last->y(), 952);
  EXPECT_TRUE(last->isClick);
}

TEST_F(BattleGridTest, TheChargeFillsEveryGapAtOnceStackedBelowTheGrid) {
  makeGrid();
  grid->createHeros({});
  grid->remove(
      {Ref<UnitMc>(grid->at(0, 3)), Ref<UnitMc>(grid->at(1, 3)), Ref<UnitMc>(grid->at(2, 3))});
  grid->verticalPackBlock();
  // With true all gaps are filled in one call, where a tick adds one element to each column.
  grid->fillHeros(true);
  EXPECT_TRUE(grid->full());
  // The three arrivals start at 1112, 1192 and 1272, so they do not cover each other on the way
  // up.
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(grid->at(2 + n, 3)->y(), 1032 + n * 80) << n;
  // Row r, n-th of its column: (r + n) × 0.2 s; row 5 is the third: 1.6 s.
  frames(47);
  EXPECT_GT(grid->at(5, 3)->y(), 952);
  EXPECT_EQ(grid->at(3, 3)->y(), 792);
  frames(1);
  EXPECT_EQ(grid->at(5, 3)->y(), 952);
}

TEST_F(BattleGridTest, ATickOnAFullGridAddsNothingAndStopsTheTimer) {
  makeGrid({}, 50);
  grid->createHeros({});
  const int before = layer->numChildren();
  grid->startRefill();
  // Three frames are 100 ms, past the delay of 50, so at least one tick has found the grid full.
  frames(3);
  EXPECT_FALSE(grid->refillRunning());
  EXPECT_EQ(layer->numChildren(), before);
}

TEST_F(BattleGridTest, TheRefillTimerRunsOnItsDelay) {
  makeGrid({}, 100);
  grid->createHeros({});
  std::vector<Ref<UnitMc>> column;
  for (int r = 0; r < 6; ++r) column.push_back(Ref<UnitMc>(grid->at(r, 0)));
  // Removing elements starts the timer by itself; startRefill is not needed.
  grid->remove(column);
  frames(2);  // 67 ms: no tick yet
  EXPECT_EQ(grid->at(0, 0), nullptr);
  frames(2);  // 133 ms: one tick
  EXPECT_NE(grid->at(0, 0), nullptr);
  EXPECT_EQ(grid->at(1, 0), nullptr);
}

TEST_F(BattleGridTest, PausingStopsARunningRefillAndEveryLaterResumeStartsIt) {
  makeGrid({}, 100);
  grid->createHeros({});
  grid->resumeRefill();
  EXPECT_FALSE(grid->refillRunning());  // never paused while refilling
  grid->pauseRefill();
  // Pausing an idle timer does not set the flag, so a later resume would have nothing to start.
  EXPECT_FALSE(grid->isRefilling());
  grid->remove({Ref<UnitMc>(grid->at(0, 0))});
  // This pause catches a running timer. It sets the flag that makes resumeRefill start the refill
  // again.
  grid->pauseRefill();
  EXPECT_FALSE(grid->refillRunning());
  grid->resumeRefill();
  EXPECT_TRUE(grid->refillRunning());
  frames(4);  // the tick fills the grid and stops the timer
  EXPECT_FALSE(grid->refillRunning());
  grid->pauseRefill();
  grid->resumeRefill();
  // The timer starts although the grid is full; its first tick then stops it again.
  EXPECT_TRUE(grid->refillRunning());  // the flag stays set
}

TEST_F(BattleGridTest, PointsFindTheElementUnderThemOnlyInsideTheGrid) {
  makeGrid();
  grid->createHeros({});
  struct Probe {
    // Pairs of points on either side of each edge: the left and top edges belong to a cell, the
    // right and bottom ones do not. So 639.9 is still column 7 while 640 is outside, and 80 is
    // already column 1.
    double x, y;
    int row, column;  // -1: none
  } probes[] = {{0, 552, 0, 0},     {639.9, 1031.9, 5, 7}, {640, 600, -1, -1},  {100, 1032, -1, -1},
                {100, 551, -1, -1}, {-0.1, 600, -1, -1},   {79.9, 631.9, 0, 0}, {80, 632, 1, 1}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    UnitMc* found = grid->searchBlockBonds(p.x, p.y);
    EXPECT_EQ(found, p.row < 0 ? nullptr : grid->at(p.row, p.column));
  }
  auto cell = grid->searchBlock(grid->at(4, 6));
  ASSERT_TRUE(cell);
  // The answer has the column in x and the row in y, the reverse of the order in which at() takes
  // them.
  EXPECT_EQ(cell->x, 6);
  EXPECT_EQ(cell->y, 4);
  Ref<UnitMc> stranger = element();
  EXPECT_FALSE(grid->searchBlock(stranger.get()));
}

TEST_F(BattleGridTest, ArrivalsDuringAChainAreDimmedUnlessOfItsKindUntilTheFingerLifts) {
  makeGrid();
  grid->createHeros({});
  // Arrivals compare themselves with this kind, while setBlack dims only the elements already
  // there; both are needed to dim the whole grid.
  grid->curentHeroType = 9;
  grid->setBlack(9);
  // The top row is removed without packing, so the arrivals land right there and the other rows
  // stay as they were.
  for (int c = 0; c < 8; ++c) grid->remove({Ref<UnitMc>(grid->at(0, c))});
  grid->fillHeros(true);
  int dimmed = 0, kept = 0;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 8; ++c) {
      UnitMc* hero = grid->at(r, c);
      EXPECT_EQ(hero->isBlack(), hero->type != 9);
      (hero->type == 9 ? kept : dimmed)++;
    }
  // Both kinds of element must occur, or the loop above would have shown only one half of the
  // rule.
  EXPECT_GT(dimmed, 0);
  EXPECT_GT(kept, 0);
  grid->clearBlack();
  // Lifting the finger also forgets the chain's kind, so later arrivals come in lit.
  EXPECT_EQ(grid->curentHeroType, 0u);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 8; ++c) EXPECT_FALSE(grid->at(r, c)->isBlack());
}

TEST_F(BattleGridTest, WithoutDimmingArrivalsDuringAChainStayLit) {
  HeroGrid::Settings settings;
  settings.dimsArrivals = false;
  makeGrid(settings);
  grid->createHeros({});
  // setBlack is left out on purpose: any dimmed element could then only come from the arrivals.
  grid->curentHeroType = 9;
  for (int c = 0; c < 8; ++c) grid->remove({Ref<UnitMc>(grid->at(0, c))});
  grid->fillHeros(true);
  int others = 0;
  for (int c = 0; c < 8; ++c) {
    EXPECT_FALSE(grid->at(0, c)->isBlack());
    others += grid->at(0, c)->type != 9;
  }
  // An arrival of kind 9 would be lit in any case, so at least one of another kind is needed to
  // prove something.
  EXPECT_GT(others, 0);
}

TEST_F(BattleGridTest, TheHintCyclesKindsAndSkipsTheHeldKindOnce) {
  makeGrid();
  grid->createHeros({});
  // Lists the kinds that shine and puts them out again, so the next hint starts from a dark grid.
  auto litKinds = [&] {
    std::vector<uint32_t> kinds;
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 8; ++c) {
        UnitMc* hero = grid->at(r, c);
        if (hero->isLight() && std::find(kinds.begin(), kinds.end(), hero->type) == kinds.end())
          kinds.push_back(hero->type);
        hero->setIsLight(false);
      }
    return kinds;
  };
  Ref<UnitMc> held;
  for (int r = 0; r < 6 && !held; ++r)
    for (int c = 0; c < 8; ++c)
      if (grid->at(r, c)->type == 9) held = Ref<UnitMc>(grid->at(r, c));
  ASSERT_TRUE(held);
  std::vector<std::vector<uint32_t>> seen;
  for (int i = 0; i < 4; ++i) {
    // The held kind is passed over and its turn is used up: the hint goes 8, then 10 in place of
    // 9, then 11, then 8 again.
    if (i == 1) grid->currentHeroMc = held;  // kind 9 is due: 10 shines instead
    if (i == 2) grid->currentHeroMc = nullptr;
    grid->showLight();
    seen.push_back(litKinds());
  }
  EXPECT_EQ(seen, (std::vector<std::vector<uint32_t>>{{8}, {10}, {11}, {8}}));
  // The step counts: one hint per 100 steps.
  grid->count = 0;
  // Ninety-nine steps show nothing; the hundredth gives the hint and sets the count back to 0.
  // Kind 9 is due after the last 8, and nothing is held any more.
  for (int i = 0; i < 99; ++i) grid->countHint();
  EXPECT_TRUE(litKinds().empty());
  grid->countHint();
  EXPECT_EQ(litKinds(), std::vector<uint32_t>{9});
  EXPECT_EQ(grid->count, 0u);
}

TEST_F(BattleGridTest, TheTutorialGridHasSevenRowsOneKindAndItsOwnTimings) {
  HeroGrid::Settings tutorial;
  tutorial.rows = 7;
  tutorial.packSecondsPerRow = 0.2;
  tutorial.packStopsElement = false;
  tutorial.fixedRecord = 1;
  makeGrid(tutorial, 1);
  grid->createHeros({});
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 8; ++c) EXPECT_EQ(grid->at(r, c)->type, 9u);
  // Seven rows end at 552 + 7 × 80 = 1112, so a point at 1111 is still in the last row.
  EXPECT_EQ(grid->searchBlockBonds(0, 1111), grid->at(6, 0));
  Ref<UnitMc> bottom(grid->at(6, 0));
  grid->remove({Ref<UnitMc>(grid->at(5, 0))});
  grid->verticalPackBlock();
  EXPECT_TRUE(bottom->isClick);  // keeps its state while rising
  grid->fillHeros(false);
  // The start height follows the number of rows: one cell below 1112 is 1192, where the six-row
  // grid starts at 1112.
  EXPECT_EQ(grid->at(6, 0)->y(), 1192);
  // One row takes 0.2 s here, or 6 frames; five are too few and seven are enough.
  frames(5);  // 0.167 s of 0.2 s
  EXPECT_GT(bottom->y(), 5 * 80 + 552);
  frames(2);
  EXPECT_EQ(bottom->y(), 5 * 80 + 552);
}

// ---- the element ----------------------------------------------------------------------------

TEST_F(BattleGridTest, AnElementCentresItsPictureAndBlocksWithOrWithoutAPicture) {
  Ref<UnitMc> hero = element(2);
  EXPECT_EQ(hero->type, 10u);
  EXPECT_TRUE(hero->isClick);
  // The picture is 80 wide, so pivot 40 placed at 40 keeps its left edge at 0 while scaling
  // happens about the centre.
  EXPECT_EQ(hero->image()->pivotX(), 40);
  EXPECT_EQ(hero->image()->x(), 40);
  // Null means blocked without a picture of its own: the element's image is hidden, and no child
  // is added.
  hero->setBlock(nullptr);
  EXPECT_TRUE(hero->blocked());
  EXPECT_FALSE(hero->image()->visible());
  EXPECT_EQ(hero->blockImage(), nullptr);
  EXPECT_EQ(hero->numChildren(), 1);
  Ref<UnitMc> other = element(0);
  other->setBlock(block(0, 0));
  ASSERT_NE(other->blockImage(), nullptr);
  EXPECT_EQ(other->blockImage()->parent(), other.get());
  EXPECT_EQ(other->blockImage()->x(), 0);
}

TEST_F(BattleGridTest, ALockLastsOneHundredFiftyStepsAndReusesItsPicture) {
  Ref<UnitMc> hero = element();
  layer->addChild(hero);
  hero->setLock(true);
  engine::display::Image* stamp = hero->lockImage();
  ASSERT_NE(stamp, nullptr);
  EXPECT_EQ(stamp->parent(), hero.get());
  // The stamp is 60 pixels wide, so its pivot is 30; it appears at one and a half times its size
  // and settles.
  EXPECT_EQ(stamp->scaleX(), 1.5);
  EXPECT_EQ(stamp->pivotX(), 30);
  seconds(0.3);  // three steps of 0.083 s: 1, 1.25, 1
  EXPECT_EQ(stamp->scaleX(), 1);
  EXPECT_EQ(stamp->x(), 30);
  // Stops one step before the end of the lock, so that the next call must be the one that opens
  // it.
  for (int i = 0; i < 149; ++i) hero->reduceLocktime();
  EXPECT_TRUE(hero->blocked());
  hero->reduceLocktime();
  EXPECT_FALSE(hero->blocked());
  EXPECT_EQ(stamp->parent(), nullptr);
  // Locking again shows the stamp made the first time and starts the 150 steps afresh, not from
  // what was left.
  hero->setLock(true);
  EXPECT_EQ(hero->lockImage(), stamp);
  EXPECT_EQ(stamp->parent(), hero.get());
  EXPECT_EQ(hero->lockTime(), 150);
}

TEST_F(BattleGridTest, APulseRunsFourStepsAndALockStopsIt) {
  Ref<UnitMc> hero = element();
  hero->setX(160);
  hero->setY(632);
  layer->addChild(hero);
  hero->setIsZoom(true);
  EXPECT_EQ(hero->pivotX(), 40);
  // The pivot moves to the centre, so x has to move by the same 40 to keep the element in place:
  // 160 becomes 200.
  EXPECT_EQ(hero->x(), 200);
  std::vector<double> scales;
  for (int i = 0; i < 9; ++i) {
    frames(1);
    scales.push_back(hero->scaleX());
  }
  // The first step grows towards 1.18, the second shrinks below 1, the last ends at 1.
  EXPECT_GT(scales[0], 1);
  EXPECT_LT(*std::min_element(scales.begin(), scales.end()), 0.9);
  EXPECT_EQ(scales.back(), 1);
  EXPECT_FALSE(hero->isZoom());
  EXPECT_EQ(hero->pivotX(), 0);
  EXPECT_EQ(hero->x(), 160);
  EXPECT_EQ(hero->y(), 632);

  hero->setIsZoom(true);
  frames(2);
  // A lock in mid-pulse must put back the scale, pivot and position at once; otherwise the element
  // would stay shifted by half a cell.
  hero->setLock(true);
  EXPECT_FALSE(hero->isZoom());
  EXPECT_EQ(hero->scaleX(), 1);
  EXPECT_EQ(hero->pivotX(), 0);
  EXPECT_EQ(hero->x(), 160);
  EXPECT_EQ(hero->y(), 632);
  hero->setIsZoom(true);  // refused while locked
  EXPECT_FALSE(hero->isZoom());
  // Frames run on to show that no leftover step of the stopped pulse changes the scale afterwards.
  frames(10);
  EXPECT_EQ(hero->scaleX(), 1);
}

TEST_F(BattleGridTest, ABlackOutFadesInOnceAndLeavesAtOnceForReuse) {
  Ref<UnitMc> hero = element();
  layer->addChild(hero);
  hero->setIsBlack(true);
  engine::display::Image* cover = hero->cover();
  ASSERT_NE(cover, nullptr);
  frames(6);
  const double midway = cover->alpha();
  // Dimming an element that is already dim must not restart the fade, or the cover would flash
  // back to clear.
  hero->setIsBlack(true);  // no second fade from 0
  EXPECT_EQ(cover->alpha(), midway);
  EXPECT_FALSE(hero->touchable());
  frames(10);
  EXPECT_DOUBLE_EQ(cover->alpha(), 0.8);
  hero->setIsBlack(false);
  EXPECT_EQ(cover->parent(), nullptr);
  EXPECT_TRUE(hero->touchable());
  hero->setIsBlack(true);
  // The same cover is used again, so its alpha has to be set back to 0 before the new fade.
  EXPECT_EQ(hero->cover(), cover);
  EXPECT_EQ(cover->alpha(), 0);
}

TEST_F(BattleGridTest, RingsAreMadeOnceAndTheShootRingTurns) {
  Ref<UnitMc> hero = element();
  hero->setX(240);
  hero->setSelected(true);
  engine::display::Image* ring = hero->selectRing();
  // The element is moved between the two calls so that a second selection, if it were not ignored,
  // would change targetX from 240 to 320.
  hero->setX(320);
  hero->setSelected(true);
  EXPECT_EQ(hero->selectRing(), ring);
  EXPECT_EQ(hero->targetX, 240);
  EXPECT_EQ(ring->x(), 40);
  // The ring is 84 wide with its pivot at 42, and stands on the centre of the 80-pixel cell at 40.
  EXPECT_EQ(ring->pivotX(), 42);
  hero->setShootPoint(true);
  engine::display::Image* arrow = hero->shootRing();
  hero->setShootPoint(true);
  EXPECT_EQ(hero->shootRing(), arrow);
  hero->tick();
  hero->tick();
  // Each tick turns the ring by 0.05; the sum is compared with a tolerance because such steps are
  // not exact in floating point.
  EXPECT_NEAR(arrow->rotation(), 0.1, 1e-12);
  hero->setSelected(false);
  hero->setShootPoint(false);
  EXPECT_EQ(hero->selectRing(), nullptr);
  EXPECT_EQ(hero->shootRing(), nullptr);
  EXPECT_EQ(hero->numChildren(), 1);
}

TEST_F(BattleGridTest, TheHintShineCrossesThePictureInTwoSeconds) {
  Ref<UnitMc> hero = element();
  layer->addChild(hero);
  hero->setIsLight(true);
  extend::PixelMaskDisplayObject* holder = hero->lightHolder();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->parent(), hero.get());
  EXPECT_EQ(hero->light()->x(), -88);
  // 58 frames are 1.93 s, so the light is still moving; three more pass the 2 s and end the shine.
  frames(58);
  EXPECT_LT(hero->light()->x(), 33);
  EXPECT_TRUE(hero->isLight());
  frames(3);
  EXPECT_EQ(hero->light()->x(), 33);
  EXPECT_EQ(hero->light()->y(), -40);
  EXPECT_FALSE(hero->isLight());
  EXPECT_EQ(holder->parent(), nullptr);
  hero->setIsLight(true);  // the same holder, the light back at its start
  EXPECT_EQ(hero->lightHolder(), holder);
  EXPECT_EQ(holder->parent(), hero.get());
  EXPECT_EQ(hero->light()->x(), -88);
}

TEST_F(BattleGridTest, AVanishingElementComesOnTopShrinksAndLeavesAfterAQuarterSecond) {
  // The second element is added after the first and so lies above it, until destory brings the
  // first to index 1.
  Ref<UnitMc> hero = element(), other = element(1);
  hero->setX(80);
  layer->addChild(hero);
  layer->addChild(other);
  hero->setSelected(true);
  hero->setShootPoint(true);
  hero->destory();
  EXPECT_EQ(layer->getChildIndex(hero), 1);
  EXPECT_FALSE(hero->touchable());
  EXPECT_EQ(hero->pivotX(), hero->width() / 2);
  frames(6);  // two steps of 0.08 s
  EXPECT_FALSE(hero->image()->visible());
  EXPECT_EQ(hero->parent(), layer.get());
  // Nine frames are 0.3 s in all, past the quarter second after which the element leaves its
  // parent.
  frames(3);
  EXPECT_EQ(hero->parent(), nullptr);
  // The ring outlives the removal, which lets the test read the size its growth ended at.
  EXPECT_TRUE(hero->selectRing() != nullptr);
  EXPECT_NEAR(hero->selectRing()->scaleX(), 1.3, 1e-9);
}

// The vanishing also animates the selection ring; an element never selected has none and must
// leave all the same.
TEST_F(BattleGridTest, AnElementWithoutASelectionRingStillLeaves) {
  Ref<UnitMc> hero = element();
  layer->addChild(hero);
  hero->destory();
  frames(9);
  EXPECT_EQ(hero->parent(), nullptr);
}

// ---- drawn ----------------------------------------------------------------------------------

TEST_F(BattleGridTest, GoldenGridWithEveryLook) {
  makeGrid();
  layer->setScaleX(0.5);
  layer->setScaleY(0.5);
  // The grid starts at 552, which is 276 at half scale; moving the layer up by that much puts its
  // top row at the top of the picture.
  layer->setY(-552 * 0.5);
  grid->createHeros({block(1, 1)});
  grid->at(4, 1)->setLock(true);
  grid->at(3, 2)->setSelected(true);
  grid->at(3, 3)->setSelected(true);
  grid->at(3, 3)->setShootPoint(true);
  // The chain's kind is read from the selected element because the grid is drawn at random; every
  // other kind is then dimmed.
  grid->curentHeroType = grid->at(3, 2)->type;
  grid->setBlack(grid->curentHeroType);
  // Sets the hint's turn to the first record, so the kind that shines does not depend on earlier
  // hints.
  grid->currentType = 0;
  grid->showLight();
  seconds(1);  // the shine halfway, the cover and the stamp settled
  auto support = host::make<engine::core::RenderSupport>();
  auto stage = engine->stage();
  // The stage is drawn by hand here, so the result can be read back right after it, before another
  // frame changes or presents it.
  support->nextFrame();
  support->setRenderTarget(nullptr);
  support->setProjectionMatrix(0, 0, kW, kH, kW, kH, &stage->cameraPosition());
  engine::core::RenderSupport::clear(stage->color(), 1.0);
  stage->render(*support, 1.0);
  // Quads are collected and drawn in batches; without this flush the last batch would be missing
  // from the picture.
  support->finishQuadBatch();
  auto bitmap = host::make<host::display::BitmapData>(kW, kH, false);
  engine->context()->drawToBitmapData(bitmap);
  support->dispose();
  EXPECT_TRUE(testsupport::matchesGolden(*bitmap, "game", "battle_grid_looks", 6));
}

}  // namespace
