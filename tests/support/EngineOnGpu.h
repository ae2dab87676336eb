// Engine tests on the real GPU: an engine on a GPU surface whose contexts come from recording
// devices over the off-screen OpenGL ES device, so a test counts GPU calls and reads pixels back
// at once. The run loop runs on the virtual clock; a context arrives one frame after it is asked
// for.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/RenderSupport.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "host/display/BitmapData.h"
#include "host/display/GpuSurface.h"
#include "host/gpu/GpuDriver.h"
#include "host/gpu/RecordingDevice.h"
#include "host/runtime/RunLoop.h"

namespace testsupport {

class EngineOnGpuTest : public testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 64;

  void SetUp() override {
    host::runtime::RunLoop::resetForTests();
    host::runtime::RunLoop::setVirtualClock(true);
    recorder = std::make_shared<host::gpu::GpuRecorder>();
    host::gpu::setGpuDriver(std::make_shared<host::gpu::RecordingDriver>(
        recorder, std::make_shared<host::gpu::GlDriver>()));
    startEngine("standard");
  }

  void TearDown() override {
    stopEngine();
    engine::core::Engine::resetForTests();
    engine::events::Event::resetForTests();
    host::gpu::setGpuDriver(nullptr);
    host::runtime::RunLoop::resetForTests();
  }

  // A fresh engine on a fresh surface with a context of the profile.
  void startEngine(const std::string& profile) { startEngine(profile, kWidth, kHeight); }
  // The same with a view port (and so a stage) of width × height.
  void startEngine(const std::string& profile, int width, int height) {
    stopEngine();
    surface = host::make<host::display::GpuSurface>();
    engine = host::make<engine::core::Engine>(surface, host::geom::Rectangle(0, 0, width, height),
                                              profile);
    host::runtime::RunLoop::runFrame();  // the context arrives
    ASSERT_TRUE(engine->contextValid());
  }

  void stopEngine() {
    if (engine) engine->dispose();
    engine = nullptr;
    surface = nullptr;
  }

  // The stage drawn as the game's design (640 × 1136 points) onto a view port of width ×
  // height pixels, read back.
  host::Ref<host::display::BitmapData> drawDesign(engine::core::RenderSupport& support, int width,
                                                  int height) {
    auto stage = engine->stage();
    support.nextFrame();
    support.setRenderTarget(nullptr);
    support.setProjectionMatrix(0, 0, 640, 1136, width, height, &stage->cameraPosition());
    engine::core::RenderSupport::clear(stage->color(), 1.0);
    stage->render(support, 1.0);
    support.finishQuadBatch();
    auto bitmap = host::make<host::display::BitmapData>(width, height, false);
    engine->context()->drawToBitmapData(bitmap);
    return bitmap;
  }

  std::shared_ptr<host::gpu::GpuRecorder> recorder;
  host::Ref<host::display::GpuSurface> surface;
  host::Ref<engine::core::Engine> engine;
};

}  // namespace testsupport
