/*
 * Sets up one off-screen OpenGL ES 3 context for the process and keeps it in a shared slot. The
 * constructor goes from display to config to context, adds a tiny surface only where EGL demands
 * one, makes the context current and then calls describe(). shared() fills the slot on first use
 * and shutdown() empties it, so the context lives until the last holder of the pointer lets go.
 */
#include "host/gpu/EglHeadless.h"
#include "host/runtime/StartTimes.h"

#include <EGL/eglext.h>

#include <cstring>
#include <string>

namespace host::gpu {
namespace {

std::shared_ptr<EglHeadless>& sharedSlot() {
  static std::shared_ptr<EglHeadless> slot;
  return slot;
}

// Matches whole names in a space-separated list: a hit inside a longer name fails the test of the
// characters around it, and the search goes on behind it. A null list counts as empty.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name))
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// Candidate displays in order of preference; each is tried until one initialises.
EGLDisplay openDisplay() {
  // Asked without a display, EGL returns its client extensions, or null where it does not support
  // that query; hasExtension accepts both.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  // Turns a failed initialisation into EGL_NO_DISPLAY, so each candidate needs only one test.
  auto tryInit = [](EGLDisplay d) {
    EGLint major = 0, minor = 0;
    return d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor) ? d : EGL_NO_DISPLAY;
  };
  if (getPlatformDisplay && hasExtension(client, "EGL_MESA_platform_surfaceless")) {
    EGLDisplay d =
        tryInit(getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr));
    if (d != EGL_NO_DISPLAY) return d;
  }
  auto queryDevices =
      reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
  if (getPlatformDisplay && queryDevices && hasExtension(client, "EGL_EXT_platform_device")) {
    // At most eight devices are tried; count comes back as the number of entries filled in.
    EGLDeviceEXT devices[8];
    EGLint count = 0;
    if (queryDevices(8, devices, &count))
      for (EGLint i = 0; i < count; ++i) {
        EGLDisplay d = tryInit(getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr));
        if (d != EGL_NO_DISPLAY) return d;
      }
  }
  return tryInit(eglGetDisplay(EGL_DEFAULT_DISPLAY));
}

std::string eglFailure(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", eglGetError());
  return std::string("EGL: ") + what + " failed (" + code + ")";
}

}  // namespace

std::shared_ptr<EglHeadless> EglHeadless::shared() {
  auto& slot = sharedSlot();
  if (!slot) {
    const runtime::StartStep step("display", "EGL");
    // The constructor is private, which rules out make_shared. If it throws, the slot stays empty
    // and the next call tries again.
    slot.reset(new EglHeadless());
  }
  return slot;
}

void EglHeadless::shutdown() { sharedSlot().reset(); }

bool EglHeadless::hasDevice() {
  if (sharedSlot()) return true;
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  auto queryDevices =
      reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
  if (queryDevices && hasExtension(client, "EGL_EXT_device_enumeration")) {
    EGLint count = 0;
    // With no array to fill, the call reports only how many devices there are.
    return queryDevices(0, nullptr, &count) && count > 0;
  }
  // Without device enumeration only initialising a display can tell.
  try {
    // On success the new context stays in the slot, so the work is not repeated when it is needed.
    shared();
    return true;
  } catch (const GpuUnavailable&) {
    return false;
  }
}

EglHeadless::EglHeadless() {
  display_ = openDisplay();
  if (display_ == EGL_NO_DISPLAY) throw GpuUnavailable("EGL: no display or device to draw with");
  // From here on the destructor does not run if we throw: release by hand.
  auto fail = [this](const char* what) {
    // The message comes first because eglGetError reports on the latest EGL call, and the clean-up
    // calls below would replace the code.
    std::string message = eglFailure(what);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    eglTerminate(display_);
    eglReleaseThread();
    throw GpuUnavailable(message);
  };
  if (!eglBindAPI(EGL_OPENGL_ES_API)) fail("eglBindAPI");
  const char* extensions = eglQueryString(display_, EGL_EXTENSIONS);
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES3_BIT,
                                     EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // Finding no match is not an error to eglChooseConfig, so the count has to be tested as well.
  if (!eglChooseConfig(display_, configAttributes, &config, 1, &configs) || configs == 0) {
    if (!hasExtension(extensions, "EGL_KHR_no_config_context")) fail("eglChooseConfig");
    config = EGL_NO_CONFIG_KHR;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                      EGL_NONE};
  context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
  if (context_ == EGL_NO_CONTEXT) fail("eglCreateContext (OpenGL ES 3)");
  // Without this extension a context cannot be made current without a surface, so a 1×1 pbuffer
  // stands in. It needs a real config: EGL_NO_CONFIG_KHR is null and leads to the failure below.
  if (!hasExtension(extensions, "EGL_KHR_surfaceless_context")) {
    const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface_ = config ? eglCreatePbufferSurface(display_, config, pbuffer) : EGL_NO_SURFACE;
    if (surface_ == EGL_NO_SURFACE) fail("eglCreatePbufferSurface");
  }
  if (!eglMakeCurrent(display_, surface_, surface_, context_)) {
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    fail("eglMakeCurrent");
  }
  describe();
}

EglHeadless::~EglHeadless() {
  // The context is released first, since EGL puts off destroying one that is still current.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
  eglDestroyContext(display_, context_);
  // The display stays initialised: terminating it unloads Mesa's driver, after which
  // the leak checker can no longer tell the driver's own allocations by their module.
  eglReleaseThread();
}

void EglHeadless::makeCurrent() {
  // Skips the switch when this thread already has the context current.
  if (eglGetCurrentContext() != context_) eglMakeCurrent(display_, surface_, surface_, context_);
}

}  // namespace host::gpu
