// The battle scene on the game's screen fixture: level 7 (no blocks) replayed with a fixed seed,
// both timeline libraries in, and a grid laid out by the test.
#pragma once

#include <utility>
#include <vector>

#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/game/GameSingle_a.h"
#include "com/quillmoth/ui/game/HeroGrid.h"
#include "com/quillmoth/userData/ChapterData.h"
#include "host/core/Math.h"
#include "support/ChapterScreen.h"

namespace testsupport {

class BattleScreenTest : public ChapterScreenTest {
 public:
  // A cell as (column, row).
  using Cell = std::pair<int, int>;

 protected:
  using SceneMgr = com::quillmoth::manager::SceneMgr;
  using DataMgr = com::quillmoth::manager::DataMgr;
  using NetManager = com::quillmoth::manager::NetManager;

  // Level 7 (no blocks) replayed; unless told otherwise, once both libraries are in.
  void openBattle(bool untilTouches = true) {
    // Enemies walk in from above the screen; the start banner slides in and out.
    layout.outside = {"EnemyUnit", "startMc"};
    openMap();  // built, with no daily panel over it
    if (HasFatalFailure()) return;
    DataMgr::get().chapterData->hotChapterNodeId = 20;
    host::Math::seed(5);
    DataMgr::get().currSelectedNode = 7;
    bool answered = false;
    NetManager::get().missionStart(7, host::Function([&answered](bool ok) {
                                     answered = true;
                                     if (ok) SceneMgr::get()->changeScene(SceneMgr::SC_GAME);
                                   }),
                                   false);
    ASSERT_TRUE(runUntil([&] { return answered; }));
    scene = host::Ref<com::quillmoth::ui::game::GameSingle_a>(
        dynamic_cast<com::quillmoth::ui::game::GameSingle_a*>(SceneMgr::get()->curScene()));
    ASSERT_TRUE(scene);
    grid = scene->grid();
    if (untilTouches) {
      ASSERT_TRUE(runUntil([this] { return scene->listensToTouches(); }));
    }
  }
  // Every cell of kind 8 except those given, all at rest.
  void layGrid(const std::vector<std::pair<Cell, int>>& otherKinds = {}) {
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 8; ++c) grid->placeHero(r, c, grid->heroData()[0]);
    for (const auto& [cell, kind] : otherKinds)
      grid->placeHero(cell.second, cell.first, grid->heroData()[kind - 8]);
  }
  host::Ref<com::quillmoth::ui::game::GameSingle_a> scene;
  com::quillmoth::ui::game::HeroGrid* grid = nullptr;
};

}  // namespace testsupport
