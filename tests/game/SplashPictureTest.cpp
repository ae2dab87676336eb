// The native loading screen as drawn: the bar shows through "_maskMc" from its left end.
#include <gtest/gtest.h>

#include "host/display/BitmapData.h"
#include "host/display/Stage.h"
#include "host/runtime/RunLoop.h"
#include "host/runtime/StageDriver.h"
#include "support/Golden.h"
#include "ui/SplashScreen.h"

namespace {

TEST(SplashPictureTest, TheLoadingScreenWithItsBarHalfRevealed) {
  host::runtime::RunLoop::resetForTests();
  {
    host::runtime::Headless driver;
    auto screen = host::make<ui::SplashScreen>();
    driver.stage()->addChild(screen);
    screen->getChildByName("_startTip")->setVisible(false);
    screen->getChildByName("_maskMc")->setWidth(ui::SplashScreen::kBarWidth / 2);
    host::Ref<host::display::BitmapData> shot = driver.screenshot();
    const int y = static_cast<int>(ui::SplashScreen::kBarY + ui::SplashScreen::kBarHeight / 2);
    const int left = static_cast<int>(ui::SplashScreen::kBarX);
    EXPECT_EQ(shot->getPixel32(left + 100, y) & 0xFFFFFF, 0xF2C14Eu);  // the bar's gold
    EXPECT_NE(shot->getPixel32(left + 400, y) & 0xFFFFFF, 0xF2C14Eu);  // not yet revealed
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "game", "loading_screen_half", 2));
  }
  host::runtime::RunLoop::resetForTests();
}

}  // namespace
