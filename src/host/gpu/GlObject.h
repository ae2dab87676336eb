// Ownership of one OpenGL ES object name. The destructor deletes the object, so the
// GL context it was made in must be current then (GlDevice makes sure of that).
// Copies are deleted; moves hand the name over and leave the source empty.
#pragma once

#include <GLES3/gl3.h>

namespace host::gpu {

class GlObject {
 public:
  enum class Kind {
    Buffer,
    Texture,
    Framebuffer,
    Renderbuffer,
    VertexArray,
    Sampler,
    Program,
    Shader
  };

  GlObject() = default;
  GlObject(Kind kind, GLuint name) : kind_(kind), name_(name) {}
  ~GlObject() { reset(); }
  GlObject(const GlObject&) = delete;
  GlObject& operator=(const GlObject&) = delete;
  GlObject(GlObject&& other) noexcept : kind_(other.kind_), name_(other.release()) {}
  GlObject& operator=(GlObject&& other) noexcept;

  // Creates a new object of the kind (glGen*/glCreate*).
  static GlObject create(Kind kind, GLenum shaderType = 0);

  GLuint get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  GLuint release() {
    GLuint n = name_;
    name_ = 0;
    return n;
  }
  void reset();

 private:
  Kind kind_ = Kind::Buffer;
  GLuint name_ = 0;
};

}  // namespace host::gpu
