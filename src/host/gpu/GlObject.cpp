/*
 * Makes, hands over and deletes single GL object names, choosing the GL call by the object's kind.
 * create() wraps a fresh name, a move empties its source through release(), and reset() deletes
 * whatever name is still held.
 */
#include "host/gpu/GlObject.h"

namespace host::gpu {

GlObject& GlObject::operator=(GlObject&& other) noexcept {
  // Without this test a self-move would delete the object and lose its name.
  if (this != &other) {
    // The old object must go while kind_ still tells which delete call fits it.
    reset();
    kind_ = other.kind_;
    name_ = other.release();
  }
  return *this;
}

GlObject GlObject::create(Kind kind, GLenum shaderType) {
  GLuint n = 0;
  switch (kind) {
    case Kind::Buffer:
      glGenBuffers(1, &n);
      break;
    case Kind::Texture:
      glGenTextures(1, &n);
      break;
    case Kind::Framebuffer:
      glGenFramebuffers(1, &n);
      break;
    case Kind::Renderbuffer:
      glGenRenderbuffers(1, &n);
      break;
    case Kind::VertexArray:
      glGenVertexArrays(1, &n);
      break;
    case Kind::Sampler:
      glGenSamplers(1, &n);
      break;
    case Kind::Program:
      n = glCreateProgram();
      break;
    case Kind::Shader:
      n = glCreateShader(shaderType);
      break;
  }
  // If GL made nothing, n is 0 and the result is an empty object.
  return GlObject(kind, n);
}

void GlObject::reset() {
  if (!name_) return;
  switch (kind_) {
    case Kind::Buffer:
      glDeleteBuffers(1, &name_);
      break;
    case Kind::Texture:
      glDeleteTextures(1, &name_);
      break;
    case Kind::Framebuffer:
      glDeleteFramebuffers(1, &name_);
      break;
    case Kind::Renderbuffer:
      glDeleteRenderbuffers(1, &name_);
      break;
    case Kind::VertexArray:
      glDeleteVertexArrays(1, &name_);
      break;
    case Kind::Sampler:
      glDeleteSamplers(1, &name_);
      break;
    case Kind::Program:
      glDeleteProgram(name_);
      break;
    case Kind::Shader:
      glDeleteShader(name_);
      break;
  }
  name_ = 0;
}

}  // namespace host::gpu
