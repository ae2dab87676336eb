// Drawing tests on the real GPU: an engine on a GPU surface whose contexts come from recording
// devices over the off-screen OpenGL ES device, so a test reads back pixels and counts GPU calls
// at once. Frames are drawn as the engine root draws them: new frame, back buffer, projection,
// clear with the stage colour, the stage's tree, the last batch.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/RenderSupport.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/textures/Texture.h"
#include "host/display/BitmapData.h"
#include "host/display/GpuSurface.h"
#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuDriver.h"
#include "host/gpu/RecordingDevice.h"
#include "host/runtime/RunLoop.h"
#include "support/Golden.h"

namespace rendertest {

class RenderTest : public testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 64;

  void SetUp() override {
    host::runtime::RunLoop::resetForTests();
    host::runtime::RunLoop::setVirtualClock(true);
    recorder = std::make_shared<host::gpu::GpuRecorder>();
    host::gpu::setGpuDriver(std::make_shared<host::gpu::RecordingDriver>(
        recorder, std::make_shared<host::gpu::GlDriver>()));
    surface = host::make<host::display::GpuSurface>();
    engine = host::make<engine::core::Engine>(surface, host::geom::Rectangle(0, 0, kWidth, kHeight),
                                              "standard");
    host::runtime::RunLoop::runFrame();  // the context arrives
    ASSERT_NE(engine->context(), nullptr);
    stage = engine->stage();
    stage->setColor(0x202020);
    support = host::make<engine::core::RenderSupport>();
  }

  void TearDown() override {
    support->dispose();
    support = nullptr;
    engine->dispose();
    engine = nullptr;
    engine::core::Engine::resetForTests();
    engine::events::Event::resetForTests();
    host::gpu::setGpuDriver(nullptr);
    host::runtime::RunLoop::resetForTests();
  }

  // One frame as the engine root draws it; returns the frame's draw count.
  int renderFrame() {
    support->nextFrame();
    support->setRenderTarget(nullptr);
    support->setProjectionMatrix(0, 0, kWidth, kHeight, kWidth, kHeight, &stage->cameraPosition());
    engine::core::RenderSupport::clear(stage->color(), 1.0);
    stage->render(*support, 1.0);
    support->finishQuadBatch();
    return support->drawCount();
  }

  // The back buffer as drawn last.
  host::Ref<host::display::BitmapData> capture() {
    auto bitmap = host::make<host::display::BitmapData>(kWidth, kHeight, false);
    engine->context()->drawToBitmapData(bitmap);
    return bitmap;
  }

  host::Ref<host::display::BitmapData> renderAndCapture() {
    renderFrame();
    return capture();
  }

  // A texture of w × h pixels: four quadrants red, green, blue and white, opaque, with a
  // transparent one-pixel frame.
  static host::Ref<engine::textures::Texture> quadrantTexture(int w = 16, int h = 16) {
    auto bitmap = host::make<host::display::BitmapData>(w, h, true, 0);
    const uint32_t colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x)
        bitmap->setPixel32(x, y, colors[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)]);
    return engine::textures::Texture::fromBitmapData(bitmap, false);
  }

  static testing::AssertionResult matches(const host::display::BitmapData& image,
                                          std::string_view name) {
    return testsupport::matchesGolden(image, "engine", name, 2);
  }

  std::shared_ptr<host::gpu::GpuRecorder> recorder;
  host::Ref<host::display::GpuSurface> surface;
  host::Ref<engine::core::Engine> engine;
  engine::display::Stage* stage = nullptr;
  host::Ref<engine::core::RenderSupport> support;
};

}  // namespace rendertest
