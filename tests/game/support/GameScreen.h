// The screen-test fixture of the game: the whole game on the headless driver (640 × 1136, the
// virtual clock) with the generated art of the build as its application folder, a store of its
// own in a temporary data folder holding the case's keys, and input through the native stage's
// real hit test. Screens of later issues extend it.
//
//   startGame({{"tutorial1", true}});
//   ASSERT_TRUE(runUntil([&] { return tipShown(); }));
//   tapNative("splash");
//   ASSERT_TRUE(tap("_btnNext"));          // an object of the engine's display list
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameStart.h"
#include "host/core/Value.h"
#include "host/geom/Point.h"
#include "host/runtime/StageDriver.h"
#include "support/Layout.h"
#include "support/TempFolder.h"

namespace host::utils {
class ByteArray;
}
namespace host::display {
class BitmapData;
}
namespace engine::display {
class DisplayObject;
}

namespace testsupport {

// The one visible object below `root` (on a stage) that `path` names: its own name last, before
// it names of its containers from the outside in, each one further in than the one before
// ("shop/_btnClose" where a name repeats). Null with a test failure naming what was found when
// there is none or more than one.
host::Ref<engine::display::DisplayObject> findShown(engine::display::DisplayObject& root,
                                                    const std::string& path);
// The centre of the object's bounds on its stage, once the stage's hit test there answers the
// object or one of its children. Nothing, with a test failure naming what would take the touch,
// otherwise.
std::optional<host::geom::Point> touchPoint(const engine::display::DisplayObject& object);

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

  // The one visible object of the engine's display list that `path` names (findShown above).
  host::Ref<engine::display::DisplayObject> find(const std::string& path);
  // Taps the object `path` finds at its touch point (above), then runs until all settles
  // (below). False, with a test failure, when the object is not found or something else takes
  // the touch.
  bool tap(const std::string& path);
  // Runs frames until the screen settles: for half a second no object came or went, changed
  // its name, visibility or touchability, and no loading overlay showed. Endless animations
  // (floats, sweeps, twinkles) do not count. False, with a test failure, after `maxFrames`.
  // A settled screen then passes the layout check (support/Layout.h) under `layout`.
  bool settle(int maxFrames = 900);
  // The layout check of what the engine's stage shows now; failures name `where`.
  void checkLayout(const std::string& where = "the screen");
  // What the screen shows now, once it passed the layout check.
  host::Ref<host::display::BitmapData> screenshot();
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
  // What the case's screens may show outside the screen or overlapping.
  LayoutAllowance layout;
  TempFolder data;
  host::Ref<GameStart> game;
};

}  // namespace testsupport
