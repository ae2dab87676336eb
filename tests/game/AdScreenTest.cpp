// The advertising glue in the running game, headless, on the fake services: the start-up
// interstitial over the loading screen and a rewarded video paid with a floating message.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "com/quillmoth/manager/AlertMgr.h"
#include "com/quillmoth/videoad/VideoAdMgr.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/text/TextField.h"
#include "host/display/BitmapData.h"
#include "host/display/Stage.h"
#include "host/ext/FakeServices.h"
#include "host/ext/Services.h"
#include "support/GameScreen.h"

namespace {

using host::ext::FakeServices;

// Runs the real game screen and replaces only the services. How many frames loading takes is not
// fixed, so the tests wait with runUntil for a condition instead of stepping a set number.
class AdScreenTest : public testsupport::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    // Comes after the base set-up, which provides the driver, and before startGame, so that the
    // ads requested at start-up already reach the fake. The stage is passed as a weak handle.
    fake = host::ext::Services::installFake(host::Weak<host::display::Stage>(driver->stage()));
  }

  static void texts(engine::display::DisplayObject* o, std::vector<std::string>& out) {
    if (auto* t = dynamic_cast<engine::text::TextField*>(o)) out.push_back(t->text());
    if (auto* c = dynamic_cast<engine::display::DisplayObjectContainer*>(o)) {
      for (int i = 0; i < c->numChildren(); ++i) texts(c->getChildAt(i).get(), out);
    }
  }
  // The texts on the alert layer.
  static std::vector<std::string> floating() {
    std::vector<std::string> out;
    // The layer may not exist yet while a test is polling; that counts as no messages.
    if (com::quillmoth::manager::AlertMgr::root) {
      texts(com::quillmoth::manager::AlertMgr::root.get(), out);
    }
    return out;
  }

  host::Ref<FakeServices> fake;
};

TEST_F(AdScreenTest, TheStartInterstitialShowsOverTheLoadingScreenThenGoes) {
  startGame({{"tutorial1", true}});
  ASSERT_TRUE(runUntil([&] { return fake->overlayText() == "Interstitial (simulated)"; }));
  // The overlay text is set before the picture is, so one more frame is needed for the screenshot.
  frames(1);
  // The overlay's panel, drawn over everything.
  const uint32_t panel = driver->screenshot()->getPixel32(80, 480) & 0xFFFFFF;
  // The mask above drops the alpha byte and leaves the colour alone to compare.
  EXPECT_EQ(panel, FakeServices::kPanelColor) << std::hex << panel;
  const std::vector<std::string> calls = fake->calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "banner.showInterstitial()"), calls.end());
  ASSERT_TRUE(runUntil([&] { return fake->overlayText().empty(); }));
  frames(1);
  // The same pixel must change back, which proves that the panel left the picture and not just the
  // text.
  EXPECT_NE(driver->screenshot()->getPixel32(80, 480) & 0xFFFFFF, FakeServices::kPanelColor);
}

TEST_F(AdScreenTest, ARewardedVideoAfterTheStartTapPaysWithAFloatingMessage) {
  startGame({{"tutorial1", true}});
  ASSERT_TRUE(runUntil([&] { return tipShown(); }));
  // The start interstitial has to be gone first, or the later wait for a non-empty overlay would
  // be met by it.
  ASSERT_TRUE(runUntil([&] { return fake->overlayText().empty(); }));
  tapNative("splash");
  frames(1);
  // A request made before the manager is started is ignored, and the waits below would then run
  // out.
  ASSERT_TRUE(com::quillmoth::videoad::VideoAdMgr::get().isInit());
  com::quillmoth::videoad::VideoAdMgr::get().showRewardedVideo();
  ASSERT_TRUE(runUntil([&] { return !fake->overlayText().empty(); }));
  EXPECT_EQ(fake->overlayText(), "Rewarded video (simulated)\nDefault");
  ASSERT_TRUE(runUntil([&] {
    const auto shown = floating();
    // Searches the whole list, as other messages may be on the layer at the same time.
    return std::find(shown.begin(), shown.end(), "获得10彩玉") != shown.end();
  }));
  // The amount in the message is also the balance saved in the store.
  EXPECT_EQ(stored("diamond").toInt32(), 10);
}

}  // namespace
