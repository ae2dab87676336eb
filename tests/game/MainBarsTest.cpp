// The chapter map's top and bottom bars on the headless stage with the generated art: stamina
// and its countdown on the game's clock, the task bubble, the shop buttons, the share count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapScreens.h"
#include "com/quillmoth/game/S_GameInfo.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "com/quillmoth/ui/main/MainBottmBar.h"
#include "com/quillmoth/ui/main/MainTopBar.h"
#include "com/quillmoth/ui/setting/SettingPanel.h"
#include "com/quillmoth/ui/shop/ShopPanel.h"
#include "com/quillmoth/ui/shop/TabButton.h"
#include "com/quillmoth/ui/task/TaskPopup.h"
#include "com/quillmoth/ui/tujian/TujianPopup.h"
#include "com/tweenkit/ExtendedTween.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/text/TextField.h"
#include "host/desktop/NativeApplication.h"
#include "host/events/Event.h"
#include "host/ext/FakeServices.h"
#include "host/utils/Timer.h"
#include "support/Golden.h"

namespace {

using com::quillmoth::manager::DataMgr;
using com::quillmoth::manager::PopupMgr;
using com::quillmoth::ui::main::MainBottmBar;
using com::quillmoth::ui::main::MainTopBar;
using com::quillmoth::ui::shop::ShopPanel;
using host::Ref;
using host::Value;

// The moment the stored stamina times are counted from, in seconds.
constexpr double kNow = playertest::kThursday;

// Puts real bars on the test scene and drives them through stored player data, the fake clock and
// taps. login() comes before a bar is made, because the bar shows the stored values as soon as it
// exists.
class MainBarsTest : public maptest::MapScreenTest {
 protected:
  Ref<MainTopBar> topBar() {
    auto bar = host::make<MainTopBar>();
    scene->addChild(bar);
    return bar;
  }
  Ref<MainBottmBar> bottomBar() {
    auto bar = host::make<MainBottmBar>();
    bar->setY(1136);
    scene->addChild(bar);
    return bar;
  }
  // A missing field gives a text that no case expects, so the comparison fails with a readable
  // message instead of crashing.
  static std::string text(const Ref<engine::text::TextField>& field) {
    return field ? field->text() : "<none>";
  }
  // The shop the bar opened, once its package is there.
  Ref<ShopPanel> openedShop() {
    // Stays null if the shop never appears before runUntil() gives up, so callers check it before
    // use.
    Ref<ShopPanel> shop;
    runUntil([&] {
      for (const auto& dialog : PopupMgr::dialogs)
        if (auto* s = dynamic_cast<ShopPanel*>(dialog.get())) shop = Ref<ShopPanel>(s);
      // An open shop may not have chosen its tab yet, and selectedTab() needs that choice.
      return shop && shop->currentTabButton;
    });
    return shop;
  }
  // Gives the position of the current tab button among the shop's tabs, or -1 when it is not one
  // of them.
  static int selectedTab(const ShopPanel& shop) {
    for (size_t i = 0; i < shop.tabButtonVec.size(); ++i)
      if (shop.tabButtonVec[i] == shop.currentTabButton) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(MainBarsTest, StaminaBelowAtAndAboveTheLimit) {
  // One stored stamina state and what the bar must show for it. The limit is 5 and a point takes
  // 600 seconds, so 100 seconds gone leave 500, shown as 08:20.
  struct Case {
    int token;
    double clockAge;  // seconds since the stored period start; -1: none
    const char* ling;
    const char* time;
    bool numberBackground;
  };
  const Case cases[] = {
      {3, 100, "3", "08:20", true},   // 600 s period, 100 s gone
      {2, 1200, "4", "10:00", true},  // two whole periods: two points, a new period
      {3, -300, "3", "10:00", true},  // a start in the future restarts the period
      {5, -1, "5", "Max", true},
      {6, -1, "", "6", false},  // above the limit the number takes the countdown's place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    // An age of -1 is stored as a start of 0, which means that no period is running.
    login({{"token", c.token}, {"last_give_token", c.clockAge == -1 ? 0.0 : kNow - c.clockAge}});
    Ref<MainTopBar> bar = topBar();
    EXPECT_EQ(text(bar->lingTxt), c.ling);
    EXPECT_EQ(text(bar->_timeTxt), c.time);
    ASSERT_TRUE(bar->_numBgImg);
    EXPECT_EQ(bar->_numBgImg->visible(), c.numberBackground);
    // The token count here is the one before the catch-up, but the case that gains two points only
    // reaches 4, so its timer must still run.
    EXPECT_EQ(bar->_timer->running(), c.token < 5);
    bar->removeFromParent(true);
  }
}

TEST_F(MainBarsTest, ACountdownGrantsAPointAndTheLimitStopsIt) {
  // 598 of the 600 seconds are gone, which leaves two ticks until the point is granted.
  login({{"token", 3}, {"last_give_token", kNow - 598}});
  Ref<MainTopBar> bar = topBar();
  EXPECT_EQ(text(bar->_timeTxt), "00:02");
  seconds(1);
  EXPECT_EQ(text(bar->_timeTxt), "00:01");
  seconds(1);
  // The period ended: one point, and the next period starts where the last one ended.
  EXPECT_EQ(stored("token"), 4);
  // The old start plus one period: kNow - 598 + 600. Starting from the period's end rather than
  // from the tick keeps late ticks from costing the player time.
  EXPECT_EQ(storedNumber("last_give_token"), kNow + 2);
  EXPECT_EQ(text(bar->lingTxt), "4");
  EXPECT_EQ(text(bar->_timeTxt), "10:00");
  EXPECT_TRUE(bar->_timer->running());

  // Each tick reads the game's clock: time that passed without ticks counts as well.
  clock->uptimeSeconds += 598;
  // The jump of 598 seconds and this tick make 599 of the new period's 600, so one second is left.
  seconds(1);
  EXPECT_EQ(text(bar->_timeTxt), "00:01");
  seconds(1);
  EXPECT_EQ(stored("token"), 5);
  // Reaching the limit clears the period start, so a full player does not go on collecting time.
  EXPECT_EQ(storedNumber("last_give_token"), 0);
  EXPECT_EQ(text(bar->_timeTxt), "Max");
  EXPECT_FALSE(bar->_timer->running());
  EXPECT_FALSE(bar->isRecovering);
}

TEST_F(MainBarsTest, ComingBackFromTheBackgroundCatchesUp) {
  login({{"token", 3}, {"last_give_token", kNow}});
  Ref<MainTopBar> bar = topBar();
  // Seven hundred seconds pass with no frame at all, then the app is active again.
  clock->uptimeSeconds += 700;
  host::desktop::NativeApplication::nativeApplication()->dispatchEvent(
      host::make<host::events::Event>(std::string(host::events::Event::ACTIVATE)));
  // Of the 700 seconds, 600 pay for one point and 100 count towards the next, which leaves 08:20.
  // The activation event alone brings this about, with no timer tick.
  EXPECT_EQ(stored("token"), 4);
  EXPECT_EQ(text(bar->lingTxt), "4");
  EXPECT_EQ(text(bar->_timeTxt), "08:20");
}

TEST_F(MainBarsTest, TheTaskBubbleFloatsOnceWhileTasksWait) {
  login();
  Ref<MainTopBar> bar = topBar();
  ASSERT_TRUE(bar->messageSpr);
  // The tween library looks its targets up as Values, so the bubble is wrapped once for the checks
  // below.
  const Value bubble(bar->messageSpr);
  // The resting height has to be read before any task arrives, since floating moves the bubble
  // away from it.
  const double rest = bar->taskSprPosY;
  DataMgr::get().setTaskNum(0);
  EXPECT_EQ(bar->messageSpr->parent(), nullptr);
  DataMgr::get().setTaskNum(2);
  EXPECT_NE(bar->messageSpr->parent(), nullptr);
  EXPECT_EQ(text(bar->_numTxt), "2");
  EXPECT_EQ(com::tweenkit::ExtendedTween::getTweensOf(bubble).size(), 1u);
  frames(10);
  EXPECT_LT(bar->messageSpr->y(), rest);
  DataMgr::get().setTaskNum(3);
  // A new count while the bubble floats changes the number only. A second tween on the same bubble
  // would fight the first over its height.
  EXPECT_EQ(com::tweenkit::ExtendedTween::getTweensOf(bubble).size(), 1u);
  EXPECT_EQ(text(bar->_numTxt), "3");
  DataMgr::get().setTaskNum(0);
  EXPECT_EQ(bar->messageSpr->parent(), nullptr);
  EXPECT_FALSE(com::tweenkit::ExtendedTween::isTweening(bubble));
  // Stopping in mid-float also puts the bubble back, so the next float starts from the same
  // height.
  EXPECT_EQ(bar->messageSpr->y(), rest);
}

TEST_F(MainBarsTest, PlusButtonsOpenTheShopOnTheirTab) {
  login();
  Ref<MainTopBar> bar = topBar();
  frames(1);
  // Object names and the index of the tab each one opens. A name the bar has no tab for, such as
  // "_imgAdd7", falls back to the first tab.
  const std::pair<const char*, int> cases[] = {
      {"_imgAdd1", 2}, {"_imgAdd2", 3}, {"_imgAdd", 0}, {"_imgAdd7", 0}};
  for (const auto& [name, tab] : cases) {
    SCOPED_TRACE(name);
    Ref<engine::display::DisplayObject> plus = find(*bar, "_imgAdd1");
    ASSERT_TRUE(plus);
    // The tap handler chooses the tab by the tapped object's name, so one button, renamed for each
    // case, can try them all.
    plus->setName(name);
    tap(*plus);
    // Put back before the next round, which looks the button up by this name again.
    plus->setName("_imgAdd1");
    Ref<ShopPanel> shop = openedShop();
    ASSERT_TRUE(shop);
    EXPECT_EQ(selectedTab(*shop), tab);
    // The shop has to go before the next tap, or openedShop() would find this one again.
    shop->removeFromParent(true);
    frames(1);
  }
}

TEST_F(MainBarsTest, PanelButtonsOpenTheirPanels) {
  login();
  Ref<MainTopBar> bar = topBar();
  frames(1);
  // Each button with the class of the panel it opens. The class records are compared by address,
  // so a subclass of the panel would not match.
  const std::pair<const char*, const host::ClassInfo*> cases[] = {
      {"_settingBtn", &com::quillmoth::ui::setting::SettingPanel::staticClassInfo()},
      {"_renwuImg", &com::quillmoth::ui::task::TaskPopup::staticClassInfo()},
      {"_tujianImg", &com::quillmoth::ui::tujian::TujianPopup::staticClassInfo()},
  };
  for (const auto& [button, panel] : cases) {
    SCOPED_TRACE(button);
    Ref<engine::display::DisplayObject> image = find(*bar, button);
    ASSERT_TRUE(image);
    tap(*image);
    Ref<engine::display::DisplayObject> opened;
    // The panel is captured by a copy of its own because a lambda could not capture a structured
    // binding by name before C++20.
    ASSERT_TRUE(runUntil([&, panel = panel] {
      for (const auto& dialog : PopupMgr::dialogs)
        if (&dialog->classInfo() == panel) opened = dialog;
      // Being in the dialog list is not enough: the panel must also have reached the stage.
      return opened && opened->stage();
    }));
    EXPECT_EQ(PopupMgr::dialogs.size(), 1u);
    opened->removeFromParent(true);
    frames(1);
  }
}

TEST_F(MainBarsTest, InsideAChapterTheBackButtonStandsInForSettings) {
  login();
  Ref<MainTopBar> bar = topBar();
  ASSERT_TRUE(bar->_settingBtn && bar->_backBtn);
  EXPECT_TRUE(bar->_settingBtn->visible());
  EXPECT_FALSE(bar->_backBtn->visible());
  // One call switches both buttons, so exactly one of them is visible at a time.
  bar->settingVisible(false);
  EXPECT_FALSE(bar->_settingBtn->visible());
  EXPECT_TRUE(bar->_backBtn->visible());
  bar->settingVisible(true);
  EXPECT_TRUE(bar->_settingBtn->visible());
  EXPECT_FALSE(bar->_backBtn->visible());
}

TEST_F(MainBarsTest, DisposedBarsLetGoOfTheirTimerLoopsAndListeners) {
  login({{"token", 3}, {"last_give_token", kNow}});
  Ref<MainTopBar> top = topBar();
  Ref<MainBottmBar> bottom = bottomBar();
  seconds(3);  // both lights have swept and the stars twinkle
  // Held separately, so the timer can still be asked about after its bar has been disposed.
  Ref<host::utils::Timer> timer = top->_timer;
  top->removeFromParent(true);
  bottom->removeFromParent(true);
  EXPECT_FALSE(timer->running());
  const auto& hub = com::quillmoth::game::S_GameInfo::dispatcher();
  EXPECT_FALSE(hub->hasEventListener(com::quillmoth::game::S_GameInfo::INFO_UPDATE));
  EXPECT_FALSE(hub->hasEventListener(com::quillmoth::game::S_GameInfo::INFO_SHARE_COUNT));
  // Looks at all tweens, not just those of known targets, so a loop left behind by either bar is
  // noticed.
  EXPECT_TRUE(com::tweenkit::ExtendedTween::getAllTweens().empty());
  DataMgr::get().setTaskNum(2);  // no longer heard
  seconds(5);                    // no pending pause restarts a loop
  EXPECT_TRUE(com::tweenkit::ExtendedTween::getAllTweens().empty());
}

TEST_F(MainBarsTest, TheShareButtonSharesAndTheCountIsTodaysRewardedSharesLeft) {
  Ref<host::ext::FakeServices> services = fakeServices();
  // Three shares a day are rewarded, so two already made today leave one.
  login({{"shareDate", "20261217"}, {"shareCount", 2}});  // today: two paid shares made
  Ref<MainBottmBar> bar = bottomBar();
  EXPECT_EQ(text(bar->_countTxt), "1");

  // Each tap on the share button opens the service's menu; a completed share pays and the
  // count follows the sharing glue, never below 0.
  for (const char* left : {"0", "0"}) {
    // Ensures that the last call read below belongs to this tap.
    services->clearCalls();
    tap(*find(*bar, "_fenxiangImg"));
    ASSERT_FALSE(services->calls().empty());
    EXPECT_EQ(services->calls().back(), "share.showShareMenu(320, 460)");
    // Waits one frame longer than the fake menu stays up, so the share has completed.
    frames(static_cast<int>(services->script().showFrames) + 1);
    EXPECT_EQ(text(bar->_countTxt), left);
  }
  EXPECT_EQ(stored("shareCount"), 3);

  // A new day starts again from three.
  bar->removeFromParent(true);
  // Only the calendar day moves on. The stored count of 3 belongs to the day before, so a newly
  // made bar ignores it.
  clock->wallSeconds += playertest::kDay;
  EXPECT_EQ(text(bottomBar()->_countTxt), "3");

  bar = bottomBar();
  bar->setIsShowShare(false);
  // Hiding the share button takes the count off the display list instead of making it invisible,
  // and showing it again must return it to the same parent.
  EXPECT_EQ(bar->_countTxt->parent(), nullptr);
  bar->setIsShowShare(true);
  EXPECT_EQ(bar->_countTxt->parent(), bar->bottomBar.get());
}

TEST_F(MainBarsTest, BarsLookAsDrawn) {
  // The name of a reference picture and the stamina to draw it with, one for each way the top bar
  // shows stamina.
  struct Case {
    const char* golden;
    int token;
  };
  for (const Case& c : {Case{"top_bar_below_limit", 3}, Case{"top_bar_at_limit", 5},
                        Case{"top_bar_above_limit", 7}}) {
    // Below the limit 100 seconds of the period are gone, so the countdown in the picture is
    // fixed. The task bubble is shown in the first picture only.
    login({{"token", c.token},
           {"last_give_token", c.token < 5 ? kNow - 100 : 0.0},
           {"diamond", 1234},
           {"shareDate", "20261217"},
           {"shareCount", 1}});
    Ref<MainTopBar> top = topBar();
    Ref<MainBottmBar> bottom = bottomBar();
    DataMgr::get().setTaskNum(c.token == 3 ? 2 : 0);
    // The lights are moving, so another number of frames would give another picture.
    frames(20);  // mid-sweep
    EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", c.golden, 8)) << c.golden;
    // Both bars leave before the next case adds its own pair to the same scene.
    top->removeFromParent(true);
    bottom->removeFromParent(true);
  }
}

}  // namespace
