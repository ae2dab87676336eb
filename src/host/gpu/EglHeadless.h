// The process's off-screen GL ES 3 context, through EGL without any display: Mesa's
// surfaceless platform, else the first EGL device, else the default display. It
// draws into framebuffer objects only, so it needs no window and no pbuffer where
// surfaceless contexts are offered.
#pragma once

#include <EGL/egl.h>

#include <memory>

#include "host/gpu/GlHost.h"

namespace host::gpu {

class EglHeadless final : public GlHost {
 public:
  // The shared context, made on first use; throws GpuUnavailable when EGL has none.
  static std::shared_ptr<EglHeadless> shared();
  // Whether EGL lists a device to draw with; cheap (nothing is initialised), for a
  // quick check before the context is first needed.
  static bool hasDevice();
  // Drops the process's own reference (call before exit); the context ends when the
  // last device that uses it is gone.
  static void shutdown();

  ~EglHeadless() override;
  void makeCurrent() override;
  void show(GLuint, int, int) override {}

 private:
  EglHeadless();

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
};

}  // namespace host::gpu
