// Scene requests with readiness controlled by the test: history, the scene on screen, which
// scenes are made, shown, destroyed or hidden, and the music of each request.
#include "com/quillmoth/manager/SceneMgr.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "com/quillmoth/ResetForTests.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/ui/IUserInterface.h"
#include "com/quillmoth/ui/chapter/ChapterView.h"
#include "engine/display/Sprite.h"
#include "support/EngineOnGpu.h"

namespace {

using com::quillmoth::components::sound::SoundManager;
using com::quillmoth::manager::SceneMgr;
using Log = std::vector<std::string>;

// One log for all fakes, so the order of calls between scenes is checked too, such as the old
// scene being destroyed before the new one gets its ready step. SetUp empties it.
Log sLog;
// The latest scene made under each name, to make it ready.
std::map<std::string, host::Weak<host::Object>> sMade;

// Logs each step of its life and never reports itself ready: init only writes a line. The scene
// therefore stays in loading until the test calls its callBack, which is how a test can place
// requests between init and ready.
class FakeScene : public engine::display::Sprite, public com::quillmoth::ui::IUserInterface {
 public:
  explicit FakeScene(std::string name) : mName(std::move(name)) { sLog.push_back("make " + mName); }
  void init() override { sLog.push_back("init " + mName); }
  void ready() override { sLog.push_back("ready " + mName); }
  void destroy() override { sLog.push_back("destroy " + mName); }

 private:
  std::string mName;
};

// The map needs its own fake because SceneMgr keeps it as a ChapterView and calls updateChapter
// when it is shown again. It logs as map, although it is requested as screenChapter.
class FakeChapter : public com::quillmoth::ui::chapter::ChapterView {
 public:
  FakeChapter() { sLog.push_back("make map"); }
  void init() override { sLog.push_back("init map"); }
  void ready() override { sLog.push_back("ready map"); }
  void destroy() override { sLog.push_back("destroy map"); }
  void updateChapter() override { sLog.push_back("update map"); }
};

class SceneMgrTest : public testsupport::EngineOnGpuTest {
 protected:
  void SetUp() override {
    EngineOnGpuTest::SetUp();
    sLog.clear();
    sMade.clear();
    for (const char* name : {"screenSplash", "screenTutorial", "screenGame"}) {
      SceneMgr::setSceneFactoryForTests(name, [name]() -> host::Ref<host::Object> {
        auto scene = host::make<FakeScene>(name);
        // Held weakly, so the test does not keep alive a scene that the manager has let go. A
        // second scene of the same name replaces the entry, so after a replay the new battle is
        // the one made ready.
        sMade[name] = host::Weak<host::Object>(scene);
        return scene;
      });
    }
    SceneMgr::setSceneFactoryForTests("screenChapter", []() -> host::Ref<host::Object> {
      auto scene = host::make<FakeChapter>();
      sMade["screenChapter"] = host::Weak<host::Object>(scene);
      return scene;
    });
    // The sounds have to be registered under these ids for the music checks; silent ones do, as
    // only the playing state is asked for.
    for (const char* id : {"music02", "music03"})
      SoundManager::get()->addSound(id, SoundManager::silentSound());
  }
  void TearDown() override {
    // The game's shared state is reset while the engine is still up, and the base class takes the
    // engine down afterwards.
    com::quillmoth::resetForTests();
    EngineOnGpuTest::TearDown();
  }
  // Runs "name" (a request) or "+name" (the latest scene of that name calls back).
  static void play(const std::vector<std::string>& steps) {
    // A failed ASSERT in here leaves only this function. The calling test goes on to its own
    // checks, so the first failure reported is the one to look at.
    for (const std::string& step : steps) {
      if (step[0] == '+') {
        host::Ref<host::Object> scene = sMade[step.substr(1)].lock();
        ASSERT_TRUE(scene) << step;
        auto* ui = dynamic_cast<com::quillmoth::ui::IUserInterface*>(scene.get());
        if (ui->callBack) ui->callBack.call({});
      } else {
        SceneMgr::get()->changeScene(step, true);
      }
    }
  }
};

TEST_F(SceneMgrTest, RequestsAndReadySteps) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    std::vector<std::string> history;
    std::string prev, current;
    Log log;            // after the steps before the last "|"; see below
    const char* music;  // playing at the end, or null
  };
  // The previous scene is the last but one entry of the history, not the scene last seen. With
  // overlapping requests the history ends in screenGame, screenTutorial, but the battle is ready
  // last, so screenGame is both previous and current. Music follows the request: music02 plays
  // while the map is still loading.
  const Case cases[] = {
      {"the splash is ready at once",
       {"screenSplash", "+screenSplash"},
       {"screenSplash"},
       "",
       "screenSplash",
       {"make screenSplash", "init screenSplash", "ready screenSplash"},
       nullptr},
      {"the old scene stays until the new one is ready",
       {"screenSplash", "+screenSplash", "screenChapter"},
       {"screenSplash", "screenChapter"},
       "screenSplash",
       "screenSplash",
       {"make screenSplash", "init screenSplash", "ready screenSplash", "make map", "init map"},
       "music02"},
      {"map, battle and back: the map is hidden, then shown again without a ready step",
       {"screenSplash", "+screenSplash", "screenChapter", "+screenChapter", "screenGame",
        "+screenGame", "screenChapter"},
       {"screenSplash", "screenChapter", "screenGame", "screenChapter"},
       "screenGame",
       "screenChapter",
       {"make screenSplash", "init screenSplash", "ready screenSplash", "make map", "init map",
        "destroy screenSplash", "ready map", "make screenGame", "init screenGame",
        "ready screenGame", "update map", "destroy screenGame"},
       "music02"},
      {"a replay adds nothing to the history and makes a new battle",
       {"screenChapter", "+screenChapter", "screenGame", "+screenGame", "screenGame",
        "+screenGame"},
       {"screenChapter", "screenGame"},
       "screenChapter",
       "screenGame",
       {"make map", "init map", "ready map", "make screenGame", "init screenGame",
        "ready screenGame", "make screenGame", "init screenGame", "destroy screenGame",
        "ready screenGame"},
       "music03"},
      {"an unknown name is only recorded",
       {"screenChapter", "+screenChapter", "nowhere"},
       {"screenChapter", "nowhere"},
       "screenChapter",
       "screenChapter",
       {"make map", "init map", "ready map"},
       "music02"},
      {"overlapping requests finish in load order",
       {"screenChapter", "+screenChapter", "screenGame", "screenTutorial", "+screenTutorial",
        "+screenGame"},
       {"screenChapter", "screenGame", "screenTutorial"},
       "screenGame",
       "screenGame",
       {"make map", "init map", "ready map", "make screenGame", "init screenGame",
        "make screenTutorial", "init screenTutorial", "ready screenTutorial",
        "destroy screenTutorial", "ready screenGame"},
       "music03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row runs on a fresh game and engine. The first TearDown ends the SetUp done by the test
    // framework, and the last SetUp is ended by the framework's own TearDown.
    TearDown();
    SetUp();
    play(c.steps);
    EXPECT_EQ(SceneMgr::get()->pageHistory(), c.history);
    EXPECT_EQ(SceneMgr::get()->prevScene(), c.prev);
    EXPECT_EQ(SceneMgr::get()->currentScene(), c.current);
    // The whole log is compared, so a call that should not happen fails as well. No row expects
    // the map to be destroyed, since leaving it for the battle only hides it.
    EXPECT_EQ(sLog, c.log);
    // Both ids are checked, so a piece that was not stopped when the other began is found. For a
    // row with null the test of the pointer comes first, and no string is built from it.
    for (const char* id : {"music02", "music03"})
      EXPECT_EQ(SoundManager::get()->soundIsPlaying(id), c.music && std::string(c.music) == id)
          << id;
  }
}

// The map must stay visible while the battle loads, or the player would see no scene in between.
// Once the battle is ready, the map is hidden and takes no touches.
TEST_F(SceneMgrTest, AHiddenMapStaysCurrentUntilTheBattleIsReady) {
  play({"screenChapter", "+screenChapter", "screenGame"});
  auto map = SceneMgr::get()->chapterView();
  ASSERT_TRUE(map);
  EXPECT_TRUE(map->visible());
  play({"+screenGame"});
  EXPECT_FALSE(map->visible());
  EXPECT_FALSE(map->touchable());
  // There is no ready step after this request: the kept map comes back at once, as the same
  // object, and is current again straight away.
  play({"screenChapter"});
  EXPECT_EQ(SceneMgr::get()->chapterView(), map);
  EXPECT_TRUE(map->visible());
  EXPECT_TRUE(map->touchable());
  EXPECT_EQ(SceneMgr::get()->curScene(), static_cast<host::Object*>(map.get()));
}

// Both short histories are covered, with no entry and with one. A last but one entry exists only
// from the second request on.
TEST_F(SceneMgrTest, PrevSceneWithShortHistoryIsEmpty) {
  EXPECT_EQ(SceneMgr::get()->prevScene(), "");
  play({"screenSplash"});
  EXPECT_EQ(SceneMgr::get()->prevScene(), "");
}

}  // namespace
