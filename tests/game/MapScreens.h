// The chapter map's screens headless: the engine on the 640 × 1136 native stage of the
// off-screen driver (virtual clock, real hit test, pixels read back), the generated shared
// package "compoents" with its loose textures, the popup, alert and loading layers, the
// "button" sound, and a logged-in player on a store of its own whose game clock moves on with
// the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "PlayerFixture.h"
#include "engine/core/Engine.h"
#include "engine/display/Sprite.h"
#include "host/core/Value.h"
#include "host/runtime/StageDriver.h"
#include "support/Layout.h"

namespace engine::display {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace engine::display
namespace host::display {
class BitmapData;
}
namespace host::ext {
class FakeServices;
}

namespace maptest {

class MapScreenTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the keys to the store, then logs the player in as the splash does.
  void login(std::initializer_list<std::pair<const char*, host::Value>> keys = {});
  // Moves the game's clock and the virtual clock on by whole seconds.
  void seconds(int count);
  void frames(int count);
  // Runs frames until `done` holds; false when `maxFrames` ran out.
  bool runUntil(const std::function<bool()>& done, int maxFrames = 300);
  // A tap (press and release in one frame, then one more frame) on the centre of the object.
  void tap(const engine::display::DisplayObject& object);
  // A tap on the one visible object `path` names, where the stage's hit test answers it
  // (testsupport::findShown, touchPoint), then `settle` frames. Fails the test otherwise.
  void tap(const std::string& path, int settle = 20);
  void tapAt(double x, double y);
  // A finger down at the first point, moved a frame at a time through the others, up at the last.
  void drag(std::initializer_list<std::pair<double, double>> points);
  // The first object of that name below `root`, depth first; null when there is none.
  static host::Ref<engine::display::DisplayObject> find(
      const engine::display::DisplayObjectContainer& root, const std::string& name);
  // What the screen shows now, once it passed the layout check (below).
  host::Ref<host::display::BitmapData> screenshot();
  // The layout check (support/Layout.h) of what the engine's stage shows now, under `layout`.
  void checkLayout(const std::string& where = "the screen");
  // The fake advertising, sharing and analytics services, put in place at the first call with
  // the rewarded-video glue started; they record every call.
  host::Ref<host::ext::FakeServices> fakeServices();

  static int32_t stored(const std::string& key);
  static double storedNumber(const std::string& key);

  std::unique_ptr<host::runtime::Headless> driver;
  host::Ref<engine::core::Engine> engine;
  host::Ref<engine::display::Sprite> scene, popups, alerts;
  testsupport::TempFolder folder;
  // What the case's screens may show outside the screen or overlapping.
  testsupport::LayoutAllowance layout;
  std::shared_ptr<playertest::TestClock> clock = std::make_shared<playertest::TestClock>();
  com::quillmoth::data::XmlTables tables;

 private:
  host::Ref<host::ext::FakeServices> mServices;
};

}  // namespace maptest
