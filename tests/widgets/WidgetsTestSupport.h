// Shared slices of the control tests: an engine made current for each test (no GPU: its
// juggler is advanced by hand), a control whose draw can be scripted, and an event recorder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/textures/Texture.h"
#include "host/core/Function.h"
#include "host/geom/Rectangle.h"
#include "widgets/core/WidgetControl.h"
#include "widgets/resetForTests.h"

namespace widgetstest {

class WidgetsTest : public testing::Test {
 protected:
  void SetUp() override {
    engine = host::make<engine::core::Engine>(host::geom::Rectangle(0, 0, 400, 300));
    stage = engine->stage();
  }
  void TearDown() override {
    engine->dispose();
    engine = nullptr;
    widgets::resetForTests();
    engine::core::Engine::resetForTests();
    engine::events::Event::resetForTests();
  }
  // One frame of the engine's juggler: the validation pass.
  void frame() { engine->juggler()->advanceTime(1.0 / 30); }

  host::Ref<engine::core::Engine> engine;
  engine::display::Stage* stage = nullptr;
};

// A control whose draw runs a script and can commit a measured size.
class TestControl : public widgets::core::WidgetControl {
 public:
  explicit TestControl(std::string name = {}) { setName(std::move(name)); }

  std::function<void(TestControl&)> onDraw;
  std::function<void(TestControl&)> onInitialize;
  int draws = 0;
  bool measure = false;
  double measuredWidth = 0;
  double measuredHeight = 0;

  using WidgetControl::actualHeight;
  using WidgetControl::actualWidth;
  using WidgetControl::clearInvalidationFlag;
  using WidgetControl::explicitHeight;
  using WidgetControl::explicitWidth;
  using WidgetControl::scaledActualHeight;
  using WidgetControl::scaledActualWidth;
  using WidgetControl::setInvalidationFlag;
  using WidgetControl::setSizeInternal;

 protected:
  void initialize() override {
    if (onInitialize) onInitialize(*this);
  }
  void draw() override {
    ++draws;
    if (onDraw) onDraw(*this);
    if (measure) setSizeInternal(measuredWidth, measuredHeight, false);
  }
};

// A texture of a given size in points without GPU, optionally trimmed, for the arithmetic of
// slices and tiles.
class FakeTexture : public engine::textures::Texture {
 public:
  FakeTexture(double width, double height, double scale = 1) : w(width), h(height), s(scale) {}
  double width() const override { return w; }
  double height() const override { return h; }
  double nativeWidth() const override { return w * s; }
  double nativeHeight() const override { return h * s; }
  double scale() const override { return s; }
  bool premultipliedAlpha() const override { return true; }
  const host::geom::Rectangle* frame() const override { return hasFrame ? &trim : nullptr; }
  void setFrame(const host::geom::Rectangle& value) {
    trim = value;
    hasFrame = true;
  }

 private:
  double w, h, s;
  host::geom::Rectangle trim;
  bool hasFrame = false;
};

// Records event types in order.
struct EventRecorder {
  std::vector<std::string> types;
  host::Function listener() {
    return host::Function([this](engine::events::Event* e) { types.push_back(e->type()); });
  }
  void listen(engine::events::EventDispatcher& target, std::vector<const char*> list) {
    for (const char* type : list) target.addEventListener(type, listener());
  }
};

}  // namespace widgetstest
