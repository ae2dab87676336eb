// `start_floor` is the floor `start_to_map` measures the game against: the least a program on the
// same host can do before it shows a picture. It starts like the app (same options, same surface:
// off-screen headless, the window otherwise), asks the stage's GPU surface for a context, draws
// one frame (a clear of the back buffer at the design size), presents it and prints "floor
// drawn" with its peak resident memory so far; the run then ends as the options say.
//
//   start_floor [app options]      e.g. start_floor --headless --frames 5
#include <iostream>

#include <sys/resource.h>

#include "host/display/GpuSurface.h"
#include "host/display/Stage.h"
#include "host/events/Event.h"
#include "host/gpu/GpuContext.h"
#include "host/runtime/AppOptions.h"
#include "host/runtime/AppRunner.h"

namespace {

void drawOneFrame(host::display::Stage& stage, const host::runtime::AppOptions&) {
  host::display::GpuSurface* surface = stage.gpuSurfaces().front().get();
  surface->addEventListener(
      host::display::GpuSurface::GPU_CONTEXT_CREATE, host::Function([surface] {
        host::gpu::GpuContext& context = *surface->gpuContext();
        context.configureBackBuffer(640, 1136, 0, false);
        context.clear(0.1, 0.14, 0.25, 1.0);
        context.present();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::cout << "floor drawn, peak " << usage.ru_maxrss / 1024 << " MB" << std::endl;
      }));
  surface->requestGpuContext();
}

}  // namespace

int main(int argc, char** argv) {
  return host::runtime::runApp(argc, argv, drawOneFrame, std::cout, std::cerr);
}
