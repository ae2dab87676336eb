#include "engine/core/Engine.h"

#include <utility>
#include <vector>

#include "engine/core/RenderSupport.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "host/core/Trace.h"
#include "host/display/GpuSurface.h"
#include "host/errors/IllegalOperationError.h"
#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuProgram.h"

namespace engine::core {

namespace {

Engine* sCurrent = nullptr;
bool sHandleLostContext = true;
bool sEverCurrent = false;

// The data kept per surface, for as long as the surface lives.
std::vector<std::pair<host::Weak<host::display::GpuSurface>, host::Ref<host::PlainObject>>>&
contextDataStore() {
  static std::vector<std::pair<host::Weak<host::display::GpuSurface>, host::Ref<host::PlainObject>>>
      store;
  return store;
}

host::Ref<host::PlainObject> newContextData() { return host::make<host::PlainObject>(); }

void setContextData(host::display::GpuSurface* surface, host::Ref<host::PlainObject> data) {
  auto& store = contextDataStore();
  std::erase_if(store, [&](const auto& entry) {
    return entry.first.expired() || entry.first.get() == surface;
  });
  store.emplace_back(host::Weak<host::display::GpuSurface>(surface), std::move(data));
}

}  // namespace

Engine::Engine(const host::geom::Rectangle& viewPort)
    : mOwnContextData(newContextData()), mViewPort(viewPort) {
  makeCurrent();
  mStage = host::make<display::Stage>(static_cast<int>(viewPort.width),
                                      static_cast<int>(viewPort.height));
}

Engine::Engine(const host::Ref<host::display::GpuSurface>& gpuSurface,
               const host::geom::Rectangle& viewPort, std::string profile)
    : mGpuSurface(host::notNull(gpuSurface)), mProfile(std::move(profile)), mViewPort(viewPort) {
  makeCurrent();
  mStage = host::make<display::Stage>(static_cast<int>(viewPort.width),
                                      static_cast<int>(viewPort.height));
  setContextData(mGpuSurface.get(), newContextData());
  mGpuSurface->addEventListener(host::display::GpuSurface::GPU_CONTEXT_CREATE,
                                host::Function(this, &Engine::onContextCreated), false, 10, true);

  const host::Ref<host::gpu::GpuContext>& existing = mGpuSurface->gpuContext();
  if (!existing || existing->driverInfo() == "Disposed")
    mGpuSurface->requestGpuContext("auto", mProfile);
  else
    onContextCreated();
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

host::gpu::GpuContext* Engine::currentContext() {
  return sCurrent != nullptr ? sCurrent->context() : nullptr;
}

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
  if (mGpuSurface)
    mGpuSurface->removeEventListener(host::display::GpuSurface::GPU_CONTEXT_CREATE,
                                     host::Function(this, &Engine::onContextCreated));
  if (mStage) mStage->dispose();
  if (sCurrent == this) sCurrent = nullptr;
  if (mContext) mContext->dispose(false);
}

host::gpu::GpuContext* Engine::context() const { return mContext.get(); }

bool Engine::contextValid() const { return mContext && mContext->driverInfo() != "Disposed"; }

host::PlainObject& Engine::contextData() const {
  if (!mGpuSurface) return *mOwnContextData;
  for (const auto& entry : contextDataStore())
    if (entry.first.get() == mGpuSurface.get()) return *entry.second;
  // The surface lives as long as this engine, so its entry is there; refill it if not.
  setContextData(mGpuSurface.get(), newContextData());
  return *contextDataStore().back().second;
}

double Engine::contentScaleFactor() const {
  return mViewPort.width * mNativeStageContentScaleFactor / mStage->stageWidth();
}

int Engine::backBufferWidth() const { return static_cast<int>(mViewPort.width); }
int Engine::backBufferHeight() const { return static_cast<int>(mViewPort.height); }

int Engine::backBufferPixelsPerPoint() const {
  return static_cast<int>(mNativeStageContentScaleFactor);
}

host::PlainObject& Engine::programs() const {
  host::PlainObject& data = contextData();
  host::Ref<host::PlainObject> map = data.get(PROGRAM_DATA_NAME).as<host::PlainObject>();
  if (!map) {
    map = host::make<host::PlainObject>();
    data.set(PROGRAM_DATA_NAME, map);
  }
  return *map;  // held by the context data
}

host::Ref<host::gpu::GpuProgram> Engine::registerProgramFromSource(
    const std::string& name, std::string_view vertexShader, std::string_view fragmentShader) {
  deleteProgram(name);
  host::Ref<host::gpu::GpuProgram> program =
      RenderSupport::assembleGasm(vertexShader, fragmentShader);
  programs().set(name, program);
  return program;
}

void Engine::deleteProgram(std::string_view name) {
  host::PlainObject& map = programs();
  if (host::Ref<host::gpu::GpuProgram> program = map.get(name).as<host::gpu::GpuProgram>()) {
    map.remove(name);
    program->dispose();
  }
}

host::Ref<host::gpu::GpuProgram> Engine::getProgram(std::string_view name) const {
  return programs().get(name).as<host::gpu::GpuProgram>();
}

bool Engine::hasProgram(std::string_view name) const { return programs().has(name); }

void Engine::onContextCreated() {
  if (!sHandleLostContext && mContext) {
    // A re-creation the engine was not told to handle; the fatal-error screen belongs to the
    // engine root's frame loop.
    host::trace("[Engine] Enable 'Engine.handleLostContext' to avoid this error.");
    dispatchEventWith(events::Event::FATAL_ERROR, false,
                      "The application lost the device context!");
    return;
  }
  makeCurrent();
  initializeGraphicsAPI();
}

void Engine::initializeGraphicsAPI() {
  mContext = mGpuSurface->gpuContext();
  mContext->setEnableErrorChecking(false);
  // Programs belong to the context they were made on; the render code registers them again.
  contextData().set(PROGRAM_DATA_NAME, host::make<host::PlainObject>());
  host::trace("[Engine] Initialization complete.");
  host::trace("[Engine] Display Driver: " + mContext->driverInfo());
  configureBackBuffer();
  dispatchEventWith(events::Event::GPU_CONTEXT_CREATE, false, mContext);
}

void Engine::configureBackBuffer() {
  if (mProfile == "baselineConstrained") mContext->configureBackBuffer(32, 32, 0, false);
  mContext->configureBackBuffer(backBufferWidth(), backBufferHeight(), 0, false);
}

void Engine::resetForTests() {
  sCurrent = nullptr;
  sEverCurrent = false;
  sHandleLostContext = true;
  contextDataStore().clear();
}

}  // namespace engine::core
