// A GL ES 3 context that devices draw with: the process's off-screen context
// (EglHeadless) or the game window's (SdlGlWindow). Several devices may share one
// host; each makes the host current and re-applies its own GL state whenever another
// device drew in between (see `owner`).
#pragma once

#include <GLES3/gl3.h>

#include <stdexcept>
#include <string>

namespace host::gpu {

// No GL ES 3 context can be had (no EGL device, no window system, no driver).
class GpuUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GlHost {
 public:
  virtual ~GlHost() = default;
  GlHost(const GlHost&) = delete;
  GlHost& operator=(const GlHost&) = delete;

  // Makes this context current on the calling thread.
  virtual void makeCurrent() = 0;
  // Shows a finished frame held in `framebuffer` (rows top-down). Off-screen: nothing.
  virtual void show(GLuint framebuffer, int width, int height) = 0;

  // Read once the context is current for the first time.
  const std::string& renderer() const { return renderer_; }
  const std::string& version() const { return version_; }
  bool isSoftware() const { return software_; }
  bool hasAnisotropy() const { return maxAnisotropy_ > 1.0f; }
  float maxAnisotropy() const { return maxAnisotropy_; }
  int maxTextureSize() const { return maxTextureSize_; }
  int maxRenderbufferSize() const { return maxRenderbufferSize_; }

  // The device whose GL state the context holds; nullptr when none.
  const void* owner = nullptr;

 protected:
  GlHost() = default;
  // Reads the renderer's description; call with the context current.
  void describe();

 private:
  std::string renderer_, version_;
  bool software_ = false;
  float maxAnisotropy_ = 1.0f;
  int maxTextureSize_ = 0, maxRenderbufferSize_ = 0;
};

}  // namespace host::gpu
