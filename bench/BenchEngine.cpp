/*
 * Brings up a native stage and an engine on a recording GPU driver, then runs frames until the
 * engine has a root. The driver is installed before the engine is made, so that the engine's
 * context comes from it. The destructor disposes the engine while that driver is still in place,
 * and only then clears the static state.
 */
#include "BenchEngine.h"

#include <cstdio>
#include <cstdlib>

#include "host/core/Value.h"
#include "host/runtime/RunLoop.h"

namespace bench {

const host::ClassInfo& EmptyRoot::staticClassInfo() {
  static const host::ClassInfo info("bench::EmptyRoot", &engine::display::Sprite::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr,
                                    &host::makeInstance<EmptyRoot>);
  return info;
}

BenchEngine::BenchEngine(const char* program, const Options& options)
    : mRecorder(std::make_shared<host::gpu::GpuRecorder>()) {
  using host::runtime::RunLoop;
  RunLoop::setVirtualClock(true);
  mRecorder->setKeepCalls(false);
  host::gpu::setGpuDriver(std::make_shared<host::gpu::RecordingDriver>(mRecorder, options.driver));
  mNativeStage = host::make<host::display::Stage>(options.width, options.height);
  if (options.frameRate > 0) mNativeStage->setFrameRate(options.frameRate);
  if (options.multitouch) engine::core::Engine::setMultitouchEnabled(true);
  mEngine = host::make<engine::core::Engine>(options.rootClass, mNativeStage.get(), nullptr,
                                             nullptr, "auto", host::Value("baselineConstrained"));
  // The context arrives while frames run, and a root shows that it has come; after ten frames
  // without one the benchmark gives up.
  for (int i = 0; i < 10 && !mEngine->root(); ++i) RunLoop::runFrame();
  if (!mEngine->root()) {
    std::fprintf(stderr, "%s: no GPU context\n", program);
    std::exit(1);
  }
  if (options.start) mEngine->start();
}

BenchEngine::~BenchEngine() {
  mEngine->dispose();
  mEngine = nullptr;
  mNativeStage = nullptr;
  host::gpu::setGpuDriver(nullptr);
  engine::core::Engine::resetForTests();
  host::runtime::RunLoop::resetForTests();
}

}  // namespace bench
