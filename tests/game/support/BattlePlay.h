// The battle through the real game: logs in with the map open, starts a level as the level popup
// does (optionally with waves of the test's own in place of the level's), and records the panels
// the battle opens. Header-only: the battle suites share it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/game/BattlePanels.h"
#include "com/quillmoth/ui/game/GameSingle_a.h"
#include "com/quillmoth/userData/ChapterData.h"
#include "com/quillmoth/userData/EnemyFormationData.h"
#include "host/core/Function.h"
#include "host/core/Math.h"
#include "host/core/XML.h"
#include "support/ChapterScreen.h"

namespace com::quillmoth::data::vo {
class NewMonsterVo;
class NpcTalkVo;
}  // namespace com::quillmoth::data::vo

namespace testsupport {

// Records what the battle opens and holds the callbacks, which the test then calls as the
// panels would on their taps.
class RecordingPanels : public com::quillmoth::ui::game::BattlePanels {
 public:
  void showTalk(engine::display::Sprite&,
                const std::vector<host::Ref<com::quillmoth::data::vo::NpcTalkVo>>& lines,
                const host::Function& done) override {
    shown.push_back("talk " + std::to_string(lines.size()));
    pending = done;
  }
  void showNewMonster(const host::Ref<com::quillmoth::data::vo::NewMonsterVo>&,
                      const host::Function& done) override {
    shown.push_back("new monster");
    pending = done;
  }
  void showPause(const host::Function& resume) override {
    shown.push_back("pause");
    resumeWith = resume;
  }
  void showResult(bool isWin, int32_t stars, bool isNew) override {
    shown.push_back(std::string("result ") + (isWin ? "win " : "loss ") + std::to_string(stars) +
                    (isNew ? " new" : ""));
  }
  // The panel on top closes.
  void close() {
    host::Function done = std::exchange(pending, host::Function());
    ASSERT_TRUE(done);
    done.call({});
  }
  std::vector<std::string> shown;
  host::Function pending;
  host::Function resumeWith;
};

class BattlePlayTest : public ChapterScreenTest {
 protected:
  using Scene = com::quillmoth::ui::game::GameSingle_a;
  using SceneMgr = com::quillmoth::manager::SceneMgr;

  void SetUp() override {
    ChapterScreenTest::SetUp();
    panels = std::make_shared<RecordingPanels>();
    com::quillmoth::ui::game::BattlePanels::set(panels);
  }
  void TearDown() override {
    // A timeline library still loading when the run stops is the loader's to release: the
    // battles here end once their loads are over.
    if (scene && scene->built() && !scene->listensToTouches())
      runUntil([this] { return scene->listensToTouches(); }, 300);
    com::quillmoth::ui::game::BattlePanels::set(nullptr);
    panels = nullptr;
    scene = nullptr;
    ChapterScreenTest::TearDown();
  }

  // Logs in through the splash with the map built (no daily panel over it) and the frontier at
  // `frontier`.
  void toMap(int frontier) {
    openMap();
    if (HasFatalFailure()) return;
    com::quillmoth::manager::DataMgr::get().chapterData->hotChapterNodeId = frontier;
    host::Math::seed(11);
  }
  // Starts the level as the level popup does and waits for the battle to be on screen. With
  // `waves` (a "mission" layout's text) those waves replace the level's.
  void startLevel(int level, const std::string& waves = {}) {
    auto& data = com::quillmoth::manager::DataMgr::get();
    data.currSelectedNode = level;
    bool answered = false;
    com::quillmoth::manager::NetManager::get().missionStart(
        level, host::Function([&answered, &data, waves](bool ok) {
          answered = true;
          if (!ok) return;
          if (!waves.empty()) data.currEnemyFormation->formatXml(host::XML::parse(waves));
          SceneMgr::get()->changeScene(SceneMgr::SC_GAME);
        }),
        false);
    ASSERT_TRUE(runUntil([&] { return answered; }));
    ASSERT_TRUE(runUntil([] { return SceneMgr::get()->currentScene() == SceneMgr::SC_GAME; }));
    scene = host::Ref<Scene>(dynamic_cast<Scene*>(SceneMgr::get()->curScene()));
    ASSERT_TRUE(scene);
  }
  void openBattle(int level, int frontier, const std::string& waves = {}) {
    toMap(frontier);
    if (HasFatalFailure()) return;
    startLevel(level, waves);
  }

  std::shared_ptr<RecordingPanels> panels;
  host::Ref<Scene> scene;
};

}  // namespace testsupport
