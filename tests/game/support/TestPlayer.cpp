/*
 * Plays a battle scene by choosing a chain of like units from its grid and replaying it as mouse
 * input. Choosing only reads the scene; playing turns the chosen cells into a press, one move for
 * each further cell and a release. One driver frame runs after each event, and every frame run
 * here is added to the counter that the frame limit is measured against.
 */
#include "support/TestPlayer.h"

#include <cstddef>
#include <deque>

#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/ui/common/EnemyUnit.h"
#include "com/quillmoth/ui/common/UnitMc.h"
#include "com/quillmoth/ui/game/GameSingle_a.h"
#include "com/quillmoth/ui/game/HeroGrid.h"
#include "host/runtime/NativeInput.h"
#include "host/runtime/StageDriver.h"

namespace testsupport {

using com::quillmoth::ui::common::UnitMc;
using com::quillmoth::ui::game::GameSingle_a;
using com::quillmoth::ui::game::HeroGrid;

// Takes column before row while the grid takes row before column, hence the swap. Units without
// base data are refused because pickChain reads their skillId unchecked.
const UnitMc* TestPlayer::usableAt(const HeroGrid& grid, int column, int row) {
  const UnitMc* unit = grid.at(row, column);
  if (!unit || !unit->isClick || unit->blocked() || unit->dying() || !unit->baseData())
    return nullptr;
  return unit;
}

// The battle fills the stage from its corner.
std::pair<double, double> TestPlayer::centreOf(const Cell& c) {
  // Cell (2, 1), for example, has its centre 2.5 sides from the left and 1.5 sides below
  // Y_START_OFFSET.
  constexpr double side = GameSingle_a::IMAGE_WIDTH;
  return {c.first * side + side / 2, GameSingle_a::Y_START_OFFSET + c.second * side + side / 2};
}

// Both references are kept, so the driver and the scene must outlive the player.
TestPlayer::TestPlayer(host::runtime::Headless& driver, GameSingle_a& scene)
    : mDriver(driver), mScene(scene) {}

std::vector<TestPlayer::Cell> TestPlayer::pickChain() const {
  const auto* grid = mScene.grid();
  if (!grid) return {};
  // -1 stands for no target yet, so the first living, visible enemy is taken whatever its y. After
  // that only a greater y replaces it, and a tie keeps the earlier enemy.
  int target = -1;
  double nearest = 0;
  for (const auto& enemy : mScene.enemyList()) {
    if (!enemy->visible() || enemy->hp() <= 0) continue;
    if (target < 0 || enemy->y() > nearest) {
      target = enemy->column();
      nearest = enemy->y();
    }
  }
  if (target < 0) return {};

  // Each group of like neighbours (eight directions) in breadth-first order: every cell after
  // the first touches one before it, which is the order a drag may take them in.
  const int rows = grid->rows();
  std::vector<bool> seen(static_cast<size_t>(rows * GameSingle_a::WIDTH_NUM), false);
  std::vector<Cell> best;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < GameSingle_a::WIDTH_NUM; ++column) {
      const UnitMc* first = usableAt(*grid, column, row);
      if (!first || seen[static_cast<size_t>(row * GameSingle_a::WIDTH_NUM + column)]) continue;
      const int32_t kind = first->baseData()->skillId;
      std::vector<Cell> group;
      std::deque<Cell> open = {{column, row}};
      // Cells are marked when queued, not when taken out, so one reached from several neighbours
      // enters the group once.
      seen[static_cast<size_t>(row * GameSingle_a::WIDTH_NUM + column)] = true;
      while (!open.empty()) {
        const Cell c = open.front();
        open.pop_front();
        group.push_back(c);
        // The offset (0, 0) is the cell itself, which is already marked as seen and so drops out
        // below.
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int x = c.first + dx, y = c.second + dy;
            if (x < 0 || x >= GameSingle_a::WIDTH_NUM || y < 0 || y >= rows) continue;
            const UnitMc* unit = usableAt(*grid, x, y);
            if (!unit || unit->baseData()->skillId != kind) continue;
            if (seen[static_cast<size_t>(y * GameSingle_a::WIDTH_NUM + x)]) continue;
            seen[static_cast<size_t>(y * GameSingle_a::WIDTH_NUM + x)] = true;
            open.push_back({x, y});
          }
        }
      }
      const Cell* shoot = nullptr;
      for (const Cell& c : group)
        if (c.first == target) shoot = &c;
      if (group.size() < 3 || !shoot || group.size() <= best.size()) continue;
      // Moving back onto a chain cell only moves the shoot point there.
      const Cell end = *shoot;
      // The shoot cell was copied first because its pointer points into the group moved here. A
      // group A, B, C with B in the target column becomes the chain A, B, C, B.
      best = std::move(group);
      best.push_back(end);
    }
  }
  return best;
}

bool TestPlayer::playChain() {
  const std::vector<Cell> chain = pickChain();
  if (chain.empty()) return false;
  // A chain of n entries takes n + 1 frames: the press, n - 1 moves and the release, which happens
  // on the cell the last move reached.
  press(chain.front(), true);
  for (size_t i = 1; i < chain.size(); ++i) moveTo(chain[i]);
  press(chain.back(), false);
  return true;
}

bool TestPlayer::playToTheEnd(int maxFrames) {
  // The limit counts from the frames already played, so each call gets its own allowance. It is
  // checked between chains, so a drag begun just under the limit still runs to its release.
  const int end = mFrames + maxFrames;
  while (mScene.isPlaying()) {
    if (mFrames >= end) return false;
    if (!playChain()) {
      // A drag runs its own frames; without a chain this idle frame lets the scene move on and the
      // limit come nearer.
      mDriver.runFrame();
      ++mFrames;
    }
  }
  return true;
}

// The event is handed over before the frame runs, so that frame can already act on it.
void TestPlayer::press(const Cell& c, bool down) {
  const auto [x, y] = centreOf(c);
  mDriver.input().mouseButton(down, x, y);
  mDriver.runFrame();
  ++mFrames;
}

void TestPlayer::moveTo(const Cell& c) {
  const auto [x, y] = centreOf(c);
  mDriver.input().mouseMove(x, y);
  mDriver.runFrame();
  ++mFrames;
}

}  // namespace testsupport
