// The frame-rate gate and the package's frame driver on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SymFixture.h"
#include "host/runtime/RunLoop.h"
#include "host/utils/TimerFunctions.h"
#include "tovan/engine/sym/FPSUtil.h"
#include "tovan/engine/sym/SymUpdateManager.h"
#include "tovan/engine/sym/display/ISymAnimation.h"

namespace symtest {
namespace {

using host::runtime::RunLoop;
using tovan::engine::sym::FPSUtil;
using tovan::engine::sym::SymUpdateManager;
using tovan::engine::sym::display::ISymAnimation;

// An animation that counts its ticks and may act on the driver while it is updated.
class Counter : public engine::display::Sprite, public ISymAnimation {
 public:
  // Counts before running the callback, so a tick in which the callback removes the animation or
  // disposes the driver is still counted.
  void update() override {
    ++ticks;
    if (onUpdate) onUpdate();
  }
  engine::display::Stage* stage() const override { return DisplayObject::stage(); }
  int ticks = 0;
  std::function<void()> onUpdate;
};

TEST_F(SymTest, GateGivesAtMostOneTickPerHostFrame) {
  auto driver = host::make<SymUpdateManager>(24, root);
  auto counter = host::make<Counter>();
  root->addChild(counter);
  driver->addSymAnimation(counter);
  // Holds the largest rise seen in one host frame, because the total alone would not show two
  // ticks in one frame offset by a missed one. At 30 frames a second, 300 frames last 10 s, and 10
  // × 24 gives the 240 ticks expected below.
  int most = 0;
  for (int frame = 0; frame < 300; ++frame) {
    const int before = counter->ticks;
    frames();
    most = std::max(most, counter->ticks - before);
  }
  EXPECT_EQ(most, 1);
  EXPECT_NEAR(counter->ticks, 240, 2) << "24 ticks a second on a 30-frame host";
}

TEST_F(SymTest, GateDropsABacklogButKeepsExactlyOneTickLength) {
  // 125 ms host frames from a clock reading that is a multiple of 125 ms: every time the gate
  // reads is a multiple of 1/8 s, so its sums are exact.
  RunLoop::setFrameRate(1000);
  while (host::utils::getTimer() % 125 != 0) frames();
  RunLoop::setFrameRate(8);
  auto gate = host::make<FPSUtil>(8);
  // 0.375 s passes and the tick uses 0.125 s; the 0.25 s left is more than one tick length, so it
  // goes to 0. In the two-frame case below, 0.25 − 0.125 leaves exactly 0.125 s, which stays.
  frames(3);  // a stall of three tick lengths
  EXPECT_TRUE(gate->update());
  EXPECT_EQ(gate->currentTime(), 0) << "the rest of the backlog is dropped";
  EXPECT_FALSE(gate->update()) << "one tick per host frame";
  frames(2);  // exactly two tick lengths
  EXPECT_TRUE(gate->update());
  EXPECT_EQ(gate->currentTime(), 0.125) << "one tick length is kept";
  frames(1);
  EXPECT_TRUE(gate->update());
  gate->setFps(4);
  EXPECT_EQ(gate->currentTime(), 0) << "a rate change restarts the gate";
  gate->pause();
  frames(4);
  EXPECT_FALSE(gate->update());
  // The next tick is due with no frame after the resume: the 0.5 s that passed during the pause
  // already exceeds the 0.25 s tick length of rate 4.
  gate->resume();
  EXPECT_TRUE(gate->update());
}

TEST_F(SymTest, GateWithoutAPositiveRateNeverTicks) {
  for (int rate : {0, -5}) {
    auto gate = host::make<FPSUtil>(rate);
    bool ticked = false;
    for (int frame = 0; frame < 30; ++frame) {
      frames();
      ticked = ticked || gate->update();
    }
    EXPECT_FALSE(ticked) << rate;
  }
}

TEST_F(SymTest, DriverWalksTheLiveListAndSkipsObjectsOffTheStage) {
  auto driver = host::make<SymUpdateManager>(60, root);  // one tick every host frame
  auto a = host::make<Counter>(), b = host::make<Counter>(), c = host::make<Counter>(),
       late = host::make<Counter>(), away = host::make<Counter>();
  for (auto& x : {a, b, c, late}) root->addChild(x);
  for (auto& x : {a, b, away, c}) driver->addSymAnimation(x);
  driver->addSymAnimation(a);  // no duplicates
  EXPECT_EQ(driver->numAnimations(), 4u);
  EXPECT_TRUE(root->hasEventListener("enterFrame"));

  // The list starts as a, b, away, c. Once a has removed itself and added late it is b, away, c,
  // late, and the walk goes on at index 1: b is passed over, away is skipped, c and late tick.
  a->onUpdate = [&] {
    driver->removeSymAnimation(a.get());
    driver->addSymAnimation(late);
  };
  frames();
  EXPECT_EQ(a->ticks, 1);
  EXPECT_EQ(b->ticks, 0) << "the one after a removed animation waits a tick";
  EXPECT_EQ(c->ticks, 1);
  EXPECT_EQ(late->ticks, 1) << "one added during the walk runs in the same tick";
  EXPECT_EQ(away->ticks, 0) << "off the stage: skipped";
  frames();
  EXPECT_EQ(b->ticks, 1);
  EXPECT_EQ(a->ticks, 1);

  // Joining the stage is enough, since away stayed registered while it was skipped.
  root->addChild(away);
  frames();
  EXPECT_EQ(away->ticks, 1);

  for (auto& x : {b, away, c, late}) driver->removeSymAnimation(x.get());
  EXPECT_FALSE(root->hasEventListener("enterFrame")) << "an empty driver stops listening";
  driver->dispose();
  // Disposing twice must be harmless, whereas adding to a disposed driver throws.
  driver->dispose();
  EXPECT_THROW(driver->addSymAnimation(a), host::TypeError);
}

TEST_F(SymTest, AnAnimationMayDisposeTheDriverDuringTheWalk) {
  auto driver = host::make<SymUpdateManager>(60, root);
  auto a = host::make<Counter>(), b = host::make<Counter>();
  for (auto& x : {a, b}) {
    root->addChild(x);
    driver->addSymAnimation(x);
  }
  // The test's own reference keeps the driver alive while its walk runs. b stays at 0 over three
  // frames, so disposal ends the current walk as well as later ones.
  a->onUpdate = [&] { driver->dispose(); };
  frames(3);
  EXPECT_EQ(a->ticks, 1);
  EXPECT_EQ(b->ticks, 0);
}

}  // namespace
}  // namespace symtest
