// Tests on the headless stage: the engine on the native stage of the off-screen run (640 ×
// 1136, virtual clock), driven frame by frame with native input as a device sends it, the
// picture read back from the GPU. Mouse input stands for one finger (multitouch off).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "host/core/ClassInfo.h"
#include "host/desktop/NativeApplication.h"
#include "host/display/BitmapData.h"
#include "host/gpu/GpuDriver.h"
#include "host/runtime/RunLoop.h"
#include "host/runtime/StageDriver.h"
#include "host/ui/Multitouch.h"
#include "tovan/ResetForTests.h"
#include "widgets/resetForTests.h"

namespace tovantest {

class StageRoot : public engine::display::Sprite {
 public:
  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info("tovantest::StageRoot", &Sprite::staticClassInfo(),
                                      host::ClassKind::Sealed, nullptr,
                                      &host::makeInstance<StageRoot>);
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
};

class StageTest : public testing::Test {
 protected:
  void SetUp() override {
    host::runtime::RunLoop::resetForTests();
    tovan::resetForTests();
    driver = std::make_unique<host::runtime::Headless>();
    engine = host::make<engine::core::Engine>(&StageRoot::staticClassInfo(), driver->stage().get());
    for (int i = 0; i < 10 && !engine->root(); ++i) driver->runFrame();
    ASSERT_NE(engine->root(), nullptr);
    engine->start();
  }
  void TearDown() override {
    if (engine) engine->dispose();
    engine = nullptr;
    driver.reset();
    tovan::resetForTests();
    widgets::resetForTests();
    engine::core::Engine::resetForTests();
    engine::events::Event::resetForTests();
    host::ui::Multitouch::resetForTests();
    host::desktop::NativeApplication::resetForTests();
    host::runtime::RunLoop::resetForTests();
    host::gpu::setGpuDriver(nullptr);
  }

  engine::display::Stage& stage() { return *engine->stage(); }
  host::runtime::NativeInput& in() { return driver->input(); }
  void frame(int count = 1) { driver->runFrames(count); }

  // A finger (the mouse) put down, moved and lifted, each in a frame of its own.
  void down(double x, double y) {
    in().mouseButton(true, x, y);
    frame();
  }
  void move(double x, double y) {
    in().mouseMove(x, y);
    frame();
  }
  void up(double x, double y) {
    in().mouseButton(false, x, y);
    frame();
  }

  // The part of the last picture at (x, y) of the given size.
  host::Ref<host::display::BitmapData> picture(int x, int y, int width, int height) {
    auto whole = driver->screenshot();
    auto part = host::make<host::display::BitmapData>(width, height, false);
    part->copyPixels(whole, host::geom::Rectangle(x, y, width, height), host::geom::Point(0, 0));
    return part;
  }

  std::unique_ptr<host::runtime::Headless> driver;
  host::Ref<engine::core::Engine> engine;
};

}  // namespace tovantest
