/*
 * Creates GPU contexts from a run-loop callback rather than inside the request call. A request
 * checks its names, stores them and schedules the callback, which disposes the old context, makes
 * a new one for the stored profile and dispatches the outcome. A lost context comes back through
 * its loss listener to the same scheduling step, so first creation and recovery share one path.
 */
#include "host/display/GpuSurface.h"

#include "host/events/ErrorEvent.h"
#include "host/events/Event.h"
#include "host/gpu/GlHost.h"
#include "host/gpu/GpuDriver.h"
#include "host/gpu/GpuErrors.h"
#include "host/runtime/RunLoop.h"

namespace host::display {
namespace {

bool knownProfile(const std::string& p) {
  return p == "baselineConstrained" || p == "baseline" || p == "baselineExtended" ||
         p == "standardConstrained" || p == "standard";
}

}  // namespace

const ClassInfo& GpuSurface::staticClassInfo() {
  static const ClassInfo info("host.display::GpuSurface",
                              &events::EventDispatcher::staticClassInfo(), ClassKind::Sealed,
                              [](PropertyTable& t) {
                                t.add("x", &GpuSurface::x, &GpuSurface::setX);
                                t.add("y", &GpuSurface::y, &GpuSurface::setY);
                                t.add("visible", &GpuSurface::visible, &GpuSurface::setVisible);
                              });
  return info;
}

const ClassInfo& GpuSurface::classInfo() const { return staticClassInfo(); }

GpuSurface::GpuSurface() = default;

GpuSurface::~GpuSurface() {
  if (pending_) runtime::RunLoop::cancel(pending_);
  // Other holders may keep the context after the surface is gone, so the listener is taken off.
  if (context_) context_->setLossListener(nullptr);
}

void GpuSurface::requestGpuContext(const std::string& renderMode, const std::string& profile) {
  if (renderMode != "auto" && renderMode != "software")
    throw gpu::gpu_errors::invalidValue("render mode", renderMode);
  if (!knownProfile(profile)) throw gpu::gpu_errors::invalidValue("profile", profile);
  renderMode_ = renderMode;
  profile_ = profile;
  scheduleCreate();
}

void GpuSurface::scheduleCreate() {
  // At most one creation is queued: after two requests in a row, one callback runs and reads the
  // profile stored last.
  if (pending_) runtime::RunLoop::cancel(pending_);
  pending_ = runtime::RunLoop::schedule(runtime::RunLoop::now(), [self = Weak<GpuSurface>(this)] {
    if (GpuSurface* surface = self.get()) surface->create();
  });
}

void GpuSurface::create() {
  // Cleared first, so that a listener asking again below schedules anew.
  pending_ = 0;
  if (context_) {
    // The listener goes before the dispose, so that this dispose cannot schedule another creation.
    context_->setLossListener(nullptr);
    context_->dispose(false);
  }
  Ref<GpuSurface> keep(this);  // listeners may drop the last other reference
  try {
    context_ = make<gpu::GpuContext>(gpu::currentGpuDriver()->createDevice(profile_), profile_);
  } catch (const gpu::GpuUnavailable& e) {
    context_ = nullptr;
    dispatchEvent(make<events::ErrorEvent>(std::string(events::ErrorEvent::ERROR), false, false,
                                           std::string("GPU context not available: ") + e.what(),
                                           kContextUnavailableId));
    return;
  }
  // A weak reference, because the surface owns the context and a strong one would form a cycle.
  context_->setLossListener([self = Weak<GpuSurface>(this)] {
    if (GpuSurface* surface = self.get()) surface->scheduleCreate();
  });
  dispatchEvent(make<events::Event>(std::string(GPU_CONTEXT_CREATE)));
}

}  // namespace host::display
