// Fuzz target: a particle configuration (".ptc" XML) as the game builds its particle systems from
// it, over a texture of 32 × 32 points. The engine runs once on the null GPU device, which accepts
// the program and buffers a system creates and draws nothing, so no GPU is needed. The system
// emits for its duration, is stopped and plays out, always within its pool; disposing it cancels
// its end-of-duration callback.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Expect.h"
#include "FakeTexture.h"
#include "XmlInput.h"
#include "engine/core/Engine.h"
#include "extend/particlesystem/ConfigParticleSystem.h"
#include "host/core/Error.h"
#include "host/core/Function.h"
#include "host/core/Math.h"
#include "host/display/GpuSurface.h"
#include "host/geom/Rectangle.h"
#include "host/gpu/GpuDriver.h"
#include "host/runtime/RunLoop.h"

namespace {

using extend::particlesystem::ConfigParticleSystem;

void startEngineOnce() {
  static host::Ref<engine::core::Engine> engine;
  if (engine) return;
  host::runtime::RunLoop::setVirtualClock(true);
  host::gpu::setGpuDriver(std::make_shared<host::gpu::NullDriver>());
  auto surface = host::make<host::display::GpuSurface>();
  engine = host::make<engine::core::Engine>(surface, host::geom::Rectangle(0, 0, 64, 64));
  host::runtime::RunLoop::runFrame();  // the context arrives
  expect(engine->contextValid(), "the null device gives the engine a context");
}

void expectWithinPool(const ConfigParticleSystem& system) {
  expect(system.numParticles() >= 0 && system.numParticles() <= system.capacity() &&
             system.capacity() <= ConfigParticleSystem::MAX_CAPACITY,
         "the live particles fit the pool and the pool its maximum");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  startEngineOnce();
  const host::Ref<host::XML> xml = xmlOf(data, size);
  if (!xml) return 0;
  host::Math::seed(1);
  host::Ref<ConfigParticleSystem> system;
  try {
    system = host::make<ConfigParticleSystem>(*xml, host::make<texturetest::FakeTexture>(32, 32));
  } catch (const host::Error&) {
    return 0;
  }
  system->startPD(host::Function([] {}));
  for (int frame = 0; frame < 120; ++frame) {
    if (frame == 60) system->stop();
    system->advanceTime(1.0 / 30);
    expectWithinPool(*system);
  }
  system->dispose();
  expect(system->timeoutId() == 0, "a disposed system has no callback pending");
  return 0;
}
