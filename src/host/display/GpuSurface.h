// The native stage's GPU surface: where the engine asks for a GPU context. A request
// is answered in the run loop's next frame: "gpuContextCreate" once the context
// exists, or an ErrorEvent "error" with errorID 3702 when the driver has none. When
// the context is lost (or disposed with re-creation) the surface reads "Disposed"
// through it until a new context of the same profile is made in the next frame,
// and "gpuContextCreate" is dispatched again.
//
// Contexts come from host::gpu::currentGpuDriver(): the off-screen device unless
// the run loop installed the window's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/ClassInfo.h"
#include "host/events/EventDispatcher.h"
#include "host/gpu/GpuContext.h"

namespace host::display {

class GpuSurface : public events::EventDispatcher {
 public:
  static constexpr std::string_view GPU_CONTEXT_CREATE = "gpuContextCreate";
  // The error number of the "error" event when no context can be had.
  static constexpr int32_t kContextUnavailableId = 3702;

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  GpuSurface();
  ~GpuSurface() override;

  // The current context (it reads "Disposed" while lost); null before the first.
  const Ref<gpu::GpuContext>& gpuContext() const { return context_; }
  double x() const { return x_; }
  void setX(double value) { x_ = value; }
  double y() const { return y_; }
  void setY(double value) { y_ = value; }
  bool visible() const { return visible_; }
  void setVisible(bool value) { visible_ = value; }

  // renderMode "auto" or "software"; profile one of "baselineConstrained",
  // "baseline", "baselineExtended", "standardConstrained", "standard". Other names
  // throw ArgumentError at once. A later request replaces one not answered yet; an
  // answered one replaces the current context (which is disposed) with a new one.
  void requestGpuContext(const std::string& renderMode = "auto",
                         const std::string& profile = "baseline");

 private:
  void create();
  void scheduleCreate();

  Ref<gpu::GpuContext> context_;
  std::string renderMode_ = "auto", profile_ = "baseline";
  uint32_t pending_ = 0;  // run-loop callback that will create the context
  double x_ = 0, y_ = 0;
  bool visible_ = true;
};

}  // namespace host::display
