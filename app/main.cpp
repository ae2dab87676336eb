// The game's executable. Until the game exists its document class (AppDocument) starts the
// engine on the design stage of 640 x 1136, stretched over the whole window, with a small scene
// of the engine (DemoScene) as the main class. A fatal error of the engine is shown on its
// overlay, written to stderr and ends the run with status 1.
#include <iostream>
#include <string>

#include "AppDocument.h"
#include "engine/core/Engine.h"
#include "engine/events/Event.h"
#include "host/core/Value.h"
#include "host/display/Stage.h"
#include "host/runtime/AppOptions.h"
#include "host/runtime/AppRunner.h"

namespace {

host::Ref<AppDocument> sDocument;
host::Ref<engine::core::Engine> sEngine;
bool sFatalError = false;

void showEngine(host::display::Stage& stage, const host::runtime::AppOptions&) {
  using engine::events::Event;
  stage.setAlign("TL");
  stage.setScaleMode("noScale");
  stage.setColor(0x000000);
  stage.setFrameRate(30);

  sDocument = host::make<AppDocument>();
  stage.addChild(sDocument);
  sDocument->start();
  sEngine = sDocument->mEngine();
  sEngine->addEventListener(Event::FATAL_ERROR,
                            host::Function([](Event*, const host::Value& message) {
                              std::cerr << "app: " << message.toString() << "\n";
                              sFatalError = true;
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
  // The document holds the engine, which holds the native stage the document is on: take the
  // document off the stage so that all of them go.
  if (sDocument) {
    if (auto* parent = sDocument->parent()) parent->removeChild(sDocument);
    sDocument = nullptr;
  }
  host::runtime::releaseDevices();
  return status;
}
