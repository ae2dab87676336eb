// The native loading screen as drawn: the layers of splash/layout.txt over the bare ground, the
// bar showing through "_maskMc" from its left end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/core/Trace.h"
#include "host/display/BitmapData.h"
#include "host/display/Stage.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/runtime/RunLoop.h"
#include "host/runtime/StageDriver.h"
#include "support/Golden.h"
#include "support/TempFolder.h"
#include "ui/SplashScreen.h"

namespace {

// Draws the splash screen without the game. The run loop and the application folder are
// process-wide, so both are reset around each test.
class SplashPictureTest : public testing::Test {
 protected:
  void SetUp() override { host::runtime::RunLoop::resetForTests(); }
  void TearDown() override {
    host::filesystem::ApplicationFolder::setPath({});
    host::runtime::RunLoop::resetForTests();
  }
};

TEST_F(SplashPictureTest, TheLoadingScreenWithItsBarHalfRevealed) {
  // The application folder is the parent of the assets folder, because the splash files are looked
  // up as "assets/splash/..." beneath it.
  host::filesystem::ApplicationFolder::setPath(std::filesystem::path(HK_ASSETS_DIR).parent_path());
  host::runtime::Headless driver;
  auto screen = host::make<ui::SplashScreen>();
  driver.stage()->addChild(screen);
  screen->getChildByName("_startTip")->setVisible(false);
  // A row through the middle of the bar, so that the sampled pixels lie on the bar and not on its
  // edge.
  const int y = static_cast<int>(ui::SplashScreen::kBarY + ui::SplashScreen::kBarHeight / 2);
  const int left = static_cast<int>(ui::SplashScreen::kBarX);
  // A first picture with nothing revealed serves as the reference, so the test needs no fixed
  // colours.
  screen->getChildByName("_maskMc")->setWidth(0);
  host::Ref<host::display::BitmapData> hidden = driver.screenshot();
  screen->getChildByName("_maskMc")->setWidth(ui::SplashScreen::kBarWidth / 2);
  host::Ref<host::display::BitmapData> shot = driver.screenshot();
  // The two samples work only while half the bar's width lies between 100 and 400 pixels; a change
  // to kBarWidth beyond that needs new offsets.
  EXPECT_NE(shot->getPixel32(left + 100, y), hidden->getPixel32(left + 100, y));  // revealed
  EXPECT_EQ(shot->getPixel32(left + 400, y), hidden->getPixel32(left + 400, y));  // not yet
  EXPECT_TRUE(testsupport::matchesGolden(*shot, "game", "loading_screen_half", 2));
}

TEST_F(SplashPictureTest, OnceLoadedTheStartTipStandsOnItsOwnDarkBand) {
  host::filesystem::ApplicationFolder::setPath(std::filesystem::path(HK_ASSETS_DIR).parent_path());
  host::runtime::Headless driver;
  auto screen = host::make<ui::SplashScreen>();
  driver.stage()->addChild(screen);
  // What the splash shows when the load is done: the bar and its words give way to the tip.
  for (const char* name : {"_loadingTxtMc", "_loadingBg", "_loadingBar", "_maskMc"})
    screen->getChildByName(name)->setVisible(false);
  // Set after the other layers are hidden, so the picture holds the tip without the bar or its
  // words.
  screen->getChildByName("_startTip")->setVisible(true);
  host::Ref<host::display::BitmapData> shot = driver.screenshot();
  EXPECT_TRUE(testsupport::matchesGolden(*shot, "game", "splash_start_tip", 2));
}

TEST_F(SplashPictureTest, AMissingPictureLeavesItsLayerEmptyAndNamesTheFile) {
  testsupport::TempFolder app;
  std::filesystem::create_directories(app / "assets/splash");
  // Each line gives a layer's name, its file and its x and y. The unnamed streams close at the end
  // of their statements, so the files are complete before the screen reads them.
  std::ofstream(app / "assets/splash/layout.txt") << "_logoMc logo.png 0 210\n"
                                                  << "_loadingBar nowhere.png 44 889\n";
  // Two kinds of failure are covered: logo.png is never written, while nowhere.png exists but
  // cannot be decoded.
  std::ofstream(app / "assets/splash/nowhere.png") << "not a picture";
  host::filesystem::ApplicationFolder::setPath(app.path());
  // The capture starts before the screen is made, since the messages come while it is being built.
  host::TraceCapture trace;
  auto screen = host::make<ui::SplashScreen>();
  // "_maskMc" and "loadingTxt" are not in this layout, yet they must exist.
  for (const char* name : {"_logoMc", "_loadingBar", "_maskMc", "loadingTxt"}) {
    EXPECT_TRUE(screen->getChildByName(name)) << name;
  }
  // The full size holds even though no picture could be loaded, so it does not depend on the
  // artwork.
  EXPECT_EQ(screen->width(), 640);
  EXPECT_EQ(screen->height(), 1136);
  EXPECT_NE(trace.text().find("assets/splash/logo.png"), std::string::npos);
  EXPECT_NE(trace.text().find("assets/splash/nowhere.png"), std::string::npos);
  // This file is not named in the layout; the screen asks for it by itself.
  EXPECT_NE(trace.text().find("assets/splash/SplashScreen.png"), std::string::npos);
}

}  // namespace
