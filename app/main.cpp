// The game's executable. Until the game exists it runs the engine root on the native stage with
// a small scene of the engine (DemoScene) on the design stage of 640 x 1136, stretched over the
// whole window. A fatal error of the engine is shown on its overlay, written to stderr and ends
// the run with status 1.
#include <iostream>
#include <string>

#include "DemoScene.h"
#include "engine/core/Engine.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/events/ResizeEvent.h"
#include "host/core/Value.h"
#include "host/display/Stage.h"
#include "host/geom/Rectangle.h"
#include "host/runtime/AppOptions.h"
#include "host/runtime/AppRunner.h"

namespace {

host::Ref<engine::core::Engine> sEngine;
bool sFatalError = false;

void showEngine(host::display::Stage& stage, const host::runtime::AppOptions&) {
  using engine::core::Engine;
  using engine::events::Event;
  stage.setColor(0x000000);
  stage.setFrameRate(30);

  sEngine = host::make<Engine>(&DemoScene::staticClassInfo(), &stage, nullptr, nullptr, "auto",
                               host::Value("auto"));
  sEngine->stage()->setStageWidth(static_cast<int>(DemoScene::kWidth));
  sEngine->stage()->setStageHeight(static_cast<int>(DemoScene::kHeight));

  const host::Weak<Engine> weak(sEngine.get());
  sEngine->addEventListener(Event::ROOT_CREATED, host::Function([weak] {
                              if (Engine* engine = weak.get()) engine->start();
                            }));
  sEngine->addEventListener(Event::FATAL_ERROR,
                            host::Function([](Event*, const host::Value& message) {
                              std::cerr << "app: " << message.toString() << "\n";
                              sFatalError = true;
                            }));
  // The design stage keeps its size; the view port follows the window.
  sEngine->stage()->addEventListener(
      Event::RESIZE, host::Function([weak](engine::events::ResizeEvent* event) {
        if (Engine* engine = weak.get())
          engine->setViewPort(host::geom::Rectangle(0, 0, event->width(), event->height()));
      }));
}

}  // namespace

int main(int argc, char** argv) {
  int status = host::runtime::runApp(argc, argv, showEngine, std::cout, std::cerr);
  if (sEngine) {
    if (sFatalError && status == host::runtime::kExitSuccess) status = host::runtime::kExitFatal;
    sEngine->dispose();
    sEngine = nullptr;
  }
  host::runtime::releaseDevices();
  return status;
}
