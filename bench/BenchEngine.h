// The engine a benchmark drives: a native stage, GPU contexts from a driver behind a recording
// device that counts calls (without keeping them, so that counting allocates nothing), an
// engine with the given root class, its context ready. The driver is the off-screen GPU one or,
// by default, the null device that accepts every call and draws nothing (the CPU cost alone).
// Destroying it disposes the engine and puts the engine's and the run loop's static state back.
#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "engine/display/Sprite.h"
#include "host/core/ClassInfo.h"
#include "host/core/Object.h"
#include "host/display/Stage.h"
#include "host/gpu/GpuDriver.h"
#include "host/gpu/RecordingDevice.h"

namespace bench {

// A root with nothing in it, for benchmarks that build their scene on the stage or outside it.
class EmptyRoot : public engine::display::Sprite {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
};

class BenchEngine {
 public:
  struct Options {
    int width = 640;
    int height = 1136;
    const host::ClassInfo* rootClass = &EmptyRoot::staticClassInfo();
    // The driver behind the recording device; null: the null device.
    std::shared_ptr<host::gpu::GpuDriver> driver;
    // The native stage's frame rate; 0 keeps its default.
    double frameRate = 0;
    bool multitouch = false;
    // Whether the engine is started (its frames drawn) once its context is ready.
    bool start = true;
  };

  // `program` names the benchmark in the message when no GPU context comes (it then exits 1).
  BenchEngine(const char* program, const Options& options);
  ~BenchEngine();
  BenchEngine(const BenchEngine&) = delete;
  BenchEngine& operator=(const BenchEngine&) = delete;

  engine::core::Engine& engine() const { return *mEngine; }
  const host::Ref<host::display::Stage>& nativeStage() const { return mNativeStage; }
  host::gpu::GpuRecorder& recorder() const { return *mRecorder; }

 private:
  std::shared_ptr<host::gpu::GpuRecorder> mRecorder;
  host::Ref<host::display::Stage> mNativeStage;
  host::Ref<engine::core::Engine> mEngine;
};

}  // namespace bench
