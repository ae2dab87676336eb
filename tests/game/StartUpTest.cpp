// The game from its document class to the first tap: native splash, archive, shared assets,
// tables, sounds, the first-run marker and the tip; faults on the way say what they are.
#include <gtest/gtest.h>

#include "Assets.h"
#include "com/quillmoth/ResetForTests.h"
#include "com/quillmoth/common/Vars.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/manager/ContainerMgr.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/utils/GameClock.h"
#include "com/tweenkit/TweenRuntime.h"
#include "engine/core/Engine.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "host/core/Trace.h"
#include "host/desktop/NativeApplication.h"
#include "host/display/Stage.h"
#include "host/events/Event.h"
#include "host/gpu/GpuDriver.h"
#include "host/runtime/RunLoop.h"
#include "host/utils/ByteArray.h"
#include "support/GameScreen.h"
#include "zipkit/zip/ZipReader.h"

namespace {

using testsupport::archiveOf;

using com::quillmoth::components::sound::SoundManager;
using com::quillmoth::manager::ContainerMgr;
using com::quillmoth::manager::SceneMgr;

class StartUpTest : public testsupport::GameScreenTest {};

TEST_F(StartUpTest, TheDocumentClassShowsTheLaunchPictureAndStartsTheEngineOnTheDesign) {
  driver->stage()->setFullScreenSizeForTests(720, 1280);
  startGame();
  host::display::Stage& stage = *driver->stage();
  ASSERT_GE(stage.numChildren(), 3);  // and the engine's statistics display
  EXPECT_EQ(stage.getChildAt(1)->name(), "splashImg");
  EXPECT_EQ(stage.getChildAt(2)->name(), "splash");
  EXPECT_FALSE(stage.getChildAt(2)->visible());
  EXPECT_DOUBLE_EQ(stage.getChildAt(1)->width(), 720);
  EXPECT_DOUBLE_EQ(stage.getChildAt(2)->height(), 1280);
  EXPECT_EQ(stage.frameRate(), 30);
  EXPECT_EQ(stage.align(), "TL");
  EXPECT_EQ(host::desktop::NativeApplication::nativeApplication()->systemIdleMode(), "keepAwake");
  EXPECT_EQ(com::quillmoth::common::Vars::get()->stage.get(), &stage);
  ASSERT_TRUE(game->mEngine());

  // Once the engine's root exists: the six layers over a white quad, and the splash scene.
  ASSERT_TRUE(runUntil([] { return SceneMgr::get()->currentScene() == "screenSplash"; }));
  ContainerMgr& layers = *ContainerMgr::get();
  ASSERT_TRUE(layers._base);
  EXPECT_EQ(layers._base->stage(), game->mEngine()->stage());
  ASSERT_EQ(layers._base->numChildren(), 6);
  auto* quad = dynamic_cast<engine::display::Quad*>(layers._base->getChildAt(0).get());
  ASSERT_TRUE(quad);
  EXPECT_EQ(quad->color(), 0xFFFFFFu);
  EXPECT_EQ(quad->width(), 640);
  EXPECT_EQ(layers._base->getChildAt(5), layers._loadingRoot);
  EXPECT_FALSE(stage.getChildByName("splashImg"));
  EXPECT_TRUE(nativeChild("splash")->visible());
  EXPECT_EQ(nativeChild("_maskMc")->width(), 0);

  // The native clips follow the screen.
  driver->stage()->setFullScreenSizeForTests(640, 1136);
  stage.dispatchEvent(host::make<host::events::Event>(std::string(host::events::Event::RESIZE)));
  EXPECT_DOUBLE_EQ(nativeChild("splash")->width(), 640);
}

TEST_F(StartUpTest, FirstAndLaterRunsAndTheSoundSwitch) {
  struct Case {
    const char* what;
    Keys keys;
    bool muted;
  };
  const Case cases[] = {
      {"first run, no sound switch", {}, false},
      {"sound on", {{"tarnholt", true}, {"soundOn", true}}, false},
      {"sound off", {{"tarnholt", true}, {"soundOn", false}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    startGame(c.keys);
    ASSERT_TRUE(runUntil([this] { return tipShown(); }));
    EXPECT_EQ(stored("tarnholt"), host::Value(true));
    EXPECT_TRUE(stored("soundOn").isBoolean());
    EXPECT_EQ(SoundManager::get()->isMuted(), c.muted);
    EXPECT_FALSE(nativeChild("_maskMc")->visible());
    EXPECT_FALSE(nativeChild("_loadingBar")->visible());
    for (const auto& entry : com::quillmoth::components::sound::kSoundTable)
      EXPECT_TRUE(SoundManager::get()->soundIsAdded(entry.id)) << entry.id;
  }
  // The shared package came with the loose assets: no fault on the loading screen.
  EXPECT_TRUE(Assets::hasCompoents());
  EXPECT_EQ(loadingMessage(), "");
}

TEST_F(StartUpTest, TheFixtureWallClockMovesWithTheFrames) {
  setWallClock(1'700'000'000);
  EXPECT_EQ(com::quillmoth::utils::GameClock::current().wallMs(), 1'700'000'000'000.0);
  frames(30);
  EXPECT_EQ(com::quillmoth::utils::GameClock::current().wallMs(), 1'700'000'001'000.0);
}

TEST_F(StartUpTest, ATapOpensTheTutorialOrTheMapOnceAndTheNativeScreenGoes) {
  struct Case {
    const char* what;
    Keys keys;
    const char* scene;
  };
  const Case cases[] = {
      {"new player", {}, "screenTutorial"},
      {"tutorial not finished", {{"tutorial1", false}}, "screenTutorial"},
      {"tutorial finished", {{"tutorial1", true}}, "screenChapter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    startGame(c.keys);
    ASSERT_TRUE(runUntil([this] { return tipShown(); }));
    tapNative("_logoMc");  // the logo takes no mouse: the tap is the loading screen's
    EXPECT_EQ(SceneMgr::get()->currentScene(), "screenSplash");  // until the scene is ready
    tapNative("splash");                                         // a second quick tap
    // The scene shows once its package is in.
    EXPECT_TRUE(runUntil([&] { return SceneMgr::get()->currentScene() == c.scene; }));
    EXPECT_EQ(SceneMgr::get()->pageHistory(), (std::vector<std::string>{"screenSplash", c.scene}));
    EXPECT_FALSE(nativeChild("splash"));
    EXPECT_FALSE(nativeChild("splashImg"));
  }
}

// The game closed as the app closes it (the game's state put back, the engine disposed, the
// document taken off the stage) starts again in the same process, on a new native stage and GPU
// device, and plays as the first time: nothing of the first engine stops the second.
TEST_F(StartUpTest, TheGameStartsAgainInOneProcessAfterItsEngineIsDisposed) {
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    startGame({{"tutorial1", true}});
    ASSERT_TRUE(game->mEngine());
    std::string fatal;
    game->mEngine()->addEventListener(
        engine::events::Event::FATAL_ERROR,
        host::Function([&fatal](engine::events::Event*, const host::Value& message) {
          fatal = message.toString();
        }));
    ASSERT_TRUE(runUntil([this] { return tipShown(); }));
    tapNative("splash");
    EXPECT_TRUE(runUntil([] { return SceneMgr::get()->currentScene() == "screenChapter"; }));
    frames(10);
    EXPECT_EQ(fatal, "");

    com::quillmoth::resetForTests();
    com::tweenkit::resetForTests();
    game->mEngine()->dispose();
    driver->stage()->removeChild(game);
    game = nullptr;
    // The next run on a new native stage and GPU device, as a tool's next run has.
    driver.reset();
    host::gpu::setGpuDriver(nullptr);
    host::runtime::RunLoop::resetForTests();
    driver = std::make_unique<host::runtime::Headless>();
  }
}

TEST_F(StartUpTest, ArchiveFaultsAreShownOnTheLoadingScreen) {
  struct Case {
    const char* what;
    host::Ref<host::utils::ByteArray> archive;
    const char* words;
  };
  auto cut = archiveOf({{"levelchapter.xml", "<r/>"}});
  cut->setLength(40);  // inside the first entry
  const Case cases[] = {
      {"not an archive", archiveOf({}), "parseError"},
      {"cut short", cut, "parseError"},
      {"an entry that is no XML", archiveOf({{"sub/shop.xml", "<shop><a"}}), "shop.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Assets::setXmlZipForTests(c.archive);
    host::TraceCapture trace;
    startGame();
    EXPECT_FALSE(runUntil([this] { return tipShown(); }, 60));
    EXPECT_NE(loadingMessage().find(c.words), std::string::npos) << loadingMessage();
    EXPECT_NE(trace.text().find(c.words), std::string::npos);
  }
}

TEST_F(StartUpTest, BackgroundMutingRemembersThePlayersOwnSwitch) {
  struct Case {
    bool mutedBefore;
    int deactivations;
  };
  for (const Case c : {Case{false, 1}, Case{false, 2}, Case{true, 1}, Case{true, 2}}) {
    SCOPED_TRACE(std::to_string(c.mutedBefore) + " " + std::to_string(c.deactivations));
    TearDown();
    SetUp();
    startGame({{"tarnholt", true}, {"soundOn", !c.mutedBefore}});
    ASSERT_TRUE(runUntil([this] { return tipShown(); }));
    auto app = host::desktop::NativeApplication::nativeApplication();
    for (int i = 0; i < c.deactivations; ++i) app->raiseDeactivate();
    EXPECT_TRUE(SoundManager::get()->isMuted());
    app->raiseActivate();
    EXPECT_EQ(SoundManager::get()->isMuted(), c.mutedBefore);
    app->raiseActivate();  // a second activation changes nothing
    EXPECT_EQ(SoundManager::get()->isMuted(), c.mutedBefore);
  }
}

}  // namespace
