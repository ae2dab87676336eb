// The battle through the real game: logs in with the map open, starts a level as the level popup
// does (optionally with waves of the test's own in place of the level's), records the panels the
// battle opens, and plays it as a player would, by touches on the grid. Header-only: the battle
// suites share it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "com/quillmoth/data/vo/SoliderVo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/common/BulletImage.h"
#include "com/quillmoth/ui/common/BulletSprite.h"
#include "com/quillmoth/ui/common/EnemyUnit.h"
#include "com/quillmoth/ui/common/FenceSprite.h"
#include "com/quillmoth/ui/common/UnitMc.h"
#include "com/quillmoth/ui/game/BattlePanels.h"
#include "com/quillmoth/ui/game/GameSingle_a.h"
#include "com/quillmoth/ui/game/HeroGrid.h"
#include "com/quillmoth/userData/ChapterData.h"
#include "com/quillmoth/userData/EnemyFormationData.h"
#include "host/core/Function.h"
#include "host/core/Math.h"
#include "host/core/XML.h"
#include "host/runtime/StageDriver.h"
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

// A player of the battle by touches through the driver, as fingers would give them: each move
// drags a chain of three or more like elements at rest, in the order they join, and ends it on
// one of them in the column of the nearest enemy (the living one lowest on the field), so its
// bullet flies up under that enemy; the columns next to it are tried when that one has none.
class ChainPlayer {
 public:
  using Scene = com::quillmoth::ui::game::GameSingle_a;
  // A cell as (column, row).
  using Cell = std::pair<int, int>;

  ChainPlayer(host::runtime::Headless& driver, std::function<void(int)> frames)
      : mDriver(driver), mFrames(std::move(frames)) {}

  // The chain a move would drag now, in touch order, its last cell the shoot point; none when no
  // enemy shows or no chain of three reaches its column or one beside it.
  static std::optional<std::vector<Cell>> nextChain(const Scene& scene) {
    const com::quillmoth::ui::common::EnemyUnit* nearest = nullptr;
    for (const auto& enemy : scene.enemyList()) {
      if (enemy->visible() && enemy->hp() > 0 && (!nearest || enemy->y() > nearest->y()))
        nearest = enemy.get();
    }
    if (!nearest || !scene.grid()) return std::nullopt;
    for (int off : {0, -1, 1, -2, 2}) {
      const int column = nearest->column() + off;
      if (column < 0 || column >= 8) continue;
      if (auto chain = chainEndingIn(*scene.grid(), column)) return chain;
    }
    return std::nullopt;
  }

  // Plays one move when the battle takes touches and a chain is there; false otherwise.
  bool move(const Scene& scene) {
    if (!scene.isPlaying() || !scene.listensToTouches() || !scene.chain().empty()) return false;
    const auto chain = nextChain(scene);
    if (!chain) return false;
    mDriver.input().mouseButton(true, x(chain->front()), y(chain->front()));
    mFrames(1);
    for (size_t i = 1; i < chain->size(); ++i) {
      mDriver.input().mouseMove(x((*chain)[i]), y((*chain)[i]));
      mFrames(1);
    }
    mDriver.input().mouseButton(false, x(chain->back()), y(chain->back()));
    mFrames(1);
    return true;
  }

 private:
  static double x(const Cell& c) { return c.first * 80 + 40; }
  static double y(const Cell& c) { return c.second * 80 + 552 + 40; }
  static bool free(const com::quillmoth::ui::common::UnitMc* hero) {
    return hero && hero->isClick && !hero->blocked() && !hero->dying();
  }

  // The largest group of like free elements touching in eight directions that has a cell in
  // `column`, in the order a drag from one of its cells reaches them, ending back on that cell.
  static std::optional<std::vector<Cell>> chainEndingIn(
      const com::quillmoth::ui::game::HeroGrid& grid, int column) {
    std::optional<std::vector<Cell>> best;
    for (int row = 0; row < grid.rows(); ++row) {
      const auto* start = grid.at(row, column);
      if (!free(start)) continue;
      std::vector<Cell> order{{column, row}};
      for (size_t next = 0; next < order.size(); ++next) {
        for (int dc = -1; dc <= 1; ++dc) {
          for (int dr = -1; dr <= 1; ++dr) {
            const Cell c{order[next].first + dc, order[next].second + dr};
            const auto* hero = grid.at(c.second, c.first);
            if (!free(hero) || hero->baseData()->skillId != start->baseData()->skillId ||
                std::find(order.begin(), order.end(), c) != order.end())
              continue;
            order.push_back(c);
          }
        }
      }
      if (order.size() < 3 || (best && best->size() >= order.size() + 1)) continue;
      order.push_back(order.front());  // back on the first: the shoot point returns to it
      best = std::move(order);
    }
    return best;
  }

  host::runtime::Headless& mDriver;
  std::function<void(int)> mFrames;
};

// A line of what the battle shows in a step: wave and counter, each enemy (column, y, strength,
// state), bullets, missiles, fences and the grid's kinds. Two runs of one seed and one script
// give the same lines.
inline std::string battleState(const com::quillmoth::ui::game::GameSingle_a& scene) {
  std::string line =
      "w" + std::to_string(scene.currentWave()) + "/" + std::to_string(scene.waveCounter());
  char buf[96];
  for (const auto& e : scene.enemyList()) {
    std::snprintf(buf, sizeof buf, " e%d:%d@%.3f,%.3f:%s", e->baseData()->soliderId, e->column(),
                  e->y(), e->hp(), e->status().c_str());
    line += buf;
  }
  for (const auto& b : scene.bulletList()) {
    std::snprintf(buf, sizeof buf, " b%d@%.1f", b->column(), b->y());
    line += buf;
  }
  for (const auto& m : scene.missileList()) {
    std::snprintf(buf, sizeof buf, " m@%.1f", m->y());
    line += buf;
  }
  for (const auto& f : scene.fenceList()) line += " f" + std::to_string(f->hp());
  line += " g";
  if (const auto* grid = scene.grid()) {
    for (int r = 0; r < grid->rows(); ++r)
      for (int c = 0; c < 8; ++c) {
        const auto* hero = grid->at(r, c);
        line += hero ? static_cast<char>('a' + hero->baseData()->skillId % 26) : '.';
      }
  }
  return line;
}

class BattlePlayTest : public ChapterScreenTest {
 protected:
  using Scene = com::quillmoth::ui::game::GameSingle_a;
  using SceneMgr = com::quillmoth::manager::SceneMgr;

  void SetUp() override {
    ChapterScreenTest::SetUp();
    // Enemies walk in from above the screen; the start banner slides in and out.
    layout.outside = {"EnemyUnit", "startMc"};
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
