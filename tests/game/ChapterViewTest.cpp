// The chapter map scene on the real screens: strip states, chapter touches, the chapter bar's
// buttons, going back, the chest claim and the daily panel.
#include <gtest/gtest.h>

#include "Assets.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/ui/chapter/Chapter.h"
#include "com/quillmoth/ui/chapter/ChapterBottomBar.h"
#include "com/quillmoth/ui/chapter/ChestBoxPopup.h"
#include "com/quillmoth/ui/dailyReward/DailyRewardPanel.h"
#include "com/quillmoth/ui/main/MainBottmBar.h"
#include "com/quillmoth/ui/shop/ShopPanel.h"
#include "com/tweenkit/BasicTween.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/Image.h"
#include "engine/display/MovieClip.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/utils/AssetManager.h"
#include "support/ChapterScreen.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"

namespace {

using com::quillmoth::manager::DataMgr;
using com::quillmoth::ui::chapter::Chapter;
using com::quillmoth::ui::chapter::ChapterView;
using com::quillmoth::ui::chapter::ChestBoxPopup;
using host::Value;
using tovan::engine::sym::display::SymMovieClip;

// The helpers sum up the strip as one letter for each chapter and count the tweens on the arrow,
// so a test can compare the whole strip with one string and see a tween that is missing or
// doubled.
class ChapterViewTest : public testsupport::ChapterScreenTest {
 protected:
  // The strip's look of chapter m: 'P' passed, 'C' current, 'L' locked; '?' for a mismatch
  // between frame, lock and touchability.
  char stateOf(int m) {
    // Chapters count from 1 and the clip lists from 0. The lock is found by name in the skin
    // instead, with the chapter's own number in it.
    const auto& clip = view().chapterMcVec()[static_cast<size_t>(m - 1)];
    const auto& name = view().chapterStateMcVec()[static_cast<size_t>(m - 1)];
    const bool locked = view().skin()->getChildByName("_suoImg" + std::to_string(m))->visible();
    const int frame = name->currentFrame();
    if (frame == 0 && !locked && clip->touchable()) return 'P';
    if (frame == 1 && !locked && clip->touchable()) return 'C';
    if (frame == 2 && locked && !clip->touchable()) return 'L';
    // All three signs have to agree: a chapter drawn as locked that still takes touches would
    // otherwise pass as 'L'.
    return '?';
  }
  std::string strip() {
    std::string s;
    for (int m = 1; m <= 7; ++m) s += stateOf(m);
    return s;
  }
  size_t tipTweens() {
    // With no arrow on the strip the count is 0, which is what a finished game expects.
    return view().tipImg() ? com::tweenkit::BasicTween::masterListOf(Value(view().tipImg())).size()
                           : 0;
  }
};

TEST_F(ChapterViewTest, TheStripShowsEachChapterPassedCurrentOrLocked) {
  struct Case {
    int frontier;
    const char* strip;
    bool arrow;
  };
  // Level 15 still belongs to chapter 1, so the current chapter changes between 15 and 16. At 106
  // all 105 levels are behind the player, so no chapter is current and there is no arrow.
  const Case cases[] = {
      {1, "CLLLLLL", true},
      {15, "CLLLLLL", true},
      {16, "PCLLLLL", true},
      {106, "PPPPPPP", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frontier);
    TearDown();
    SetUp();
    openMap({{"hotChapterNodeId", Value(c.frontier)}});
    EXPECT_EQ(strip(), c.strip);
    EXPECT_EQ(view().currChapterId(), 0);
    EXPECT_FALSE(view().bottomBar()->visible());
    EXPECT_EQ(tipTweens(), c.arrow ? 1u : 0u);
    if (c.arrow) {
      // The arrow floats: its y moves within 4 points of where it started.
      const double y0 = view().tipImg()->y();
      frames(8);
      // A tween that is registered but never runs would pass the count above, so the arrow also
      // has to have moved.
      EXPECT_NE(view().tipImg()->y(), y0);
      EXPECT_LE(std::abs(view().tipImg()->y() - y0), 4.0);
    }
  }
}

// Every chapter's name plate stays clear of the top bar's handbook and task buttons, which
// stand at the right edge below the bar.
TEST_F(ChapterViewTest, NoChapterNameLiesUnderTheTopBarsButtons) {
  openMap({{"hotChapterNodeId", Value(106)}});
  const auto& bar = view().mainTopBar();
  // The plates lie in the strip and the buttons in the top bar, so all bounds are taken in the
  // stage's space before they are compared.
  engine::display::Stage* stage = bar->stage();
  const auto handbook = bar->topPanel->getChildByName("_tujianImg")->getBounds(stage);
  const auto tasks = bar->renwuSpr->getBounds(stage);
  for (int m = 1; m <= 7; ++m) {
    const auto plate = view().chapterStateMcVec()[static_cast<size_t>(m - 1)]->getBounds(stage);
    EXPECT_FALSE(plate.intersects(handbook)) << "chapter " << m;
    EXPECT_FALSE(plate.intersects(tasks)) << "chapter " << m;
  }
}

TEST_F(ChapterViewTest, ARefreshReusesItsClipsAndRestartsTheArrowOnce) {
  openMap({{"hotChapterNodeId", Value(16)}});
  const int children = view().skin()->numChildren();
  // This copy holds the same clips as the view, so the later comparison fails if a refresh builds
  // new ones, even if they look the same.
  const auto names = view().chapterStateMcVec();
  const auto ship = view().chapterMcVec()[1];
  const size_t shipTweens = com::tweenkit::BasicTween::masterListOf(Value(ship)).size();
  // The refresh replaces the arrow. Holding the old one lets the test see that its tween was
  // stopped as well, and not left running on an image that is gone.
  auto oldTip = view().tipImg();

  // Level 31 is the first of chapter 3, since 2 * 15 + 1 = 31, so chapter 2 turns from current to
  // passed.
  DataMgr::get().chapterData->hotChapterNodeId = 31;  // the frontier moves into chapter 3
  view().showChapterState(nullptr);
  // An equal count shows that the old arrow left the skin when the new one came.
  EXPECT_EQ(view().skin()->numChildren(), children);
  EXPECT_EQ(view().chapterStateMcVec(), names);
  EXPECT_EQ(com::tweenkit::BasicTween::masterListOf(Value(ship)).size(), shipTweens);
  EXPECT_EQ(com::tweenkit::BasicTween::masterListOf(Value(oldTip)).size(), 0u);
  EXPECT_EQ(tipTweens(), 1u);
  EXPECT_EQ(strip(), "PPCLLLL");
}

TEST_F(ChapterViewTest, TouchesOnTheStripOpenOnlyReachedChapters) {
  openMap({{"hotChapterNodeId", Value(16)}});
  // A locked chapter and a stray image whose name begins with "c" open nothing.
  tapChapter(3);
  EXPECT_EQ(view().currChapterId(), 0);
  auto stray = host::make<tovan::engine::sym::display::SymImage>(
      Assets::otherAssets()->getTexture("XueHua"));
  stray->setName("cloud");
  stray->setX(300);
  stray->setY(500);
  view().skin()->addChild(stray);
  tap(stray.get());
  EXPECT_EQ(view().currChapterId(), 0);
  // A name with a number past the seven chapters is ignored too, although its form is the same as
  // a chapter's.
  stray->setName("c9");
  tap(stray.get());
  EXPECT_EQ(view().currChapterId(), 0);
  // The stray image is removed so that it cannot lie over the chapter tapped next.
  stray->removeFromParent(true);

  tapChapter(2);
  EXPECT_EQ(view().currChapterId(), 2);
  EXPECT_TRUE(view().bottomBar()->visible());
  EXPECT_FALSE(view().mainBottomBar()->isShowShare());
  ASSERT_TRUE(chapterBuilt());
  EXPECT_EQ(view().chapter()->chapterId(), 2);
  // The map goes in just above the view's lowest child, so whatever lies higher stays in front of
  // it.
  EXPECT_EQ(view().getChildIndex(view().chapter()), 1);
}

TEST_F(ChapterViewTest, PreAndNextStayWithinTheReachedChapters) {
  struct Case {
    int frontier;
    int open;
    const char* button;
    int expected;
  };
  // The buttons stop for different reasons: at chapter 1 going back, at the frontier's chapter
  // going forward (16 allows chapter 2 and no further), and at chapter 7 when all is won. The
  // cases that do move show that the buttons work at all.
  const Case cases[] = {
      {16, 1, "_preBtn", 1},   {16, 1, "_nextBtn", 2}, {16, 2, "_nextBtn", 2},
      {106, 7, "_nextBtn", 7}, {106, 7, "_preBtn", 6}, {1, 1, "_nextBtn", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frontier) + " " + c.button);
    TearDown();
    SetUp();
    openMap({{"hotChapterNodeId", Value(c.frontier)}});
    tapChapter(c.open);
    ASSERT_TRUE(chapterBuilt());
    // Holding the old map keeps it alive, so a newly built one cannot take its address and pass
    // for the same object.
    auto before = view().chapter();
    tap(view().bottomBar()->skin()->getChildByName(c.button).get());
    EXPECT_EQ(view().currChapterId(), c.expected);
    ASSERT_TRUE(view().chapter());
    EXPECT_EQ(view().chapter()->chapterId(), c.expected);
    EXPECT_EQ(view().chapter() == before, c.expected == c.open);  // unchanged: not rebuilt
  }
}

TEST_F(ChapterViewTest, GoingBackFromAChapterRefreshesTheStrip) {
  openMap({{"hotChapterNodeId", Value(31)}});
  auto* juggler = engine::core::Engine::currentJuggler();
  tapChapter(1);
  ASSERT_TRUE(chapterBuilt());
  // The list is copied because the map it comes from is closed before the clips are checked.
  const auto clips = view().chapter()->decorations();
  // The frontier is in chapter 3: the refresh opens chapter 3, the back handling closes it at
  // once, before its package has loaded.
  auto back = host::make<tovan::engine::sym::display::SymImage>(
      Assets::otherAssets()->getTexture("XueHua"));
  // The view tells touches apart by the name of the image touched, so any image with this name
  // serves as the back button.
  back->setName("_backBtn");
  view().addChild(back);
  tap(back.get());
  back->removeFromParent(true);
  EXPECT_EQ(view().currChapterId(), 0);
  EXPECT_FALSE(view().chapter());
  EXPECT_FALSE(view().bottomBar()->visible());
  EXPECT_TRUE(view().mainBottomBar()->isShowShare());
  EXPECT_EQ(strip(), "PPCLLLL");
  // These frames give the package of the briefly opened chapter 3 time to arrive. The clips
  // checked afterwards are those of chapter 1.
  frames(30);
  for (const auto& clip : clips) EXPECT_FALSE(juggler->contains(clip));
}

TEST_F(ChapterViewTest, TheDailyPanelOpensOnlyWhenTodaysRewardWasNotTaken) {
  for (int taken : {0, 1}) {
    SCOPED_TRACE(taken);
    TearDown();
    SetUp();
    // The key holds 0 while today's reward is still to be taken, and the panel then opens by
    // itself with the map.
    openMap({{"dailyRewardGet", Value(taken)}});
    frames(20);
    EXPECT_EQ(static_cast<bool>(popup<com::quillmoth::ui::dailyReward::DailyRewardPanel>()),
              taken == 0);
  }
}

TEST_F(ChapterViewTest, TheShopButtonOpensTheShopOnItsFirstTab) {
  openMap();
  auto shopBtn = host::make<tovan::engine::sym::display::SymImage>(
      Assets::otherAssets()->getTexture("XueHua"));
  shopBtn->setName("_shopBtn");
  view().mainBottomBar()->addChild(shopBtn);
  // The image is raised above the bar's origin so that the tap lands on it and not on the bar's
  // own buttons.
  shopBtn->setY(-300);
  tap(shopBtn.get());
  frames(20);
  auto shop = popup<com::quillmoth::ui::shop::ShopPanel>();
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->_tab, 0);
}

}  // namespace
