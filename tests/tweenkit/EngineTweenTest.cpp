// Tweens on the headless engine: a tween of a quad's x shows in the frames
// the engine draws (the ticker runs after the engine's frame, so each frame
// shows the value of the frame before).
#include <gtest/gtest.h>

#include "com/tweenkit/BasicTween.h"
#include "com/tweenkit/ExtendedTween.h"
#include "com/tweenkit/TweenRuntime.h"
#include "com/tweenkit/easing/Linear.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "host/display/BitmapData.h"
#include "host/gpu/GpuContext.h"
#include "support/EngineOnGpu.h"

namespace tweentest {
namespace {

using com::tweenkit::BasicTween;
using com::tweenkit::ExtendedTween;

class EngineTweenTest : public testsupport::EngineOnGpuTest {
 protected:
  void SetUp() override {
    EngineOnGpuTest::SetUp();
    if (HasFatalFailure()) return;
    com::tweenkit::resetForTests();
    engine->start();
    engine->stage()->setColor(0x000000);
  }
  void TearDown() override {
    com::tweenkit::resetForTests();
    EngineOnGpuTest::TearDown();
  }

  // The first column of row y whose pixel is mostly red in the last drawn frame; -1 if none.
  int redColumn(int y) {
    auto bitmap = host::make<host::display::BitmapData>(kWidth, kHeight, false);
    engine->context()->drawToBitmapData(bitmap);
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t p = bitmap->getPixel32(x, y);
      if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 50) return x;
    }
    return -1;
  }
};

TEST_F(EngineTweenTest, ATweenOfAQuadsXShowsInTheDrawnFrames) {
  auto quad = host::make<engine::display::Quad>(8, 8, 0xFF0000);
  quad->setY(20);
  engine->stage()->addChild(quad);
  auto vars = host::make<host::PlainObject>();
  vars->set("x", 40);
  vars->set("useFrames", true);
  vars->set("ease", com::tweenkit::easing::Linear::easeNoneFunction());
  BasicTween::to(quad, 4, vars);

  std::vector<int> columns;
  for (int i = 0; i < 6; ++i) {
    host::runtime::RunLoop::runFrame();
    columns.push_back(redColumn(24));
  }
  EXPECT_EQ(columns, (std::vector<int>{0, 10, 20, 30, 40, 40}));
  EXPECT_EQ(quad->x(), 40);
}

TEST_F(EngineTweenTest, ARestartedTweenOfADisplayObjectIsListedOnce) {
  auto quad = host::make<engine::display::Quad>(8, 8, 0xFF0000);
  engine->stage()->addChild(quad);
  auto vars = host::make<host::PlainObject>();
  vars->set("alpha", 0);
  vars->set("useFrames", true);
  auto tween = ExtendedTween::to(quad, 2, vars);
  for (int i = 0; i < 3; ++i) {
    host::runtime::RunLoop::runFrames(3);
    tween->restart();
  }
  EXPECT_EQ(ExtendedTween::getTweensOf(quad).size(), 1u);
  host::runtime::RunLoop::runFrames(3);
  EXPECT_EQ(quad->alpha(), 0);
  EXPECT_TRUE(ExtendedTween::getTweensOf(quad).empty());
}

}  // namespace
}  // namespace tweentest
