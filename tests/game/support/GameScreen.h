// The screen-test fixture of the game: the whole game on the headless driver (640 × 1136, the
// virtual clock) with the generated art of the build as its application folder, a store of its
// own in a temporary data folder holding the case's keys, and input through the native stage's
// real hit test. Screens of later issues extend it.
//
//   startGame({{"tutorial1", true}});
//   ASSERT_TRUE(runUntil([&] { return tipShown(); }));
//   tapNative("splash");
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameStart.h"
#include "host/core/Value.h"
#include "host/runtime/StageDriver.h"
#include "support/TempFolder.h"

namespace host::utils {
class ByteArray;
}

namespace testsupport {

// A ZIP archive of the files (name, content), made with the project's ZIP writer.
host::Ref<host::utils::ByteArray> archiveOf(
    const std::vector<std::pair<std::string, std::string>>& files);

class GameScreenTest : public testing::Test {
 protected:
  using Keys = std::initializer_list<std::pair<const char*, host::Value>>;

  void SetUp() override;
  void TearDown() override;

  // Writes the keys to the store, then puts the document class on the native stage.
  void startGame(Keys keys = {});
  // Runs frames until `done` holds (checked after each frame); false when `maxFrames` ran out.
  bool runUntil(const std::function<bool()>& done, int maxFrames = 600);
  void frames(int count);
  // A press and a release at a stage point, in the same frame.
  void tapAt(double x, double y);
  // A tap on the centre of the native object of that name (a child of the stage or of the
  // loading screen).
  void tapNative(const std::string& name);
  host::Ref<host::display::DisplayObject> nativeChild(const std::string& name) const;
  // Whether the splash waits for a tap: its tip shows.
  bool tipShown() const;
  // The loading screen's message text ("" when hidden).
  std::string loadingMessage() const;
  // The store's value of a key (undefined when absent).
  static host::Value stored(const char* key);
  // Every random draw of the game starts again from `seed`.
  static void seedRandom(uint64_t seed);
  // The game's wall clock reads `seconds` since 1970 now and moves on with the virtual clock.
  static void setWallClock(double seconds);

  std::unique_ptr<host::runtime::Headless> driver;
  TempFolder data;
  host::Ref<GameStart> game;
};

}  // namespace testsupport
