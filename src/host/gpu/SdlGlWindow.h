// A window with a GL ES 3 context, through SDL2. Devices draw into their own
// framebuffer object as off-screen; `show` scales that frame onto the window and
// swaps, so the last frame stays readable after it was shown.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/gpu/GlHost.h"

struct SDL_Window;

namespace host::gpu {

class SdlGlWindow final : public GlHost {
 public:
  // Opens a resizable window of the given size; throws GpuUnavailable when SDL can
  // open no window or no GL ES 3 context on it.
  static std::shared_ptr<SdlGlWindow> open(const std::string& title, int width, int height);

  ~SdlGlWindow() override;
  void makeCurrent() override;
  void show(GLuint framebuffer, int width, int height) override;

  SDL_Window* window() const { return window_; }

  // Called by `show` once the frame is on the window and before the swap, with the
  // drawable's size: the window's own layers (the native display list) go on top there.
  std::function<void(int width, int height)> beforeSwap;

 private:
  SdlGlWindow() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool videoStarted_ = false;
};

}  // namespace host::gpu
