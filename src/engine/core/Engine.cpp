#include "engine/core/Engine.h"

#include "engine/display/Stage.h"
#include "host/core/ClassInfo.h"
#include "host/errors/IllegalOperationError.h"

namespace engine::core {

namespace {
Engine* sCurrent = nullptr;
bool sHandleLostContext = true;
bool sEverCurrent = false;
}  // namespace

Engine::Engine(const host::geom::Rectangle& viewPort) : mViewPort(viewPort) {
  makeCurrent();
  mStage = host::make<display::Stage>(static_cast<int>(viewPort.width),
                                      static_cast<int>(viewPort.height));
}

Engine::~Engine() {
  if (sCurrent == this) sCurrent = nullptr;
}

const host::ClassInfo& Engine::staticClassInfo() {
  static const host::ClassInfo info("engine.core::Engine",
                                    &events::EventDispatcher::staticClassInfo());
  return info;
}

const host::ClassInfo& Engine::classInfo() const { return staticClassInfo(); }

Engine* Engine::current() { return sCurrent; }

double Engine::currentContentScaleFactor() {
  return sCurrent != nullptr ? sCurrent->contentScaleFactor() : 1.0;
}

bool Engine::handleLostContext() { return sHandleLostContext; }

void Engine::setHandleLostContext(bool value) {
  if (sEverCurrent)
    throw host::errors::IllegalOperationError(
        "'handleLostContext' must be set before Engine instance is created");
  sHandleLostContext = value;
}

void Engine::makeCurrent() {
  sCurrent = this;
  sEverCurrent = true;
}

void Engine::dispose() {
  if (mStage) mStage->dispose();
  if (sCurrent == this) sCurrent = nullptr;
}

double Engine::contentScaleFactor() const {
  return mViewPort.width * mNativeStageContentScaleFactor / mStage->stageWidth();
}

void Engine::resetForTests() {
  sCurrent = nullptr;
  sEverCurrent = false;
  sHandleLostContext = true;
}

}  // namespace engine::core
