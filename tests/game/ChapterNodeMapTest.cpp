// The node map of a chapter on the real screens: towns, stars and the frontier marker, touches,
// redraws after a win, each chapter's decorations and their end, the snow.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/ui/chapter/Chapter.h"
#include "com/quillmoth/ui/chapter/ChapterBottomBar.h"
#include "com/quillmoth/ui/chapter/ChapterPopup.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/MovieClip.h"
#include "host/core/Math.h"
#include "support/ChapterScreen.h"
#include "tovan/engine/sym/display/SymMovieClip.h"

namespace {

using com::quillmoth::manager::DataMgr;
using com::quillmoth::ui::chapter::Chapter;
using com::quillmoth::ui::chapter::ChapterPopup;
using host::Value;
using tovan::engine::sym::display::SymMovieClip;

// The helpers take towns by number from 1 to 15 and turn what the open map shows into short
// strings and numbers that a case table can hold. They read the view's current chapter on each
// call, so they follow a change of chapter, and a chapter has to be open first.
class ChapterNodeMapTest : public testsupport::ChapterScreenTest {
 protected:
  Chapter& map() { return *view().chapter(); }
  const host::Ref<SymMovieClip>& town(int e) {
    return map().townClips()[static_cast<size_t>(e - 1)];
  }
  // A town's look: its label's first letter ('n', 'd' for "disable", 'w' for "down") and its
  // stars ('0' hidden, else the count shown).
  std::string look(int e) {
    const auto& t = town(e);
    auto stars = t->getMovie("_starMc");
    std::string s(1, t->currentLabel() == "down" ? 'w' : t->currentLabel()[0]);
    // The star clip's frame 0 shows one star, so frame 2 becomes '3'. A hidden clip gives '0'
    // whatever its frame.
    s += stars && stars->visible() ? static_cast<char>('1' + stars->currentFrame()) : '0';
    return s;
  }
  std::string looks() {
    std::string s;
    for (int e = 1; e <= 15; ++e) s += look(e) + (e < 15 ? " " : "");
    return s;
  }
  // The town the marker stands on, 0 for none.
  int marker() {
    const auto& tip = map().frontierMarker();
    if (!tip || tip->parent() != map().skin().get()) return 0;
    for (int e = 1; e <= 15; ++e) {
      if (tip->x() == town(e)->x() && tip->y() == town(e)->y() - 10) return e;
    }
    // A marker that is on the map but over no town gives -1, so a misplaced marker fails
    // differently from an absent one.
    return -1;
  }
  // The assertion leaves just this helper. The calling test runs on, and the failure is still
  // counted.
  void openChapter(int c) {
    tapChapter(c);
    ASSERT_TRUE(chapterBuilt());
  }
};

TEST_F(ChapterNodeMapTest, TownsShowTheirStateStarsAndTheFrontierMarker) {
  struct Case {
    int frontier;
    const char* stars;
    int chapter;
    const char* looks;
    int marker;
  };
  // Frontier 16 is the first level of chapter 2. Chapter 1 therefore has all its towns open and no
  // marker, while chapter 2 has the marker on town 1 and the rest locked.
  const Case cases[] = {
      {1, "", 1, "n0 d0 d0 d0 d0 d0 d0 d0 d0 d0 d0 d0 d0 d0 d0", 1},
      {16, "1-3,2-2,3-1,15-3", 1, "n3 n2 n1 n0 n0 n0 n0 n0 n0 n0 n0 n0 n0 n0 n3", 0},
      {16, "1-3,16-2", 2, "n2 d0 d0 d0 d0 d0 d0 d0 d0 d0 d0 d0 d0 d0 d0", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frontier) + " " + c.stars);
    // The framework has already run SetUp for the test, so each case first takes that screen down.
    // The last case's screen is left for the framework's own TearDown.
    TearDown();
    SetUp();
    openMap({{"hotChapterNodeId", Value(c.frontier)}, {"nodeStars", Value(c.stars)}});
    openChapter(c.chapter);
    EXPECT_EQ(looks(), c.looks);
    EXPECT_EQ(marker(), c.marker);
    // A town carries its level number over the whole game: for chapter 2 the first town holds (2 -
    // 1) * 15 + 1 = 16.
    EXPECT_EQ(town(1)->data->at(0).toInt32(), (c.chapter - 1) * 15 + 1);
  }
}

TEST_F(ChapterNodeMapTest, TouchingATownPressesItAndOpensItsLevel) {
  openMap({{"hotChapterNodeId", Value(3)}});
  openChapter(1);
  tap(town(5)->getChildByName("_townImg").get());  // locked
  settle();
  EXPECT_EQ(look(5), "d0");
  EXPECT_FALSE(popup<ChapterPopup>());

  tap(town(2)->getChildByName("_townImg").get());
  settle();
  ASSERT_TRUE(popup<ChapterPopup>());
  EXPECT_EQ(popup<ChapterPopup>()->chapterNodeId(), 2);
  EXPECT_EQ(look(2), "w0");
  // The popup goes before the next tap, so the popup found afterwards is the one that tap opened.
  popup<ChapterPopup>()->removeFromParent(true);
  settle();

  tap(town(1)->getChildByName("_townImg").get());
  settle();
  EXPECT_EQ(look(1), "w0");
  // Pressing another town releases the one pressed before, so at most one of the two stays down.
  EXPECT_EQ(look(2), "n0");
  EXPECT_EQ(popup<ChapterPopup>()->chapterNodeId(), 1);
}

TEST_F(ChapterNodeMapTest, UpdateInfoAfterAWinMovesTheMarkerAndOpensTheNextTown) {
  openMap({{"hotChapterNodeId", Value(5)}});
  openChapter(1);
  // Town 3 is left pressed on purpose: the look after updateInfo shows that the redraw releases
  // it.
  tap(town(3)->getChildByName("_townImg").get());
  ASSERT_EQ(marker(), 5);
  // The tap was on town 3, so the level being won is set by hand. The two stars then land on town
  // 5 and the frontier moves on to 6.
  DataMgr::get().currSelectedNode = 5;
  com::quillmoth::manager::NetManager::get().missionComplete(2, host::Function([] {}));
  map().updateInfo();
  EXPECT_EQ(marker(), 6);
  EXPECT_EQ(looks(), "n0 n0 n0 n0 n2 n0 d0 d0 d0 d0 d0 d0 d0 d0 d0");  // town 3 no longer down
}

TEST_F(ChapterNodeMapTest, EachChapterHasItsDecorationsAndTakesThemOffTheJugglerWhenClosed) {
  // Level 106 is one past the last, 7 * 15 = 105, so all seven chapters are open.
  openMap({{"hotChapterNodeId", Value(106)}});
  auto* juggler = engine::core::Engine::currentJuggler();
  const size_t expected[] = {6, 4, 2, 0, 5, 0, 17};
  std::vector<host::Ref<engine::display::MovieClip>> previous;
  openChapter(1);
  for (int c = 1; c <= 7; ++c) {
    SCOPED_TRACE(c);
    if (c > 1) {
      tap(view().bottomBar()->skin()->getChildByName("_nextBtn").get());
      ASSERT_TRUE(chapterBuilt());
    }
    EXPECT_EQ(map().decorations().size(), expected[c - 1]);
    for (const auto& clip : map().decorations()) EXPECT_TRUE(juggler->contains(clip));
    // The previous chapter's clips left the juggler when it closed.
    for (const auto& clip : previous) EXPECT_FALSE(juggler->contains(clip));
    // The copied list keeps the clips alive after their chapter closes, so the next round can
    // still look them up in the juggler.
    previous = map().decorations();
  }
  // Chapter 7 has no next chapter to push it out, so it is closed by hand to check its clips too.
  view().chapter()->removeFromParent(true);
  for (const auto& clip : previous) EXPECT_FALSE(juggler->contains(clip));
}

TEST_F(ChapterNodeMapTest, EachChapterWalksItsOwnRoadClearOfItsDecorationsAndBar) {
  // Every town open with stars shown, so each town's bounds hold its stars.
  std::string stars;
  for (int level = 1; level < 106; ++level) stars += std::to_string(level) + "-3,";
  openMap({{"hotChapterNodeId", Value(106)}, {"nodeStars", Value(stars)}});
  openChapter(1);
  // Each road is the x and y of its 15 towns in order. Equal roads fall together in the set, so a
  // size of seven proves them all different.
  std::set<std::vector<double>> roads;
  for (int c = 1; c <= 7; ++c) {
    SCOPED_TRACE(c);
    if (c > 1) {
      tap(view().bottomBar()->skin()->getChildByName("_nextBtn").get());
      ASSERT_TRUE(chapterBuilt());
    }
    // Towns, decorations and the bar have different parents. Their bounds are comparable because
    // all are measured in the skin's space.
    const engine::display::DisplayObject* space = map().skin().get();
    const double barTop = view().bottomBar()->skin()->getBounds(space).y;
    std::vector<double> road;
    std::vector<host::geom::Rectangle> placed;
    for (int e = 1; e <= 15; ++e) {
      SCOPED_TRACE(e);
      const host::geom::Rectangle b = town(e)->getBounds(space);
      EXPECT_GE(b.x, 0);
      EXPECT_LE(b.right(), 640);
      EXPECT_LE(b.bottom(), barTop);
      // Each town is held against those placed before it, which covers every pair once.
      for (const host::geom::Rectangle& other : placed) EXPECT_FALSE(b.intersects(other));
      // Chapter 3's birds cross the whole map in flight; everything else stands still.
      if (c != 3) {
        for (const auto& clip : map().decorations()) {
          EXPECT_FALSE(b.intersects(clip->getBounds(space))) << clip->x() << "," << clip->y();
        }
      }
      placed.push_back(b);
      road.push_back(town(e)->x());
      road.push_back(town(e)->y());
    }
    roads.insert(road);
  }
  EXPECT_EQ(roads.size(), 7u);
}

TEST_F(ChapterNodeMapTest, SnowKeepsAtMostThirteenFlakesFallingAndReusesThem) {
  host::Math::seed(7);
  openMap({{"hotChapterNodeId", Value(106)}});
  openChapter(6);
  // The count is taken while no flake has been added yet; the last check relies on that.
  const int children = map().skin()->numChildren();
  for (int i = 0; i < 10000; ++i) {
    // Calling the update directly advances the snow without drawing. Ten thousand calls span about
    // 26 flake lifetimes of 379, enough to show any growth.
    map().onUpdate(nullptr);
    ASSERT_LE(map().fallingFlakes(), 13u);
  }
  // A flake leaves after 379 frames, before the next enters: 13 images in all, reused ever
  // since.
  EXPECT_GE(map().fallingFlakes(), 12u);
  EXPECT_EQ(map().fallingFlakes() + map().waitingFlakes(), 13u);
  // Waiting flakes stay children of the skin, so the growth equals falling and waiting together
  // and not just those in flight.
  EXPECT_EQ(map().skin()->numChildren(), children + 13);
}

TEST_F(ChapterNodeMapTest, AMapClosedBeforeItsPackageLoadsBuildsNothing) {
  openMap({{"hotChapterNodeId", Value(106)}});
  auto map = host::make<Chapter>(7);
  view().addChild(map);
  // The map is taken off before a frame has run, while its package is still to come. The local
  // reference keeps it alive, so its state can be read after the thirty frames.
  map->removeFromParent(true);
  frames(30);
  EXPECT_FALSE(map->skin());
  EXPECT_TRUE(map->decorations().empty());
  EXPECT_FALSE(map->hasEventListener("touch"));
}

}  // namespace
