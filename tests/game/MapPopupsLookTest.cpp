// The daily reward, settings and credits panels as the player sees them, on the headless stage
// with the generated art, against golden images.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MapScreens.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "com/quillmoth/ui/dailyReward/DailyRewardPanel.h"
#include "com/quillmoth/ui/setting/SettingPanel.h"
#include "com/quillmoth/ui/setting/StaffPanel.h"
#include "support/Golden.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace {

using com::quillmoth::manager::PopupMgr;
using com::quillmoth::ui::dailyReward::DailyRewardPanel;
using com::quillmoth::ui::setting::SettingPanel;
using com::quillmoth::ui::setting::StaffPanel;
using host::Value;

// Plain alias of the shared fixture, so that the test reports under its own suite name.
class MapPopupsLookTest : public maptest::MapScreenTest {};

TEST_F(MapPopupsLookTest, PanelsLookLikeTheirGoldens) {
  struct Case {
    const char* golden;
    const char* key;
    Value value;
    std::function<void()> open;
    // The popup of the case, once built and shown.
    std::function<bool()> ready;
  };
  // Compares the address of the newest dialog's ClassInfo, so a subclass would not match. The
  // empty check has to come first because back() needs an element, and the stage check holds the
  // case back until the dialog is attached.
  const auto top = [](const host::ClassInfo& info) {
    return !PopupMgr::dialogs.empty() && &PopupMgr::dialogs.back()->classInfo() == &info &&
           PopupMgr::dialogs.back()->stage();
  };
  const auto daily = [] { host::make<DailyRewardPanel>(); };
  const auto settings = [] { host::make<SettingPanel>(); };
  const auto isDaily = [&] { return top(DailyRewardPanel::staticClassInfo()); };
  const auto isSettings = [&] { return top(SettingPanel::staticClassInfo()); };
  const Case cases[] = {
      {"daily_day1", "dailyReward", 1, daily, isDaily},
      {"daily_day7", "dailyReward", 7, daily, isDaily},
      {"daily_day8", "dailyReward", 8, daily, isDaily},
      {"settings_sound_on", "soundOn", true, settings, isSettings},
      {"settings_sound_off", "soundOn", false, settings, isSettings},
      {"staff_panel", "soundOn", true,
       [&] {
         // The staff panel is reached through the settings panel. The 20 frames let that panel
         // finish growing first, as a popup takes no touches while it grows.
         settings();
         runUntil(isSettings);
         frames(20);
         auto* panel = dynamic_cast<SettingPanel*>(PopupMgr::dialogs.back().get());
         ASSERT_TRUE(panel);
         tap(*find(*panel, "_staffImg"));
       },
       [&] { return top(StaffPanel::staticClassInfo()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // gtest has already run SetUp once before the body, so each case tears that state down and
    // builds a fresh one. The last case is torn down by gtest itself, which keeps the calls
    // paired.
    TearDown();
    SetUp();
    login({{c.key, c.value}});
    c.open();
    ASSERT_TRUE(runUntil(c.ready));
    frames(20);  // grown in
    EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", c.golden, 8));
  }
}

}  // namespace
