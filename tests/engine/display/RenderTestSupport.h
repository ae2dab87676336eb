// Drawing tests on the real GPU (see support/EngineOnGpu.h). Frames are drawn as the engine root
// draws them: new frame, back buffer, projection, clear with the stage colour, the stage's tree,
// the last batch.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/RenderSupport.h"
#include "engine/display/Stage.h"
#include "engine/textures/Texture.h"
#include "host/display/BitmapData.h"
#include "host/gpu/GpuContext.h"
#include "support/EngineOnGpu.h"
#include "support/Golden.h"

namespace rendertest {

class RenderTest : public testsupport::EngineOnGpuTest {
 protected:
  void SetUp() override {
    EngineOnGpuTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(engine->context(), nullptr);
    stage = engine->stage();
    stage->setColor(0x202020);
    support = host::make<engine::core::RenderSupport>();
  }

  void TearDown() override {
    if (support) support->dispose();
    support = nullptr;
    EngineOnGpuTest::TearDown();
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

  // GPU textures created and not yet disposed, as the recorder saw them.
  int liveTextures() const {
    std::set<std::string> live;
    for (const std::string& call : recorder->calls()) {
      std::istringstream words(call);
      std::string operation, id;
      words >> operation >> id;
      if (operation == "createTexture") live.insert(id);
      if (operation == "disposeResource") live.erase(id);
    }
    return int(live.size());
  }

  static testing::AssertionResult matches(const host::display::BitmapData& image,
                                          std::string_view name) {
    return testsupport::matchesGolden(image, "engine", name, 2);
  }

  engine::display::Stage* stage = nullptr;
  host::Ref<engine::core::RenderSupport> support;
};

}  // namespace rendertest
