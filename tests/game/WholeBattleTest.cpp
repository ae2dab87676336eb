// Whole battles of the game's own levels, played from the map to the result by the test player's
// touches on the real scene with a fixed seed: one won, played twice from a fresh store giving the
// same steps, the same pictures and the same result, and one lost.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/BattlePlay.h"

namespace {

struct PlayedBattle {
  std::vector<std::string> steps;   // battleState after every frame of play
  std::vector<uint64_t> pictures;   // a checksum of the drawn frame, every 60 frames
  std::vector<std::string> panels;  // what the battle opened, in order
  int moves = 0;
};

uint64_t battleChecksum(const host::display::BitmapData& image) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the pixels
  for (uint32_t p : image.pixels()) h = (h ^ p) * 1099511628211ull;
  return h;
}

class WholeBattleTest : public testsupport::BattlePlayTest {
 protected:
  // Plays `level` from the map until its result shows (or `maxFrames` pass); the player moves
  // every `pause` frames when `playing`, else never touches the grid.
  PlayedBattle play(int level, bool playing, int maxFrames) {
    PlayedBattle run;
    openBattle(level, 30);
    if (HasFatalFailure()) return run;
    auto step = [this, &run](int n) {
      for (int i = 0; i < n; ++i) {
        frames(1);
        run.steps.push_back(testsupport::battleState(*scene));
        if (run.steps.size() % 60 == 0)
          run.pictures.push_back(battleChecksum(*driver->screenshot()));
      }
    };
    testsupport::ChainPlayer player(*driver, step);
    int idle = 0;
    while (static_cast<int>(run.steps.size()) < maxFrames) {
      if (panels->pending) panels->close();
      if (!panels->shown.empty() && panels->shown.back().rfind("result", 0) == 0) break;
      if (playing && ++idle >= 8 && player.move(*scene)) {
        ++run.moves;
        idle = 0;
        continue;
      }
      step(1);
    }
    run.panels = panels->shown;
    return run;
  }
  // The fixture again from the start, on an empty store: nothing of the run before stays.
  void restart() {
    TearDown();
    for (const auto& entry : std::filesystem::directory_iterator(data.path()))
      std::filesystem::remove_all(entry.path());
    SetUp();
  }
};

TEST_F(WholeBattleTest, ThePlayerWinsLevelTwoTheSameWayOnEveryRun) {
  const PlayedBattle first = play(2, true, 6000);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(first.panels.empty());
  EXPECT_EQ(first.panels.back().rfind("result win", 0), 0u) << first.panels.back();
  EXPECT_GT(first.moves, 3);
  EXPECT_TRUE(scene->enemyList().empty());

  restart();
  const PlayedBattle second = play(2, true, 6000);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(second.panels, first.panels);
  EXPECT_EQ(second.moves, first.moves);
  ASSERT_EQ(second.steps.size(), first.steps.size());
  for (size_t i = 0; i < first.steps.size(); ++i)
    ASSERT_EQ(second.steps[i], first.steps[i]) << "frame " << i;
  EXPECT_EQ(second.pictures, first.pictures);
}

TEST_F(WholeBattleTest, ALevelLeftUndefendedIsLost) {
  const PlayedBattle run = play(2, false, 9000);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(run.panels.empty());
  EXPECT_EQ(run.panels.back(), "result loss 0");
  // Lost at the step a fence fell below 1: the enemies still stand.
  EXPECT_FALSE(scene->enemyList().empty());
  EXPECT_FALSE(scene->isPlaying());
}

}  // namespace
