// The game's executable. For now it shows the native stage with a cleared
// background, drawn through the stage's GPU surface; the engine's scene comes
// with the engine root.
#include <iostream>
#include <string>

#include "host/core/Error.h"
#include "host/display/Stage.h"
#include "host/events/ErrorEvent.h"
#include "host/events/Event.h"
#include "host/runtime/AppRunner.h"

namespace {

// Requests a GPU context and clears it to the stage's colour every frame.
void showClearedStage(host::display::Stage& stage, const host::runtime::AppOptions&) {
  using host::Function;
  using host::Ref;
  using host::Weak;
  stage.setColor(0x000000);
  // Listeners hold what they need weakly: the stage owns its surface and both own their
  // listeners.
  const Weak<host::display::GpuSurface> surface(stage.gpuSurfaces().front().get());
  const Weak<host::display::Stage> weakStage(&stage);
  auto configure = [weakStage, surface] {
    host::display::Stage* s = weakStage.get();
    host::display::GpuSurface* g = surface.get();
    if (!s || !g) return;
    const Ref<host::gpu::GpuContext>& context = g->gpuContext();
    if (context && context->usable())
      context->configureBackBuffer(s->stageWidth(), s->stageHeight(), 0, false);
  };
  stage.gpuSurfaces().front()->addEventListener("gpuContextCreate",
                                                Function([configure] { configure(); }));
  stage.gpuSurfaces().front()->addEventListener("error", Function([](host::events::ErrorEvent* e) {
                                                  throw host::Error(e->text(), e->errorID());
                                                }));
  stage.addEventListener("resize", Function([configure] { configure(); }));
  stage.addEventListener("enterFrame", Function([weakStage, surface] {
                           host::display::Stage* s = weakStage.get();
                           host::display::GpuSurface* g = surface.get();
                           if (!s || !g) return;
                           const Ref<host::gpu::GpuContext>& context = g->gpuContext();
                           if (!context || !context->usable() || context->backBufferWidth() == 0)
                             return;
                           const uint32_t c = s->color();
                           context->clear(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                          (c & 0xFF) / 255.0, 1.0);
                           context->present();
                         }));
  stage.gpuSurfaces().front()->requestGpuContext("auto", "baseline");
}

}  // namespace

int main(int argc, char** argv) {
  const int status = host::runtime::runApp(argc, argv, showClearedStage, std::cout, std::cerr);
  host::runtime::releaseDevices();
  return status;
}
