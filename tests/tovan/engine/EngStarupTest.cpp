/*
 * Starts the document class on a headless native stage for various screens and platforms, and
 * checks the view port, the scale, the log, the creation of the main class and the final picture.
 * A test gets a fresh document from document(), sets up the screen or platform, calls one of the
 * two init methods and, where it needs the main class, runs frames through runUntilRoot().
 * Start-up leaves its results in static state such as EngConstant, so stop() clears that between
 * starts and TearDown clears the rest. The picture checks compare the screenshot's corners with
 * the colours of a four-part test design, and look separately at the statistics panel that covers
 * part of it.
 */
#include "tovan/engine/EngStarup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "host/core/ClassInfo.h"
#include "host/core/Trace.h"
#include "host/desktop/NativeApplication.h"
#include "host/display/BitmapData.h"
#include "host/gpu/GpuDriver.h"
#include "host/media/SoundMixer.h"
#include "host/runtime/RunLoop.h"
#include "host/runtime/StageDriver.h"
#include "host/system/Capabilities.h"
#include "tovan/ResetForTests.h"
#include "tovan/engine/EngConstant.h"
#include "tovan/engine/EngMainClass.h"
#include "tovan/engine/EngRootClass.h"
#include "tovan/util/Mobile.h"

namespace tovan::engine {
namespace {

using ::engine::core::Engine;
using host::geom::Rectangle;

// The design in four colours: one quarter each, so a picture that shows all four corners in
// their colours shows the whole design.
class Design : public EngMainClass {
 public:
  // Ordered left to right, then top to bottom: red, green, blue, yellow. corners() returns its
  // pixels in the same order, so the two lists can be compared directly.
  static constexpr uint32_t kColors[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
  // Counts constructions, since the tests never make a Design themselves but pass its class info
  // to the start-up code.
  static int sMade;

  Design() {
    ++sMade;
    for (int i = 0; i < 4; ++i) {
      // Four quads of 320 × 568 tile the 640 × 1136 design. The index gives column i % 2 and row i
      // / 2, so quad 3 lands at (320, 568).
      auto quad = host::make<::engine::display::Quad>(320, 568, kColors[i]);
      quad->setX((i % 2) * 320);
      quad->setY((i / 2) * 568);
      addChild(quad);
    }
  }
  static const host::ClassInfo& staticClassInfo() {
    // One static object per class, so its address identifies the class; a test below compares
    // addresses to see what was created. makeInstance lets the class be built from this info
    // alone.
    static const host::ClassInfo info("test::Design", &EngMainClass::staticClassInfo(),
                                      host::ClassKind::Sealed, nullptr,
                                      &host::makeInstance<Design>);
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
};
int Design::sMade = 0;

class EngStarupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::runtime::RunLoop::resetForTests();
    driver = std::make_unique<host::runtime::Headless>();
    Design::sMade = 0;
  }
  void TearDown() override {
    // Has to come before the driver is destroyed, because stop() takes the document off the
    // driver's stage.
    stop();
    driver.reset();
    tovan::resetForTests();
    Engine::resetForTests();
    ::engine::events::Event::resetForTests();
    host::desktop::NativeApplication::resetForTests();
    host::system::Capabilities::resetForTests();
    host::runtime::RunLoop::resetForTests();
    host::gpu::setGpuDriver(nullptr);
  }

  // A document class on the native stage.
  host::Ref<EngStarup> document() {
    // Ends any earlier start, so a test can call this once per case in a loop and begin each from
    // cleared statics.
    stop();
    starter = host::make<EngStarup>();
    // The document joins the native stage before any init method is called on it.
    driver->stage()->addChild(starter);
    return starter;
  }

  void stop() {
    // The engine is missing if no init method was called. It is disposed while the document is
    // still on the stage and before the statics are cleared. With no document at all, only the
    // clearing is done.
    if (starter && starter->mEngine()) starter->mEngine()->dispose();
    if (starter) driver->stage()->removeChild(starter);
    starter = nullptr;
    tovan::resetForTests();
    Engine::resetForTests();
  }

  void runUntilRoot() {
    // The root appears some frames after the init call. Ten frames is the limit, so a start-up
    // that never creates it fails instead of looping forever.
    for (int i = 0; i < 10 && !EngConstant::currnetAppRoot; ++i) driver->runFrame();
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(EngConstant::currnetAppRoot);
  }

  // The statistics panel that a debug start-up shows at the top left: its box on the screen,
  // from its bounds on the engine stage through the view port.
  Rectangle statsOnScreen() {
    Engine& engine = *starter->mEngine();
    EXPECT_TRUE(engine.showStats());
    auto stage = engine.stage();
    // The panel is taken to be the topmost child of the engine stage, that is, the last one.
    const Rectangle bounds = stage->getChildAt(stage->numChildren() - 1)->getBounds(stage);
    const Rectangle& port = engine.viewPort();
    // Converts stage units to screen pixels on each axis separately, since the picture may be
    // stretched. With a 360 × 500 view port over a 640 × 1136 stage, sx is 0.5625, and something
    // 75 units wide covers about 42 pixels.
    const double sx = port.width / stage->stageWidth(), sy = port.height / stage->stageHeight();
    return Rectangle(port.x + bounds.x * sx, port.y + bounds.y * sy, bounds.width * sx,
                     bounds.height * sy);
  }

  // The corners of the screenshot, inset by a few pixels; the top left one is taken just below
  // the statistics panel.
  std::vector<uint32_t> corners() {
    // For a panel ending at 37.5 this gives 38 + 3 = 41, a row clear of its blurred lower edge.
    const int belowStats = static_cast<int>(std::ceil(statsOnScreen().bottom())) + 3;
    auto shot = driver->screenshot();
    const int w = shot->width(), h = shot->height();
    // The mask drops the alpha byte, as the design's colours have none. Pixels 3 and w - 4 both
    // have three pixels between them and the edge.
    return {shot->getPixel32(3, belowStats) & 0xFFFFFF, shot->getPixel32(w - 4, 3) & 0xFFFFFF,
            shot->getPixel32(3, h - 4) & 0xFFFFFF, shot->getPixel32(w - 4, h - 4) & 0xFFFFFF};
  }

  // The panel covers the design where it stands: dark background with light text, nothing of
  // the design's red quarter showing through.
  void expectStatsPanelShows() {
    const Rectangle box = statsOnScreen();
    auto shot = driver->screenshot();
    int dark = 0, light = 0, red = 0;
    // One pixel is left out on each side because the panel's edges can fall between pixels. A box
    // of 75 × 37.5 at the origin is read over x 1 … 73 and y 1 … 35.
    for (int y = static_cast<int>(box.y) + 1; y < static_cast<int>(box.bottom()) - 1; ++y) {
      for (int x = static_cast<int>(box.x) + 1; x < static_cast<int>(box.right()) - 1; ++x) {
        const uint32_t pixel = shot->getPixel32(x, y);
        const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        // The three classes don't cover every colour: the half-tones at the edges of letters count
        // as none of them.
        if (r < 0x20 && g < 0x20 && b < 0x20) ++dark;
        if (r > 0xA0 && g > 0xA0 && b > 0xA0) ++light;
        if (r > 0x80 && g < 0x40 && b < 0x40) ++red;
      }
    }
    // Mostly background, some text, and not a single pixel of the red quarter beneath.
    EXPECT_GT(dark, light);
    EXPECT_GT(light, 0);
    EXPECT_EQ(red, 0);
  }

  std::unique_ptr<host::runtime::Headless> driver;
  host::Ref<EngStarup> starter;
};

void expectRect(const Rectangle& r, double x, double y, double w, double h) {
  // The letterboxed sizes are fractions worked out in floating point, so a tiny tolerance replaces
  // exact equality.
  EXPECT_NEAR(r.x, x, 1e-9);
  EXPECT_NEAR(r.y, y, 1e-9);
  EXPECT_NEAR(r.width, w, 1e-9);
  EXPECT_NEAR(r.height, h, 1e-9);
}

TEST_F(EngStarupTest, ViewPortScaleAndStageFollowTheScreen) {
  struct Case {
    const char* name;
    int screenW, screenH;
    bool designSize;  // initEngineWithWH (640 × 1136) or initEngine
    // The scale becomes 2 only when the screen is wider than this: with 1000, a width of 1000
    // gives 1 and 1001 gives 2.
    int HDWidth;
    // isPc takes the view port from the native stage's own size instead of the screen's. pullUp
    // stretches the design over the whole area, where false keeps its proportions; initEngine has
    // no such parameter, so rows without a design size don't use it.
    bool isPc, pullUp;
    Rectangle viewPort;
    int scale, stageW, stageH;
  };
  // On 768 × 1024 the height is the limit: 1024 / 1136 is about 0.901, less than 768 / 640 = 1.2.
  // The design becomes about 577 wide, leaving bars of about 95.5 on each side.
  const double fitWidth = 640 * (1024.0 / 1136);
  const Case cases[] = {
      {"the game on its own screen",
       640,
       1136,
       true,
       1000000,
       false,
       true,
       {0, 0, 640, 1136},
       1,
       640,
       1136},
      {"letterboxed",
       768,
       1024,
       true,
       1000000,
       false,
       false,
       {(768 - fitWidth) / 2, 0, fitWidth, 1024},
       1,
       640,
       1136},
      {"stretched", 768, 1024, true, 1000000, false, true, {0, 0, 768, 1024}, 1, 640, 1136},
      {"exactly HD wide", 1000, 1500, true, 1000, false, true, {0, 0, 1000, 1500}, 1, 640, 1136},
      {"one pixel wider", 1001, 1500, true, 1000, false, true, {0, 0, 1001, 1500}, 2, 640, 1136},
      {"desktop: the stage's own size",
       768,
       1024,
       true,
       1000000,
       true,
       true,
       {0, 0, 640, 1136},
       1,
       640,
       1136},
      {"whole screen, HD", 1536, 2048, false, 1000, false, false, {0, 0, 1536, 2048}, 2, 768, 1024},
      {"whole screen", 750, 1334, false, 1000, false, false, {0, 0, 750, 1334}, 1, 750, 1334},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = document();
    // Set before the init call, which works out the view port and scale from it; the checks follow
    // with no frame run in between.
    driver->stage()->setFullScreenSizeForTests(c.screenW, c.screenH);
    if (c.designSize) {
      doc->initEngineWithWH(&Design::staticClassInfo(), 640, 1136, c.HDWidth, false, c.isPc,
                            c.pullUp, "auto");
    } else {
      doc->initEngine(&Design::staticClassInfo(), c.HDWidth, false, c.isPc, "auto");
    }
    expectRect(doc->mEngine()->viewPort(), c.viewPort.x, c.viewPort.y, c.viewPort.width,
               c.viewPort.height);
    EXPECT_EQ(EngConstant::scale, c.scale);
    // With a design size the stage keeps 640 × 1136 whatever the scale. Without one it is the
    // screen divided by the scale: 1536 × 2048 at scale 2 gives 768 × 1024.
    EXPECT_EQ(EngConstant::StageWidth, c.stageW);
    EXPECT_EQ(EngConstant::StageHeight, c.stageH);
    EXPECT_EQ(doc->mEngine()->stage()->stageWidth(), c.stageW);
    EXPECT_EQ(doc->mEngine()->stage()->stageHeight(), c.stageH);
    EXPECT_EQ(EngConstant::nativeStage.get(), driver->stage().get());
    EXPECT_EQ(doc->mEngine()->antiAliasing(), 0);
  }
}

TEST_F(EngStarupTest, StartUpLogsFourLinesAndCreatesTheMainClassUnderTheRootOnce) {
  for (const char* version : {"LNX 17,0,0,0", "IOS 17,0,0,0"}) {
    SCOPED_TRACE(version);
    host::system::Capabilities::setVersionForTests(version);
    // SetUp runs once per test, not once per platform, so the count is cleared here for each pass.
    Design::sMade = 0;
    auto doc = document();
    // Capturing starts after the document is made, so the four lines expected below come from the
    // init call alone.
    host::TraceCapture trace;
    doc->initEngineWithWH(&Design::staticClassInfo(), 640, 1136, 1000000, true, false, true,
                          "auto");
    const bool ios = std::string(version) == "IOS 17,0,0,0";
    EXPECT_EQ(trace.lines(),
              (std::vector<std::string>{ios ? "handleLostContext:false" : "handleLostContext:true",
                                        "Scale:1", "StageWidth:640", "StageHeight:1136"}));
    // The init call returns before there is a root; it takes frames to create it.
    EXPECT_FALSE(EngConstant::currnetAppRoot);
    runUntilRoot();
    auto root = EngConstant::currnetAppRoot;
    EXPECT_EQ(root.get(), doc->mEngine()->root());
    EXPECT_TRUE(doc->mEngine()->isStarted());
    ASSERT_EQ(root->numChildren(), 1);
    EXPECT_EQ(root->getChildAt(0).get(), root->root().get());
    // Compares the address of the class info, which shows that the object created is exactly a
    // Design.
    EXPECT_EQ(&root->root()->classInfo(), &Design::staticClassInfo());

    // A second "rootCreated" changes nothing.
    doc->mEngine()->dispatchEventWith(::engine::events::Event::ROOT_CREATED, false,
                                      host::Value(root));
    // Neither a second main object nor a second child: the handler acts on the first event alone.
    EXPECT_EQ(Design::sMade, 1);
    EXPECT_EQ(root->numChildren(), 1);
  }
}

TEST_F(EngStarupTest, TheRootRefusesAClassThatIsNoSprite) {
  auto root = host::make<EngRootClass>();
  // PlainObject is a valid class but not a Sprite. It is refused with the same error as a null
  // class, and the root is left without children.
  EXPECT_THROW(root->start(&host::PlainObject::staticClassInfo()), host::TypeError);
  EXPECT_THROW(root->start(nullptr), host::TypeError);
  EXPECT_EQ(root->numChildren(), 0);
}

TEST_F(EngStarupTest, ActivationIsLoggedAndTheAudioModeIsAmbient) {
  for (const char* version : {"AND 17,0,0,0", "IOS 17,0,0,0"}) {
    SCOPED_TRACE(version);
    host::system::Capabilities::setVersionForTests(version);
    // Starts from a different mode, so finding "ambient" below proves that the document set it. No
    // init method is needed for that.
    host::media::SoundMixer::setAudioPlaybackMode("media");
    auto doc = document();
    EXPECT_EQ(host::media::SoundMixer::audioPlaybackMode(), "ambient");
    host::TraceCapture trace;
    auto application = host::desktop::NativeApplication::nativeApplication();
    application->raiseDeactivate();
    application->raiseActivate();
    std::vector<std::string> expected = {"DEACTIVATE", "android deactiveHandler", "ACTIVATE"};
    // The line at index 1 is logged on Android alone, so the iOS list is the same without it.
    if (std::string(version) == "IOS 17,0,0,0") expected.erase(expected.begin() + 1);
    EXPECT_EQ(trace.lines(), expected);
    host::desktop::NativeApplication::resetForTests();
  }
}

TEST_F(EngStarupTest, ThePlatformAndScreenTests) {
  struct Case {
    const char* version;
    int width, height;
    bool ios, android, landscape, ipad, iphone5, retina;
  };
  // The same sizes are tried on different platforms: 640 × 1136 counts as an iPhone 5 on iOS but
  // not on Linux. A square screen is not landscape, and 768 × 1024 is an iPad without being
  // retina.
  const Case cases[] = {
      {"IOS 7,0,0,0", 2048, 1536, true, false, true, true, false, true},
      {"IOS 7,0,0,0", 1136, 640, true, false, true, false, true, true},
      {"IOS 7,0,0,0", 640, 1136, true, false, false, false, true, true},
      {"IOS 7,0,0,0", 768, 1024, true, false, false, true, false, false},
      {"IOS 7,0,0,0", 1000, 1000, true, false, false, false, false, false},
      {"AND 17,0,0,0", 1536, 2048, false, true, false, false, false, false},
      {"LNX 17,0,0,0", 640, 1136, false, false, false, false, false, false},
  };
  using util::Mobile;
  // Has to stay ahead of Mobile::init, since the error is expected only while there is no stage to
  // measure.
  EXPECT_THROW(Mobile::isLandscapeMode(), host::TypeError);  // no stage yet
  Mobile::init(driver->stage().get());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    // Mobile was given the stage once, before the loop. Changing the version and size here works
    // because its tests read them again on each call.
    host::system::Capabilities::setVersionForTests(c.version);
    driver->stage()->setFullScreenSizeForTests(c.width, c.height);
    EXPECT_EQ(Mobile::isIOS(), c.ios);
    EXPECT_EQ(Mobile::isAndroid(), c.android);
    EXPECT_EQ(Mobile::isLandscapeMode(), c.landscape);
    EXPECT_EQ(Mobile::isIpad(), c.ipad);
    EXPECT_EQ(Mobile::isIphone5(), c.iphone5);
    EXPECT_EQ(Mobile::isRetinaIOS(), c.retina);
  }
  EXPECT_EQ(Mobile::mobileContentsScaleFactor(), 1);
  EXPECT_EQ(Mobile::iPHONE5_RETINA_HEIGHT(), 1136u);
}

TEST_F(EngStarupTest, TheWholeDesignShowsHeadlessAndAfterTheWindowIsResized) {
  auto doc = document();
  doc->initEngineWithWH(&Design::staticClassInfo(), 640, 1136, 1000000, true, false, true, "auto");
  runUntilRoot();
  driver->runFrames(2);
  const std::vector<uint32_t> design(std::begin(Design::kColors), std::end(Design::kColors));
  // Debug start-up on the design size: the panel at the top left, scaled by 1.5.
  expectRect(statsOnScreen(), 0, 0, 75, 37.5);
  EXPECT_EQ(corners(), design);
  expectStatsPanelShows();

  // Only the view port follows the window. The engine stage stays 640 × 1136, so the whole design
  // is squeezed by 0.5625 across and about 0.44 down, and all four corners must still show their
  // colours.
  driver->stage()->setSize(360, 500);  // the user resizes the window
  driver->runFrames(3);
  expectRect(doc->mEngine()->viewPort(), 0, 0, 360, 500);
  EXPECT_EQ(doc->mEngine()->stage()->stageWidth(), 640);
  EXPECT_EQ(doc->mEngine()->stage()->stageHeight(), 1136);
  EXPECT_EQ(corners(), design);
  expectStatsPanelShows();
}

}  // namespace
}  // namespace tovan::engine
