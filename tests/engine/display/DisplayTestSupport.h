// Shared slices of the display-tree tests: a plain container, an engine made current for each
// test (its stage is the stage of the enter-frame registry), and an event log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "host/core/Function.h"

namespace displaytest {

class Box : public engine::display::DisplayObjectContainer {
 public:
  explicit Box(std::string name = {}) { setName(std::move(name)); }
};

class EngineTest : public testing::Test {
 protected:
  void SetUp() override {
    engine = host::make<engine::core::Engine>(host::geom::Rectangle(0, 0, 400, 300));
    stage = engine->stage();
  }
  void TearDown() override {
    engine->dispose();
    engine = nullptr;
    engine::core::Engine::resetForTests();
    engine::events::Event::resetForTests();
  }

  host::Ref<engine::core::Engine> engine;
  engine::display::Stage* stage = nullptr;
};

// Records "<current target's name>:<type>" for every event it hears.
struct EventLog {
  std::vector<std::string> entries;

  host::Function listener() {
    return host::Function([this](engine::events::Event* e) {
      auto* target = dynamic_cast<engine::display::DisplayObject*>(e->currentTarget());
      entries.push_back((target ? target->name() : std::string("?")) + ":" + e->type());
    });
  }
  void listen(engine::display::DisplayObject& object, std::vector<const char*> types) {
    for (const char* type : types) object.addEventListener(type, listener());
  }
};

}  // namespace displaytest
