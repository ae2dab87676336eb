// The monster handbook on the headless stage with the generated art: which kinds are unlocked
// at a frontier, the progress, the grid, the enemy pictures and the monster card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets.h"
#include "MapScreens.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/NewMosterCollection.h"
#include "com/quillmoth/data/vo/NewMonsterVo.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "com/quillmoth/ui/newMonster/NewMonsterPanel.h"
#include "com/quillmoth/ui/tujian/TujianItem.h"
#include "com/quillmoth/ui/tujian/TujianPopup.h"
#include "engine/text/TextField.h"
#include "engine/utils/AssetManager.h"
#include "host/core/Trace.h"
#include "host/core/XML.h"
#include "support/Golden.h"
#include "tovan/engine/display/ScrollContainer.h"
#include "tovan/engine/sym/display/SymImage.h"

namespace {

using com::quillmoth::data::vo::NewMonsterVo;
using com::quillmoth::manager::PopupMgr;
using com::quillmoth::ui::newMonster::NewMonsterPanel;
using com::quillmoth::ui::tujian::TujianItem;
using com::quillmoth::ui::tujian::TujianPopup;
using host::Ref;
using tovan::engine::sym::display::SymImage;

class TujianPopupTest : public maptest::MapScreenTest {
 protected:
  // Replaces the new-monster table with `count` records introduced at levels 1, 2, …, their
  // soldiers 1 to 4 in turn.
  static void records(int count) {
    std::string xml = "<newmonster>";
    for (int i = 1; i <= count; ++i) {
      // Soldiers repeat after four: record 4 gets soldier 4 and record 5 soldier 1 again, while
      // the level keeps rising. A count of 0 leaves a root without children, which is how the case
      // without records is made.
      xml += "<monster levelid=\"" + std::to_string(i) + "\" soliderid=\"" +
             std::to_string((i - 1) % 4 + 1) + "\"/>";
    }
    xml += "</newmonster>";
    auto& config = com::quillmoth::data::BaseConfig::get();
    config.newMonsterCollection = host::make<com::quillmoth::data::NewMosterCollection>();
    config.newMonsterCollection->iniData(host::XML::parse(xml));
  }
  // Logs in first, so the frontier is stored before the popup is built. The reference returned by
  // make is dropped; the popup is found again through PopupMgr::dialogs once it takes touches. The
  // wait's own result is not passed on, so callers must check the returned reference before using
  // it.
  Ref<TujianPopup> open(int frontier) {
    login({{"hotChapterNodeId", frontier}});
    host::make<TujianPopup>();
    Ref<TujianPopup> popup;
    runUntil([&] {
      popup = top<TujianPopup>();
      return popup && popup->touchable();
    });
    return popup;
  }
  // The last dialog in the list counts as the top one. An empty list and a top dialog of another
  // type both give null, so a wait can poll this while dialogs come and go.
  template <class T>
  static Ref<T> top() {
    return PopupMgr::dialogs.empty() ? nullptr
                                     : Ref<T>(dynamic_cast<T*>(PopupMgr::dialogs.back().get()));
  }
  // Keeps the panel's order, so index i here is the i-th entry of the grid. An item of another
  // type would become a null reference instead of shifting those after it.
  static std::vector<Ref<TujianItem>> entries(const TujianPopup& popup) {
    std::vector<Ref<TujianItem>> out;
    for (const auto& item : popup.scrollPanel->items())
      out.push_back(Ref<TujianItem>(dynamic_cast<TujianItem*>(item.get())));
    return out;
  }
  // The enemy picture of an unlocked entry: the image added above its layout.
  static SymImage* picture(const TujianItem& entry) {
    // Relies on the picture being the last child, so it is meant for unlocked entries; a last
    // child of another type gives null.
    return dynamic_cast<SymImage*>(entry.getChildAt(entry.numChildren() - 1).get());
  }
};

// The frontier itself is excluded: at frontier 3 the kinds of levels 1 and 2 are open, giving
// "2/20".
TEST_F(TujianPopupTest, TheFrontierUnlocksTheKindsIntroducedBeforeIt) {
  struct Case {
    int records, frontier;
    const char* progress;
    // With two kinds of twenty the bar has the plain ratio, 2/20 = 0.1. One kind would give 0.05
    // but is expected at 0.075, and none stays at 0.
    double scale;
    int unlocked;
  };
  const Case cases[] = {
      {20, 1, "0/20", 0, 0},      // a new player
      {20, 2, "1/20", 0.075, 1},  // one kind shows a little more
      {20, 3, "2/20", 0.1, 2},    // level 3 itself is still locked
      {0, 50, "0/0", 0, 0},       // no records: no bar, no division by zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    // The framework sets the fixture up once per test, so each row restarts it by hand; otherwise
    // the login and the open popup of the row before would carry over.
    TearDown();
    SetUp();
    records(c.records);
    Ref<TujianPopup> popup = open(c.frontier);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->_progressTxt->text(), c.progress);
    EXPECT_DOUBLE_EQ(popup->_progressMaskImg->scaleX(), c.scale);
    EXPECT_FALSE(popup->_progressMaskImg->visible());
    const std::vector<Ref<TujianItem>> shown = entries(*popup);
    ASSERT_EQ(shown.size(), static_cast<size_t>(c.records));
    for (int i = 0; i < c.records; ++i) {
      // Entry i holds level i + 1, so the first `unlocked` entries are the open ones. A locked
      // entry shows its state in three ways at once: no touch, a lock image and no record.
      const bool open = i < c.unlocked;
      EXPECT_EQ(shown[i]->touchable(), open) << i;
      EXPECT_EQ(shown[i]->lockImg != nullptr, !open) << i;
      EXPECT_EQ(shown[i]->itemVo != nullptr, open) << i;
    }
  }
}

TEST_F(TujianPopupTest, EntriesRunThreeARowByLevelWithTheEnemyStandingOnTheSlot) {
  // Seven entries fill two rows and begin a third, so both the column wrap and the row step are
  // checked. Frontier 100 opens them all, which the itemVo reads below need.
  records(7);
  Ref<TujianPopup> popup = open(100);
  ASSERT_TRUE(popup);
  const std::vector<Ref<TujianItem>> shown = entries(*popup);
  ASSERT_EQ(shown.size(), 7u);
  // The grid step is the entry's own size plus a gap of 10 in both directions.
  const double w = shown[0]->width() + 10, h = shown[0]->height() + 10;
  const std::pair<double, double> at[] = {{0, 0}, {w, 0},     {2 * w, 0}, {0, h},
                                          {w, h}, {2 * w, h}, {0, 2 * h}};
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i]->x(), at[i].first) << i;
    EXPECT_EQ(shown[i]->y(), at[i].second) << i;
    EXPECT_EQ(shown[i]->itemVo->levelid, static_cast<int>(i) + 1);
  }
  // Soldier 2 ("mon02", its foot 95 up): its first frame, centred on the slot.
  SymImage* enemy = picture(*shown[1]);
  ASSERT_TRUE(enemy);
  EXPECT_EQ(enemy->texture(), Assets::otherAssets()->getTexture("mon02101").get());
  EXPECT_FALSE(enemy->touchable());
  // Widths are cut to whole numbers before halving, so an odd width of 101 gives 50, not 50.5.
  // Pivot and position must round the same way here or the comparison fails.
  EXPECT_EQ(enemy->pivotX(), static_cast<int>(enemy->width()) >> 1);
  EXPECT_EQ(enemy->x(), static_cast<int>(shown[1]->width()) >> 1);
  // The foot offset is taken from 110, so this soldier's picture stands at y 15.
  EXPECT_EQ(enemy->y(), 110 - 95);
}

TEST_F(TujianPopupTest, RecordsSortByTheirLevel) {
  auto vo = [](int level) {
    auto v = host::make<NewMonsterVo>();
    v->levelid = level;
    return v;
  };
  // A positive result puts the first record after the second, so lower levels come first; equal
  // levels give 0.
  EXPECT_EQ(TujianPopup::sortScores(*vo(5), *vo(3)), 1);
  EXPECT_EQ(TujianPopup::sortScores(*vo(3), *vo(5)), -1);
  EXPECT_EQ(TujianPopup::sortScores(*vo(4), *vo(4)), 0);
}

TEST_F(TujianPopupTest, AnUnlockedEntryOpensTheMonsterCardAboveTheHandbook) {
  // Four records at frontier 3 leave entries 0 and 1 open and 2 and 3 locked, so one table serves
  // both taps.
  records(4);
  Ref<TujianPopup> popup = open(3);
  ASSERT_TRUE(popup);
  const std::vector<Ref<TujianItem>> shown = entries(*popup);
  // A locked entry takes no touch.
  tap(*shown[3]);
  frames(5);
  EXPECT_EQ(PopupMgr::dialogs.size(), 1u);

  // The capture must exist before the tap, or the line logged by the tap would be missed.
  host::TraceCapture trace;
  tap(*find(*shown[1], "_itemImg"));
  EXPECT_NE(trace.text().find("log: =================\n"), std::string::npos) << trace.text();
  Ref<NewMonsterPanel> card;
  ASSERT_TRUE(runUntil([&] {
    card = top<NewMonsterPanel>();
    return card && card->touchable();
  }));
  // Compares references: the card must hold the very record of the tapped entry, not an equal one.
  EXPECT_EQ(card->_newMonsterVo, shown[1]->itemVo);
  EXPECT_FALSE(card->_isTitle);
  EXPECT_FALSE(find(*card, "_titleImg"));
  tap(*find(*card, "_btnOk"));
  // Closing takes effect over some frames, so the count is awaited. The handbook must then be the
  // same object as before, not a reopened one.
  ASSERT_TRUE(runUntil([&] { return PopupMgr::dialogs.size() == 1; }));
  EXPECT_EQ(top<TujianPopup>(), popup);

  tap(*find(*popup, "_btnClose"));
  EXPECT_TRUE(runUntil([&] { return PopupMgr::dialogs.empty(); }));
  // The local reference keeps the popup alive after it leaves the dialogs, so its parent can still
  // be asked for.
  EXPECT_FALSE(popup->parent());
}

TEST_F(TujianPopupTest, LooksLikeItsGolden) {
  // The game's own table: six of fourteen kinds, the giant among them (its picture is taller
  // than its slot).
  Ref<TujianPopup> popup = open(20);
  ASSERT_TRUE(popup);
  frames(20);
  EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", "handbook_popup", 8));
}

}  // namespace
