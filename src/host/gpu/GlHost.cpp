/*
 * Asks the current GL context for its driver's names and limits and stores them for the getters,
 * flagging renderers that draw on the CPU.
 */
#include "host/gpu/GlHost.h"

#include <cstring>

namespace host::gpu {

void GlHost::describe() {
  auto text = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    // A failed query yields null, which std::string must not be built from, so it becomes an empty
    // text.
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
  };
  renderer_ = text(GL_RENDERER);
  version_ = text(GL_VERSION);
  // Mesa's rasterizers on the CPU name themselves in the renderer string.
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software", "SwiftShader"})
    if (renderer_.find(cpu) != std::string::npos) software_ = true;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbufferSize_);
  const std::string extensions = text(GL_EXTENSIONS);
  // Without the extension maxAnisotropy_ keeps its 1 and hasAnisotropy() stays false.
  if (extensions.find("GL_EXT_texture_filter_anisotropic") != std::string::npos)
    glGetFloatv(0x84FF /* GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT */, &maxAnisotropy_);
}

}  // namespace host::gpu
