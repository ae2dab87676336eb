/*
 * Runs the engine's drawing calls on OpenGL ES 3 and keeps its own copy of the state they set.
 * Calls that touch GL first go through activate(), which replays that state if the host's context
 * last served someone else. Program constants, vertex streams and texture slots are only recorded;
 * drawTriangles() turns them into uniforms, attribute pointers and bound units. Programs, buffers
 * and textures take ids from one counter starting at 1, so 0 can mean "none" or, for the render
 * target, the back buffer. A draw needs an uploaded and selected program, an index buffer, and a
 * texture for each unit the program samples.
 */
#include "host/gpu/GlDevice.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "host/gpu/GpuErrors.h"

namespace host::gpu {
namespace {

// Bytes of pixels a texture upload converts and hands over at a time: a band that stays in the
// cache between its conversion and the driver's copy.
constexpr int kUploadBandBytes = 256 * 1024;

// The return after the switch covers a value outside the enum, which then acts as One. There is no
// default label, so a compiler can still warn when a new BlendFactor has no case.
GLenum glFactor(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero:
      return GL_ZERO;
    case BlendFactor::One:
      return GL_ONE;
    case BlendFactor::SourceAlpha:
      return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSourceAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::SourceColor:
      return GL_SRC_COLOR;
    case BlendFactor::OneMinusSourceColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DestinationAlpha:
      return GL_DST_ALPHA;
    case BlendFactor::OneMinusDestinationAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DestinationColor:
      return GL_DST_COLOR;
    case BlendFactor::OneMinusDestinationColor:
      return GL_ONE_MINUS_DST_COLOR;
  }
  return GL_ONE;
}

// Same shape as glFactor: a value outside the enum falls through to GL_ALWAYS, so the depth test
// passes.
GLenum glCompare(CompareMode m) {
  switch (m) {
    case CompareMode::Always:
      return GL_ALWAYS;
    case CompareMode::Equal:
      return GL_EQUAL;
    case CompareMode::Greater:
      return GL_GREATER;
    case CompareMode::GreaterEqual:
      return GL_GEQUAL;
    case CompareMode::Less:
      return GL_LESS;
    case CompareMode::LessEqual:
      return GL_LEQUAL;
    case CompareMode::Never:
      return GL_NEVER;
    case CompareMode::NotEqual:
      return GL_NOTEQUAL;
  }
  return GL_ALWAYS;
}

// GL counts the terminating zero in the log length and reports 0 when there is no log. The buffer
// therefore has at least one byte, and returning through c_str() cuts the text at the first zero
// instead of carrying the terminator along.
std::string compileLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(size_t(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  return log.c_str();
}

// The shader is held by a GlObject from the start, so the throw on a failed compile also releases
// it. The driver's log goes into the GasmError text.
GlObject compile(GLenum type, const std::string& source) {
  GlObject shader = GlObject::create(GlObject::Kind::Shader, type);
  const char* text = source.c_str();
  glShaderSource(shader.get(), 1, &text, nullptr);
  glCompileShader(shader.get());
  GLint ok = GL_FALSE;
  glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
  if (!ok)
    throw GasmError(std::string("the translated ") +
                    (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                    " shader does not compile: " + compileLog(shader.get()));
  return shader;
}

}  // namespace

// host_ is declared before the GL object members, so it is destroyed after them and the host
// outlives their release.
GlDevice::GlDevice(std::shared_ptr<GlHost> host) : host_(std::move(host)) {
  activate();
  vertexArray_ = GlObject::create(GlObject::Kind::VertexArray);
  textureTarget_ = GlObject::create(GlObject::Kind::Framebuffer);
  // The activate() above ran before vertexArray_ existed and so could not bind it. With the owner
  // cleared, the next call does the full setup again, this time with the real vertex array;
  // without this line the early return in activate() would skip it.
  host_->owner = nullptr;  // apply the whole state on first use
}

// GL deletes objects in whichever context is current, so this device's context has to be made
// current before the members go. Clearing the owner keeps the host from holding a pointer to a
// destroyed device.
GlDevice::~GlDevice() {
  host_->makeCurrent();
  if (host_->owner == this) host_->owner = nullptr;
  // The members' destructors release their GL objects with the context current.
}

std::string GlDevice::driverInfo() {
  std::string info = "OpenGL ES (" + host_->version() + ", " + host_->renderer() + ")";
  if (host_->isSoftware()) info += " Software";
  return info;
}

// While this device stays the owner, only makeCurrent() runs, so the setters must send their own
// changes to GL. After a change of owner, everything they stored is applied from the members.
// State that is not restored here, such as the program, attributes and texture units, is set by
// each draw.
void GlDevice::activate() {
  host_->makeCurrent();
  if (host_->owner == this) return;
  // Another device (or the window) changed the context: apply everything again.
  host_->owner = this;
  glBindVertexArray(vertexArray_.get());
  // Blending stays enabled for good: the default factors One and Zero give source * 1 +
  // destination * 0, which is a plain overwrite.
  glEnable(GL_BLEND);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  applyFixedState();
  bindTarget();
}

void GlDevice::applyFixedState() {
  glBlendFunc(glFactor(blendSource_), glFactor(blendDestination_));
  glDepthMask(depthMask_ ? GL_TRUE : GL_FALSE);
  // GL writes depth only while the depth test is enabled. Always with depthMask_ set, the initial
  // state, therefore keeps the test on with GL_ALWAYS; the test can be turned off only when
  // nothing is to be compared or written.
  if (depthMode_ == CompareMode::Always && !depthMask_) {
    glDisable(GL_DEPTH_TEST);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(glCompare(depthMode_));
  }
  // Rows are stored top-down, so GL's counter-clockwise front faces are the
  // triangles that run clockwise on screen.
  if (culling_ == TriangleFace::None) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(culling_ == TriangleFace::Back    ? GL_BACK
               : culling_ == TriangleFace::Front ? GL_FRONT
                                                 : GL_FRONT_AND_BACK);
  }
}

// glGetError also clears the error it returns. A lost context is reported through notifyLost()
// whether or not error checking is on; other errors throw only with checking on and are dropped
// otherwise. The error may stem from an earlier call that did not check, so the name in the text
// is where it was noticed.
void GlDevice::check(const char* what) {
  const GLenum error = glGetError();
  if (error == GL_NO_ERROR) return;
  if (error == 0x0507 /* GL_CONTEXT_LOST */) {
    notifyLost();
    return;
  }
  if (!errorChecking_) return;
  char text[96];
  std::snprintf(text, sizeof text, "OpenGL error 0x%04x in %s", error, what);
  throw gpu_errors::deviceFailure(text);
}

// An unknown id, including 0, throws std::logic_error. The reference returned stays valid while
// other entries are added to the map, until its own entry is erased.
template <class T>
T& GlDevice::find(std::unordered_map<DeviceId, T>& map, DeviceId id, const char* what) {
  auto it = map.find(id);
  if (it == map.end()) throw std::logic_error(std::string("GlDevice: no such ") + what);
  return it->second;
}

// Puts the framebuffer, viewport and scissor back to what target_ and scissor_ say. Methods that
// bind another framebuffer or switch off the scissor for a moment can call it to restore all
// three.
void GlDevice::bindTarget() {
  if (target_ == 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, backBuffer_.get());
    glViewport(0, 0, backWidth_, backHeight_);
  } else {
    Texture& t = find(textures_, target_, "texture");
    // A texture without storage cannot be a complete color attachment, so level 0 gets its storage
    // before it is attached. One framebuffer object, textureTarget_, serves all texture targets
    // and has its attachment replaced each time.
    allocate(t);
    glBindFramebuffer(GL_FRAMEBUFFER, textureTarget_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture.get(), 0);
    glViewport(0, 0, t.width, t.height);
  }
  applyScissor();
}

void GlDevice::applyScissor() {
  if (!scissor_) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(scissor_->x, scissor_->y, scissor_->width, scissor_->height);
}

void GlDevice::configureBackBuffer(int width, int height, int, bool depthAndStencil) {
  activate();
  backColor_ = GlObject::create(GlObject::Kind::Renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, backColor_.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  // The old depth buffer is dropped first, so reconfiguring without depth and stencil does not
  // keep one of the former size.
  backDepth_.reset();
  if (depthAndStencil) {
    backDepth_ = GlObject::create(GlObject::Kind::Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, backDepth_.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  }
  if (!backBuffer_) backBuffer_ = GlObject::create(GlObject::Kind::Framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, backBuffer_.get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            backColor_.get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            backDepth_.get());
  backWidth_ = width;
  backHeight_ = height;
  // A fresh back buffer starts transparent black, as after a clear.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  // Setup left the back buffer bound and the scissor test off. This returns to the current target,
  // which may be a texture, and to the stored scissor rectangle.
  bindTarget();
  check("configureBackBuffer");
}

void GlDevice::clear(const float rgba[4], float depth, uint32_t stencil, uint32_t mask) {
  activate();
  GLbitfield bits = 0;
  if (mask & kClearColor) bits |= GL_COLOR_BUFFER_BIT;
  if (mask & kClearDepth) bits |= GL_DEPTH_BUFFER_BIT;
  if (mask & kClearStencil) bits |= GL_STENCIL_BUFFER_BIT;
  // A clear fills the whole target: the scissor rectangle applies to drawing only.
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the depth mask: with depth writes off, a requested depth clear would do nothing.
  // The mask is forced on here and put back from depthMask_ after the clear.
  glDepthMask(GL_TRUE);
  glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  glClearDepthf(depth);
  // The stencil buffer has 8 bits, so only the low byte of the value is used: 0x1FF clears to
  // 0xFF.
  glClearStencil(GLint(stencil & 0xFF));
  glClear(bits);
  glDepthMask(depthMask_ ? GL_TRUE : GL_FALSE);
  applyScissor();
  check("clear");
}

void GlDevice::present() {
  activate();
  host_->show(backBuffer_.get(), backWidth_, backHeight_);
  check("present");
}

void GlDevice::finish() {
  activate();
  glFinish();
  check("finish");
}

// Reads the back buffer even while a texture is the render target. A back buffer of zero size
// gives an empty vector and returns before any framebuffer is bound.
void GlDevice::readBackBuffer(int& width, int& height, std::vector<uint8_t>& rgba) {
  activate();
  width = backWidth_;
  height = backHeight_;
  rgba.assign(size_t(width) * size_t(height) * 4, 0);
  if (rgba.empty()) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backBuffer_.get());
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // Only the read binding was changed, but bindTarget() binds GL_FRAMEBUFFER, which sets both the
  // read and the draw binding to the current target.
  bindTarget();
  check("readBackBuffer");
}

// The factors are stored as well as applied, so activate() can bring them back after another
// device has used the context. setDepthTest and setCulling work the same way.
void GlDevice::setBlendFactors(BlendFactor source, BlendFactor destination) {
  activate();
  blendSource_ = source;
  blendDestination_ = destination;
  applyFixedState();
}

void GlDevice::setDepthTest(bool depthMask, CompareMode mode) {
  activate();
  depthMask_ = depthMask;
  depthMode_ = mode;
  applyFixedState();
}

void GlDevice::setCulling(TriangleFace face) {
  activate();
  culling_ = face;
  applyFixedState();
}

// Null means no scissor. The rectangle is copied, so the caller's need not outlive the call.
void GlDevice::setScissorRectangle(const PixelRect* rect) {
  activate();
  scissor_ = rect ? std::optional<PixelRect>(*rect) : std::nullopt;
  applyScissor();
}

void GlDevice::setRenderToTexture(DeviceId texture, bool) {
  activate();
  // Looked up only for its check: an unknown id throws before target_ changes, and the old target
  // stays in force.
  find(textures_, texture, "texture");
  target_ = texture;
  bindTarget();
  check("setRenderToTexture");
}

void GlDevice::setRenderToBackBuffer() {
  activate();
  target_ = 0;
  bindTarget();
}

// Indexing the map creates an empty entry, so the id is valid at once, while the GL program comes
// with uploadProgram().
DeviceId GlDevice::createProgram() {
  activate();
  programs_[nextId_];
  return nextId_++;
}

// Compiles and links into local objects and touches the stored program only after the link has
// succeeded. If either step throws, the earlier program, its info and its constants remain usable.
// The two shader objects can go at the end, as the linked program no longer needs them.
void GlDevice::uploadProgram(DeviceId id, const GlslProgram& glsl) {
  activate();
  Program& p = find(programs_, id, "program");
  GlObject vs = compile(GL_VERTEX_SHADER, glsl.vertexSource);
  GlObject fs = compile(GL_FRAGMENT_SHADER, glsl.fragmentSource);
  GlObject program = GlObject::create(GlObject::Kind::Program);
  glAttachShader(program.get(), vs.get());
  glAttachShader(program.get(), fs.get());
  glLinkProgram(program.get());
  GLint ok = GL_FALSE;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program.get(), GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program.get(), length, nullptr, log.data());
    throw GasmError("the translated program does not link: " + std::string(log.c_str()));
  }
  p.program = std::move(program);
  p.info = glsl;
  p.vc = glGetUniformLocation(p.program.get(), "vc");
  p.fc = glGetUniformLocation(p.program.get(), "fc");
  // The device's stamps start at 1 and only grow, so 0 never matches them. The new program has no
  // constants yet, and this makes its next draw send them.
  p.vcStamp = p.fcStamp = 0;
  // glUniform1i acts on the program in use, so the new one is selected while its samplers are
  // assigned: "s0" reads unit 0, "s1" unit 1. This is done once, as a program keeps its uniform
  // values.
  glUseProgram(p.program.get());
  for (size_t u = 0; u < glsl.units.size(); ++u) {
    const std::string name = "s" + std::to_string(u);
    glUniform1i(glGetUniformLocation(p.program.get(), name.c_str()), GLint(u));
  }
  glUseProgram(0);
  check("upload (program)");
}

void GlDevice::setProgram(DeviceId program) {
  activate();
  if (program) find(programs_, program, "program");
  program_ = program;
}

// Only writes to the CPU copy, so no context is needed. Register 5 starts at float 20. The caller
// must keep the range inside the array, 512 floats for vertex and 112 for fragment constants.
void GlDevice::setProgramConstants(ProgramType type, int firstRegister,
                                   std::span<const float> values) {
  float* dst = (type == ProgramType::Vertex ? vc_.data() : fc_.data()) + firstRegister * 4;
  std::copy(values.begin(), values.end(), dst);
  // A new stamp makes the constants stale in every program at once; each one catches up when it
  // next draws.
  ++(type == ProgramType::Vertex ? vcStamp_ : fcStamp_);
}

// Sizes are in 32-bit words: 4 vertices of 5 words take 4 * 5 * 4 = 80 bytes. The words per vertex
// are kept as the stride for draws. The id is taken only after check(), so a throw there releases
// the buffer and leaves nothing in the map.
DeviceId GlDevice::createVertexBuffer(int numVertices, int data32PerVertex, bool dynamic) {
  activate();
  Buffer b{GlObject::create(GlObject::Kind::Buffer), data32PerVertex};
  glBindBuffer(GL_ARRAY_BUFFER, b.buffer.get());
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(numVertices) * data32PerVertex * 4, nullptr,
               dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  check("createVertexBuffer");
  buffers_.emplace(nextId_, std::move(b));
  return nextId_++;
}

// firstFloat counts 32-bit words from the start of the buffer, not vertices: 10 begins at byte 40.
void GlDevice::uploadVertexBuffer(DeviceId id, int firstFloat, std::span<const float> data) {
  activate();
  glBindBuffer(GL_ARRAY_BUFFER, find(buffers_, id, "vertex buffer").buffer.get());
  glBufferSubData(GL_ARRAY_BUFFER, GLintptr(firstFloat) * 4, GLsizeiptr(data.size_bytes()),
                  data.data());
  check("uploadFromVector (vertices)");
}

DeviceId GlDevice::createIndexBuffer(int numIndices, bool dynamic) {
  activate();
  Buffer b{GlObject::create(GlObject::Kind::Buffer), 0};
  // Index data goes through GL_COPY_WRITE_BUFFER so the vertex array's element
  // binding is left alone until a draw binds the buffer it needs.
  glBindBuffer(GL_COPY_WRITE_BUFFER, b.buffer.get());
  // Indices are 16 bits wide, hence 2 bytes each here, in the upload offset and in the draw.
  glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(numIndices) * 2, nullptr,
               dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  check("createIndexBuffer");
  buffers_.emplace(nextId_, std::move(b));
  return nextId_++;
}

void GlDevice::uploadIndexBuffer(DeviceId id, int firstIndex, std::span<const uint16_t> data) {
  activate();
  glBindBuffer(GL_COPY_WRITE_BUFFER, find(buffers_, id, "index buffer").buffer.get());
  glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(firstIndex) * 2, GLsizeiptr(data.size_bytes()),
                  data.data());
  check("uploadFromVector (indices)");
}

// Only records the stream; buffer 0 clears the slot. bufferOffset is in 32-bit words, and the
// pointer itself is set up by the draw, which also reads the buffer's stride.
void GlDevice::setVertexBufferAt(int index, DeviceId buffer, int bufferOffset,
                                 VertexFormat format) {
  if (buffer) find(buffers_, buffer, "vertex buffer");
  attributes_[size_t(index)] = {buffer, bufferOffset, format};
}

DeviceId GlDevice::createTexture(int width, int height, int levels, bool) {
  activate();
  Texture t{GlObject::create(GlObject::Kind::Texture), width, height, levels, 0};
  // Level 0 gets its storage with its first upload, which most textures have at once: storage
  // given here would be cleared by the driver only to be written over.
  glBindTexture(GL_TEXTURE_2D, t.texture.get());
  // GL's default maximum level is far above 0, and a texture sampled with mip maps is incomplete
  // while levels up to that maximum are missing. noteUploaded() raises the limit as levels arrive.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  check("createTexture");
  textures_.emplace(nextId_, std::move(t));
  return nextId_++;
}

// A texture drawn into or sampled before anything was uploaded reads clear, as the storage the
// driver gives is.
void GlDevice::allocate(Texture& t) {
  if (t.allocated) return;
  glBindTexture(GL_TEXTURE_2D, t.texture.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  t.allocated = true;
}

void GlDevice::uploadTexture(DeviceId id, int level, int width, int height,
                             std::span<const uint8_t> rgba) {
  activate();
  Texture& t = find(textures_, id, "texture");
  glBindTexture(GL_TEXTURE_2D, t.texture.get());
  // glTexImage2D gives the level its storage and its pixels in one step, so allocate() is not
  // needed first. Uploading a level again replaces it whole.
  glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());
  noteUploaded(t, level, "uploadFromBitmapData");
}

void GlDevice::uploadTextureCorner(DeviceId id, int levelWidth, int levelHeight, int width,
                                   int height, std::span<const uint8_t> rgba) {
  activate();
  Texture& t = find(textures_, id, "texture");
  // Storage kept from before holds its old pixels: the whole level is written then.
  if (t.allocated)
    return GpuDevice::uploadTextureCorner(id, levelWidth, levelHeight, width, height, rgba);
  // Fresh storage reads clear; only the corner is written.
  allocate(t);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, std::min(width, levelWidth),
                  std::min(height, levelHeight), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  noteUploaded(t, 0, "uploadFromBitmapData");
}

void GlDevice::uploadTextureRows(DeviceId id, int level, int levelWidth, int levelHeight, int width,
                                 int height, const RowFiller& fill) {
  activate();
  Texture& t = find(textures_, id, "texture");
  const bool whole = width == levelWidth && height == levelHeight;
  // Mip levels, and a corner over storage that holds old pixels, go the way of one buffer.
  if (level != 0 || (t.allocated && !whole) || width > levelWidth || height > levelHeight)
    return GpuDevice::uploadTextureRows(id, level, levelWidth, levelHeight, width, height, fill);
  // Fresh storage reads clear; the block goes in a band of rows at a time, through a buffer
  // that stays in the cache, instead of a copy of the whole picture the driver copies again.
  allocate(t);
  // A row of 1024 pixels takes 4096 bytes, so a band holds 262144 / 4096 = 64 rows, and a picture
  // 100 rows high goes up as 64 and then 36. The inner max avoids dividing by zero for width 0;
  // the outer one still sends one row at a time when a single row is larger than the band.
  const int bandRows = std::max(1, kUploadBandBytes / std::max(1, width * 4));
  // A picture lower than one band gets a buffer of just its own height.
  std::vector<uint8_t> band(size_t(width) * size_t(std::min(bandRows, height)) * 4);
  for (int y = 0; y < height; y += bandRows) {
    const int rows = std::min(bandRows, height - y);
    // The filler is given the first row and the row count and must write that many rows, tightly
    // packed as RGBA, from the start of the buffer. The buffer is reused for each band, which
    // works because glTexSubImage2D has taken the pixels by the time it returns.
    fill(y, rows, band.data());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
  }
  noteUploaded(t, 0, "uploadFromBitmapData");
}

// The texture must still be bound, since the level limit is set on the current binding. With 4
// levels of which 0, 1 and 3 are uploaded, the loop stops at the missing level 2 and the limit is
// 1; once level 2 arrives it becomes 3.
void GlDevice::noteUploaded(Texture& t, int level, const char* what) {
  t.uploaded |= 1u << level;
  if (level == 0) t.allocated = true;
  // Sampling with mip maps reads the levels uploaded so far without a gap.
  int top = 0;
  while (top + 1 < t.levels && (t.uploaded & (1u << (top + 1)))) ++top;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, top);
  check(what);
}

// Only records the choice, with 0 for none. Which GL units the texture goes to depends on the
// program, so the binding waits for the draw.
void GlDevice::setTextureAt(int sampler, DeviceId texture) {
  if (texture) find(textures_, texture, "texture");
  textureAt_[size_t(sampler)] = texture;
}

// Sampler objects are made on first use and shared by equal settings. The key gives each field
// bits of its own: filter 1, mip 2, wrap 1 pack to 1 + 32 + 256 = 289. The map entry is created
// empty by the lookup and filled through the reference.
GLuint GlDevice::sampler(const GasmSamplerState& s) {
  const int key = s.filter | s.mip << 4 | s.wrap << 8;
  GlObject& object = samplers_[key];
  if (object) return object.get();
  object = GlObject::create(GlObject::Kind::Sampler);
  const GLuint name = object.get();
  // The anisotropic settings 2 to 5 count as linear too, so without the extension they fall back
  // to plain linear filtering. mip indexes the table directly and must be 0 to 2.
  const bool linear = s.filter != 0;
  static const GLenum kMin[2][3] = {
      {GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
      {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR}};
  glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, GLint(kMin[linear][s.mip]));
  glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  const bool repeatU = s.wrap == 1 || s.wrap == 3, repeatV = s.wrap == 1 || s.wrap == 2;
  glSamplerParameteri(name, GL_TEXTURE_WRAP_S, repeatU ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glSamplerParameteri(name, GL_TEXTURE_WRAP_T, repeatV ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  // The filter number becomes a power of two: 2 gives 1 << 1 = 2x and 5 gives 1 << 4 = 16x, capped
  // at what the driver offers.
  if (s.filter >= 2 && host_->hasAnisotropy())
    glSamplerParameterf(name, 0x84FE /* GL_TEXTURE_MAX_ANISOTROPY_EXT */,
                        std::min(host_->maxAnisotropy(), float(1 << (s.filter - 1))));
  return name;
}

// Brings GL in line with the recorded state and then draws. With no program selected, or no
// texture in a slot the program samples, find() throws before anything is drawn.
void GlDevice::drawTriangles(DeviceId indexBuffer, int firstIndex, int numTriangles) {
  activate();
  Program& p = find(programs_, program_, "program");
  glUseProgram(p.program.get());
  // Uniform values belong to the GL program, so each program remembers the stamp it last received.
  // Switching between two programs sends nothing as long as the constants stay the same. Only the
  // registers the program can read are sent, starting from register 0.
  if (p.vcStamp != vcStamp_ && p.vc >= 0 && p.info.vertexConstants > 0)
    glUniform4fv(p.vc, p.info.vertexConstants, vc_.data());
  if (p.fcStamp != fcStamp_ && p.fc >= 0 && p.info.fragmentConstants > 0)
    glUniform4fv(p.fc, p.info.fragmentConstants, fc_.data());
  p.vcStamp = vcStamp_;
  p.fcStamp = fcStamp_;

  for (int a = 0; a < kGasmAttributes; ++a) {
    const Attribute& at = attributes_[size_t(a)];
    // An attribute that is unused or has no buffer is switched off, because the vertex array keeps
    // its enabled arrays from one draw to the next and an old pointer would otherwise still be
    // read.
    if (!(p.info.attributeMask & (1 << a)) || !at.buffer) {
      glDisableVertexAttribArray(GLuint(a));
      continue;
    }
    const Buffer& b = find(buffers_, at.buffer, "vertex buffer");
    // glVertexAttribPointer takes the buffer bound at the time of the call, so each stream binds
    // its own buffer first. Offsets and strides turn from words into bytes: offset 3 becomes 12,
    // stride 5 becomes 20.
    glBindBuffer(GL_ARRAY_BUFFER, b.buffer.get());
    const GLsizei stride = b.stride * 4;
    const void* offset = reinterpret_cast<const void*>(uintptr_t(at.offset) * 4);
    // Bytes4 is normalized, so 255 reaches the shader as 1.0. The float formats get their
    // component count from their distance to Float1, which requires Float1 to Float4 to stay
    // consecutive in the enum.
    if (at.format == VertexFormat::Bytes4)
      glVertexAttribPointer(GLuint(a), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
    else
      glVertexAttribPointer(GLuint(a), int(at.format) - int(VertexFormat::Float1) + 1, GL_FLOAT,
                            GL_FALSE, stride, offset);
    glEnableVertexAttribArray(GLuint(a));
  }
  for (size_t u = 0; u < p.info.units.size(); ++u) {
    const GasmTextureUnit& unit = p.info.units[u];
    // The unit is selected before allocate(), which may bind the texture itself. One texture can
    // sit on several units, because the sampler object on each unit overrides the texture's own
    // filter and wrap settings.
    glActiveTexture(GLenum(GL_TEXTURE0 + u));
    Texture& t = find(textures_, textureAt_[size_t(unit.sampler)], "texture");
    allocate(t);
    glBindTexture(GL_TEXTURE_2D, t.texture.get());
    glBindSampler(GLuint(u), sampler(unit.state));
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, find(buffers_, indexBuffer, "index buffer").buffer.get());
  // The offset is in bytes into the bound index buffer: firstIndex 6 starts at byte 12.
  glDrawElements(GL_TRIANGLES, numTriangles * 3, GL_UNSIGNED_SHORT,
                 reinterpret_cast<const void*>(uintptr_t(firstIndex) * 2));
  check("drawTriangles");
}

// Clears recorded uses of the id before erasing it, so later calls do not look up an entry that is
// gone. A disposed render target hands drawing back to the back buffer while the texture still
// exists.
void GlDevice::disposeResource(DeviceId id) {
  activate();
  if (program_ == id) program_ = 0;
  for (auto& a : attributes_)
    if (a.buffer == id) a = {};
  for (auto& t : textureAt_)
    if (t == id) t = 0;
  if (target_ == id) setRenderToBackBuffer();
  // The shared counter means an id sits in at most one of the three maps. The other erases find
  // nothing, and an unknown id is ignored.
  programs_.erase(id);
  buffers_.erase(id);
  textures_.erase(id);
}

}  // namespace host::gpu
