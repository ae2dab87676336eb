// A scripted player for the real battle scene: it reads the grid and the enemies as a player
// sees them and drags chains with the mouse through the native input, one event a frame, so the
// scene's own touch handling, bullets and hits decide the battle.
//
//   testsupport::TestPlayer player(*driver, *scene);
//   ASSERT_TRUE(player.playToTheEnd());
#pragma once

#include <utility>
#include <vector>

namespace host::runtime {
class Headless;
}
namespace com::quillmoth::ui::common {
class UnitMc;
}
namespace com::quillmoth::ui::game {
class GameSingle_a;
class HeroGrid;
}  // namespace com::quillmoth::ui::game

namespace testsupport {

class TestPlayer {
 public:
  // A cell as (column, row).
  using Cell = std::pair<int, int>;

  TestPlayer(host::runtime::Headless& driver, com::quillmoth::ui::game::GameSingle_a& scene);

  // The chain the player would drag now, in dragging order, its last cell in the column of the
  // enemy nearest the fences (the shoot point): the longest run of three or more like elements
  // at rest that reaches that column. Empty when no enemy is in sight or no chain reaches it.
  std::vector<Cell> pickChain() const;
  // Drags `pickChain()` and lets go; false when there was none.
  bool playChain();
  // Plays chains (waiting while there is none) until the battle stops playing; false when it
  // still plays after `maxFrames`.
  bool playToTheEnd(int maxFrames = 6000);

 private:
  // An element a finger can take: there, at rest and free; null otherwise.
  static const com::quillmoth::ui::common::UnitMc* usableAt(
      const com::quillmoth::ui::game::HeroGrid& grid, int column, int row);
  // The stage point at the centre of a cell.
  static std::pair<double, double> centreOf(const Cell& c);
  void press(const Cell& c, bool down);
  void moveTo(const Cell& c);

  host::runtime::Headless& mDriver;
  com::quillmoth::ui::game::GameSingle_a& mScene;
  int mFrames = 0;
};

}  // namespace testsupport
