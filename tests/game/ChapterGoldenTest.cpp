// The chapter map's screens as drawn on the GPU: the strip, each chapter's node map with its
// bar, the chest popup, the level popup of level 15 and the stamina tip. The top and bottom bars
// belong to their own screens and are hidden here.
#include <gtest/gtest.h>

#include "com/quillmoth/ui/chapter/Chapter.h"
#include "com/quillmoth/ui/chapter/ChapterBottomBar.h"
#include "com/quillmoth/ui/chapter/ChapterPopup.h"
#include "com/quillmoth/ui/chapter/ChestBoxPopup.h"
#include "com/quillmoth/ui/chapter/TiliTipPopup.h"
#include "com/quillmoth/ui/main/MainBottmBar.h"
#include "com/quillmoth/ui/main/MainTopBar.h"
#include "host/core/Math.h"
#include "host/display/BitmapData.h"
#include "support/ChapterScreen.h"
#include "support/Golden.h"

namespace {

using com::quillmoth::ui::chapter::ChapterPopup;
using com::quillmoth::ui::chapter::ChestBoxPopup;
using com::quillmoth::ui::chapter::TiliTipPopup;
using host::Value;

class ChapterGoldenTest : public testsupport::ChapterScreenTest {
 protected:
  void openMapForPictures(Keys keys) {
    host::Math::seed(3);
    openMap(keys);
    view().mainTopBar()->setVisible(false);
    view().mainBottomBar()->setVisible(false);
  }
  testing::AssertionResult matches(const char* name) {
    frames(2);
    host::Ref<host::display::BitmapData> shot = screenshot();
    return testsupport::matchesGolden(*shot, "game", name, 3);
  }
};

TEST_F(ChapterGoldenTest, TheStripAtFrontiersOneAndTwenty) {
  for (int frontier : {1, 20}) {
    SCOPED_TRACE(frontier);
    TearDown();
    SetUp();
    openMapForPictures({{"hotChapterNodeId", Value(frontier)}});
    EXPECT_TRUE(matches(("chapter_strip_" + std::to_string(frontier)).c_str()));
  }
}

TEST_F(ChapterGoldenTest, EachChaptersNodeMapWithItsBar) {
  // Every level won up to the frontier in chapter 7, stars varied; chapter 1's first chest
  // claimed.
  std::string stars;
  for (int level = 1; level < 100; ++level) {
    stars +=
        (stars.empty() ? "" : ",") + std::to_string(level) + "-" + std::to_string(level % 3 + 1);
  }
  openMapForPictures(
      {{"hotChapterNodeId", Value(100)}, {"nodeStars", Value(stars)}, {"rewarded", Value("1_1")}});
  tapChapter(1);
  for (int c = 1; c <= 7; ++c) {
    SCOPED_TRACE(c);
    if (c > 1) tap(view().bottomBar()->skin()->getChildByName("_nextBtn").get());
    ASSERT_TRUE(chapterBuilt());
    EXPECT_TRUE(matches(("chapter_map_" + std::to_string(c)).c_str()));
  }
}

TEST_F(ChapterGoldenTest, TheChestPopupLevelPopupAndStaminaTip) {
  openMapForPictures({{"hotChapterNodeId", Value(16)}});
  tapChapter(1);
  ASSERT_TRUE(chapterBuilt());
  struct Case {
    const char* name;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"chapter_chest_popup",
       [this] {
         view().addChild(host::make<ChestBoxPopup>(std::vector<std::string>{"1", "2", "2"}));
       }},
      {"chapter_level_popup_15", [] { host::make<ChapterPopup>(15); }},
      {"chapter_stamina_tip", [] { host::make<TiliTipPopup>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    frames(30);
    EXPECT_TRUE(matches(c.name));
    auto& dialogs = com::quillmoth::manager::PopupMgr::dialogs;
    ASSERT_FALSE(dialogs.empty());
    dialogs.back()->removeFromParent(true);
    frames(2);
  }
}

}  // namespace
