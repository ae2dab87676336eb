/*
 * Checks drawing requests against their arguments and the bound objects, then passes them to the
 * device with names turned into enums and doubles into floats. The target, program, attributes and
 * textures last bound are remembered here, because drawTriangles checks from them that a draw
 * finds what it reads. Setters update that memory after the device call, so a throw leaves the old
 * binding. device() is the gate to the GPU: it throws once the context is lost or disposed.
 * Clearing and drawing need a texture target or a configured back buffer first.
 */
#include "host/gpu/GpuContext.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "host/core/RuntimeErrors.h"
#include "host/display/BitmapData.h"
#include "host/gpu/GpuErrors.h"
#include "host/gpu/GpuIndexBuffer.h"
#include "host/gpu/GpuProgram.h"
#include "host/gpu/GpuVertexBuffer.h"
#include "host/gpu/textures/RectangleTexture.h"
#include "host/gpu/textures/Texture.h"

namespace host::gpu {
namespace {

// A name of the API and the value it stands for.
template <class E>
struct Named {
  std::string_view name;
  E value;
};

// Looks for an exact, case-sensitive match and throws on an unknown name, so callers go on only
// with a valid value. N is deduced from the array, so a table can grow without a length to update.
template <class E, size_t N>
E lookup(const Named<E> (&table)[N], const std::string& name, std::string_view what) {
  for (const Named<E>& entry : table)
    if (entry.name == name) return entry.value;
  throw gpu_errors::invalidValue(what, name);
}

constexpr Named<BlendFactor> kBlendFactors[] = {
    {"zero", BlendFactor::Zero},
    {"one", BlendFactor::One},
    {"sourceAlpha", BlendFactor::SourceAlpha},
    {"oneMinusSourceAlpha", BlendFactor::OneMinusSourceAlpha},
    {"sourceColor", BlendFactor::SourceColor},
    {"oneMinusSourceColor", BlendFactor::OneMinusSourceColor},
    {"destinationAlpha", BlendFactor::DestinationAlpha},
    {"oneMinusDestinationAlpha", BlendFactor::OneMinusDestinationAlpha},
    {"destinationColor", BlendFactor::DestinationColor},
    {"oneMinusDestinationColor", BlendFactor::OneMinusDestinationColor}};

constexpr Named<CompareMode> kCompareModes[] = {
    {"always", CompareMode::Always},   {"equal", CompareMode::Equal},
    {"greater", CompareMode::Greater}, {"greaterEqual", CompareMode::GreaterEqual},
    {"less", CompareMode::Less},       {"lessEqual", CompareMode::LessEqual},
    {"never", CompareMode::Never},     {"notEqual", CompareMode::NotEqual}};

constexpr Named<TriangleFace> kFaces[] = {{"none", TriangleFace::None},
                                          {"back", TriangleFace::Back},
                                          {"front", TriangleFace::Front},
                                          {"frontAndBack", TriangleFace::FrontAndBack}};

constexpr Named<VertexFormat> kVertexFormats[] = {{"bytes4", VertexFormat::Bytes4},
                                                  {"float1", VertexFormat::Float1},
                                                  {"float2", VertexFormat::Float2},
                                                  {"float3", VertexFormat::Float3},
                                                  {"float4", VertexFormat::Float4}};

constexpr Named<ProgramType> kProgramTypes[] = {{"vertex", ProgramType::Vertex},
                                                {"fragment", ProgramType::Fragment}};

constexpr Named<bool> kBufferUsages[] = {{"staticDraw", false}, {"dynamicDraw", true}};

// createTexture uses this table just to reject unknown names; the numbers are dropped.
constexpr Named<int> kTextureFormats[] = {{"bgra", 0}, {"compressed", 1}, {"compressedAlpha", 2}};

// 32-bit values a vertex attribute of the format reads.
int words(VertexFormat f) {
  // Relies on Float1 to Float4 being consecutive enumerators: Float3 lies 2 above Float1, which
  // gives 3. Bytes4 packs its four bytes into one value.
  return f == VertexFormat::Bytes4 ? 1 : int(f) - int(VertexFormat::Float1) + 1;
}

void checkRange(std::string_view what, double value, double low, double high) {
  // Written as a negated test so that NaN, for which both comparisons are false, is rejected too.
  if (!(value >= low && value <= high)) {
    std::string range = Value(low).toString() + ".." + Value(high).toString();
    throw gpu_errors::outOfRange(what, value, range);
  }
}

// A power of two has a single bit set, which v - 1 clears: 8 & 7 is 0, but 12 & 11 is 8. Zero
// would pass the bit test, hence v > 0.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Cuts toward zero, so 10.9 gives 10 and -1.7 gives -1. NaN becomes 0 and huge values stop at a
// billion either way, since converting a double that does not fit an int is undefined.
int wholePixels(double v) {
  if (std::isnan(v)) return 0;
  return int(std::clamp(std::trunc(v), -1e9, 1e9));
}

// NaN is caught first because std::clamp would hand it on unchanged.
float unit(double v) { return std::isnan(v) ? 0.0f : float(std::clamp(v, 0.0, 1.0)); }

// The resource must belong to this context and still be usable.
void checkOwned(const GpuResource& r, const GpuContext* context, std::string_view what) {
  // Only a resource that is still usable is reported as foreign; an unusable one is left to the
  // device() call below.
  if (r.context() != context && r.usable())
    throw gpu_errors::invalidValue(what, "of another context");
  r.device();
}

}  // namespace

const ClassInfo& GpuContext::staticClassInfo() {
  static const ClassInfo info("host.gpu::GpuContext", &Object::staticClassInfo(), ClassKind::Sealed,
                              [](PropertyTable& t) {
                                t.add("driverInfo", &GpuContext::driverInfo);
                                t.add("profile", &GpuContext::profile);
                                t.add("enableErrorChecking", &GpuContext::enableErrorChecking,
                                      &GpuContext::setEnableErrorChecking);
                                t.add("backBufferWidth", &GpuContext::backBufferWidth);
                                t.add("backBufferHeight", &GpuContext::backBufferHeight);
                              });
  return info;
}

const ClassInfo& GpuContext::classInfo() const { return staticClassInfo(); }

GpuContext::GpuContext(std::unique_ptr<GpuDevice> device, std::string profile)
    : device_(std::move(device)), profile_(std::move(profile)) {
  // The handler keeps a bare this, which relies on the context outliving the device it owns.
  device_->setLossHandler([this] { onDeviceLost(); });
  // rfind at position 0 is a prefix test, so "standard" and longer names starting with it get
  // 4096. A lower device limit wins: 4096 against a device's 2048 gives 2048.
  const int profileMax = profile_.rfind("standard", 0) == 0 ? 4096 : 2048;
  maxTextureSize_ = std::min(profileMax, device_->maxTextureSize());
}

// Members are destroyed in reverse order of declaration, so the bound textures, buffers and
// program are let go before device_.
GpuContext::~GpuContext() = default;

GpuDevice& GpuContext::device() const {
  if (!usable()) throw gpu_errors::disposed();
  return *device_;
}

void GpuContext::onDeviceLost() {
  // A second loss report, or one that arrives while dispose() is releasing the device, changes
  // nothing.
  if (lost_ || disposed_) return;
  lost_ = true;
  // The listener is moved out before it runs, so it fires once at most, and it may set a new
  // listener or dispose this context meanwhile.
  if (auto listener = std::exchange(lossListener_, nullptr)) listener();
}

std::string GpuContext::driverInfo() const { return usable() ? device_->driverInfo() : "Disposed"; }

void GpuContext::setEnableErrorChecking(bool on) {
  // Kept even when there is no usable device, so the getter returns what was last set.
  errorChecking_ = on;
  if (usable()) device_->setErrorChecking(on);
}

void GpuContext::configureBackBuffer(int width, int height, int antiAlias,
                                     bool enableDepthAndStencil, bool) {
  GpuDevice& d = device();
  const int max = std::min(8192, d.maxTextureSize());
  checkRange("Back buffer width", width, 1, max);
  checkRange("Back buffer height", height, 1, max);
  checkRange("Anti-aliasing", antiAlias, 0, 16);
  d.configureBackBuffer(width, height, antiAlias, enableDepthAndStencil);
  // Stored after the device call, so a rejected size leaves the old one standing. As the width is
  // at least 1, backWidth_ == 0 means that no back buffer has been configured yet.
  backWidth_ = width;
  backHeight_ = height;
}

void GpuContext::setDepthTest(bool depthMask, const std::string& passCompareMode) {
  device().setDepthTest(depthMask, lookup(kCompareModes, passCompareMode, "compare mode"));
}

void GpuContext::setCulling(const std::string& triangleFaceToCull) {
  device().setCulling(lookup(kFaces, triangleFaceToCull, "triangle face"));
}

// A disposed texture no longer counts as the target, so checkDrawable then asks for a configured
// back buffer instead.
void GpuContext::dropDisposedTarget() {
  if (target_ && !target_->resource().usable()) target_ = nullptr;
}

void GpuContext::checkDrawable() const {
  // Called for its throw alone, so a lost context is reported as disposed and not as unconfigured.
  device();
  if (!target_ && backWidth_ == 0) throw gpu_errors::notConfigured();
}

void GpuContext::clear(double red, double green, double blue, double alpha, double depth,
                       uint32_t stencil, uint32_t mask) {
  // Must come before checkDrawable, which takes any non-null target_ as something to draw on.
  dropDisposedTarget();
  checkDrawable();
  const float rgba[4] = {unit(red), unit(green), unit(blue), unit(alpha)};
  device().clear(rgba, unit(depth), stencil, mask);
}

void GpuContext::present() {
  device();
  // A texture target is not enough here, because it is the back buffer that gets shown.
  if (backWidth_ == 0) throw gpu_errors::notConfigured();
  device().present();
}

void GpuContext::finish() { device().finish(); }

void GpuContext::drawToBitmapData(const Ref<display::BitmapData>& destination) {
  display::BitmapData& bitmap = *notNull(destination.get());
  GpuDevice& d = device();
  if (backWidth_ == 0) throw gpu_errors::notConfigured();
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  d.readBackBuffer(width, height, rgba);
  const std::span<uint32_t> out = bitmap.pixels();
  // Only the overlap is written; bitmap pixels beyond the back buffer keep their values.
  const int w = std::min(width, bitmap.width()), h = std::min(height, bitmap.height());
  const bool transparent = bitmap.transparent();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The source row is as long as the back buffer is wide, while the write below steps by the
      // bitmap's own width; the two often differ.
      const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      uint32_t r = p[0], g = p[1], b = p[2], a = p[3];
      // An opaque bitmap takes the stored colours as they are, without dividing by alpha.
      if (!transparent) {
        a = 255;
      } else if (a == 0) {
        // Handled apart, since the division below would be by zero.
        r = g = b = 0;
      } else if (a < 255) {
        // Undoes the premultiplication, with a / 2 added to round to nearest: r 64 at a 128 gives
        // (16320 + 64) / 128 = 128. A colour above its alpha would exceed a byte, so it is capped:
        // 200 at 100 gives 510, then 255.
        r = std::min(255u, (r * 255 + a / 2) / a);
        g = std::min(255u, (g * 255 + a / 2) / a);
        b = std::min(255u, (b * 255 + a / 2) / a);
      }
      // Packs the pixel as ARGB with alpha in the top byte.
      out[size_t(y) * size_t(bitmap.width()) + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
    }
}

void GpuContext::setBlendFactors(const std::string& sourceFactor,
                                 const std::string& destinationFactor) {
  // Both names are resolved before the device is touched, so a bad second name cannot leave half
  // of the pair applied.
  const BlendFactor source = lookup(kBlendFactors, sourceFactor, "blend factor");
  const BlendFactor destination = lookup(kBlendFactors, destinationFactor, "blend factor");
  device().setBlendFactors(source, destination);
}

void GpuContext::setScissorRectangle(const geom::Rectangle* rectangle) {
  GpuDevice& d = device();
  if (!rectangle) {
    d.setScissorRectangle(nullptr);
    return;
  }
  // Position and size are cut separately: x 10.6 with width 5.6 becomes 10 and 5. A negative size
  // becomes an empty rectangle, while a negative position is passed on.
  const PixelRect r{wholePixels(rectangle->x), wholePixels(rectangle->y),
                    std::max(0, wholePixels(rectangle->width)),
                    std::max(0, wholePixels(rectangle->height))};
  d.setScissorRectangle(&r);
}

void GpuContext::setRenderToTexture(const Ref<textures::TextureBase>& texture,
                                    bool enableDepthAndStencil, int antiAlias, int surfaceSelector,
                                    int colorOutputIndex) {
  textures::TextureBase& t = *notNull(texture.get());
  checkOwned(t.resource(), this, "texture");
  checkRange("Anti-aliasing", antiAlias, 0, 16);
  // The range 0..0 admits nothing but 0 for the selector and the output index.
  checkRange("Surface selector", surfaceSelector, 0, 0);
  checkRange("Colour output index", colorOutputIndex, 0, 0);
  device().setRenderToTexture(t.resource().id(), enableDepthAndStencil);
  // Holding the reference keeps the texture alive while it is the target, and lets drawTriangles
  // refuse to sample from it.
  target_ = texture;
}

void GpuContext::setRenderToBackBuffer() {
  device().setRenderToBackBuffer();
  target_ = nullptr;
}

Ref<GpuProgram> GpuContext::createProgram() {
  // The new object gets this context and the device's id; binding it takes a separate setProgram
  // call.
  return make<GpuProgram>(this, device().createProgram());
}

void GpuContext::setProgram(const Ref<GpuProgram>& program) {
  GpuDevice& d = device();
  if (program) checkOwned(program->resource(), this, "program");
  // Id 0 unbinds the program. A later draw then fails in drawTriangles until another one is set.
  d.setProgram(program ? program->resource().id() : 0);
  program_ = program;
}

void GpuContext::setConstants(const std::string& programType, int firstRegister,
                              std::span<const float> values) {
  const ProgramType type = lookup(kProgramTypes, programType, "program type");
  const int registers = type == ProgramType::Vertex ? kGasmVertexConstants : kGasmFragmentConstants;
  // Callers pass whole registers, that is, a multiple of four floats.
  const int count = int(values.size() / 4);
  checkRange("First register", firstRegister, 0, registers - 1);
  // The low bound is firstRegister - 1 so that an empty upload passes: first 5 with count 0 has
  // last register 4, within 4 and up. A non-empty one must end inside the register file.
  checkRange("Last register", firstRegister + count - 1, firstRegister - 1, registers - 1);
  device().setProgramConstants(type, firstRegister, values);
}

void GpuContext::setProgramConstantsFromVector(const std::string& programType, int firstRegister,
                                               std::span<const double> data, int numRegisters) {
  device();
  if (numRegisters == -1) {
    // Part of a register is refused, not padded. The error names the size rounded up: 10 values
    // report 12 as needed.
    if (data.size() % 4 != 0)
      throw gpu_errors::tooLittleData(double((data.size() + 3) / 4 * 4), double(data.size()));
    // The cap keeps the count within an int before the narrowing cast.
    numRegisters = int(std::min<size_t>(data.size() / 4, 1 << 20));
  }
  // Other negative counts such as -2 fail here, which also keeps the size_t conversions below from
  // wrapping around.
  checkRange("Register count", numRegisters, 0, 1 << 20);
  if (data.size() < size_t(numRegisters) * 4)
    throw gpu_errors::tooLittleData(numRegisters * 4.0, double(data.size()));
  // The few registers of a draw call are converted on the stack: no allocation per draw.
  const size_t count = size_t(numRegisters) * 4;
  // Room for 16 registers; larger uploads use onHeap, which must live until setConstants returns
  // because values points into it.
  float onStack[64];
  std::vector<float> onHeap;
  float* values = onStack;
  if (count > std::size(onStack)) {
    onHeap.resize(count);
    values = onHeap.data();
  }
  for (size_t i = 0; i < count; ++i) values[i] = float(data[i]);
  setConstants(programType, firstRegister, std::span<const float>(values, count));
}

void GpuContext::setProgramConstantsFromMatrix(const std::string& programType, int firstRegister,
                                               const geom::Matrix3D& matrix,
                                               bool transposedMatrix) {
  const geom::Matrix3D::RawData& raw = matrix.rawData();  // column-major
  // Register 1 takes raw[4] to raw[7], the second column, or with transposedMatrix raw[1], raw[5],
  // raw[9] and raw[13], the second row.
  float values[16];
  for (int reg = 0; reg < 4; ++reg)
    for (int k = 0; k < 4; ++k)
      values[reg * 4 + k] =
          float(transposedMatrix ? raw[size_t(k * 4 + reg)] : raw[size_t(reg * 4 + k)]);
  setConstants(programType, firstRegister, values);
}

Ref<GpuVertexBuffer> GpuContext::createVertexBuffer(int numVertices, int data32PerVertex,
                                                    const std::string& bufferUsage) {
  const bool dynamic = lookup(kBufferUsages, bufferUsage, "buffer usage");
  checkRange("Vertex count", numVertices, 1, 65535);
  checkRange("Values per vertex", data32PerVertex, 1, 64);
  // Reached only with valid sizes, so a rejected call creates nothing on the device.
  const DeviceId id = device().createVertexBuffer(numVertices, data32PerVertex, dynamic);
  return make<GpuVertexBuffer>(this, id, numVertices, data32PerVertex);
}

Ref<GpuIndexBuffer> GpuContext::createIndexBuffer(int numIndices, const std::string& bufferUsage) {
  const bool dynamic = lookup(kBufferUsages, bufferUsage, "buffer usage");
  checkRange("Index count", numIndices, 1, 524287);
  return make<GpuIndexBuffer>(this, device().createIndexBuffer(numIndices, dynamic), numIndices);
}

void GpuContext::setVertexBufferAt(int index, const Ref<GpuVertexBuffer>& buffer, int bufferOffset,
                                   const std::string& format) {
  GpuDevice& d = device();
  checkRange("Attribute", index, 0, kGasmAttributes - 1);
  const VertexFormat f = lookup(kVertexFormats, format, "vertex format");
  if (!buffer) {
    // A null buffer switches the attribute off. Its index and format have still been checked by
    // now, but the offset is not looked at.
    d.setVertexBufferAt(index, 0, 0, f);
    attributes_[size_t(index)] = {};
    return;
  }
  checkOwned(buffer->resource(), this, "vertex buffer");
  // The whole attribute must fit inside one vertex: with 8 values per vertex, "float3" may start
  // at 0 to 5. A format larger than the vertex makes the upper bound negative, so no offset
  // passes.
  checkRange("Buffer offset", bufferOffset, 0, buffer->data32PerVertex() - words(f));
  d.setVertexBufferAt(index, buffer->resource().id(), bufferOffset, f);
  // The reference keeps the buffer alive while bound, and drawTriangles reads its vertex count
  // from here.
  attributes_[size_t(index)] = {buffer, bufferOffset, f};
}

void GpuContext::setTextureAt(int sampler, const Ref<textures::TextureBase>& texture) {
  GpuDevice& d = device();
  checkRange("Sampler", sampler, 0, kGasmSamplers - 1);
  if (texture) checkOwned(texture->resource(), this, "texture");
  // A null texture clears the sampler with id 0.
  d.setTextureAt(sampler, texture ? texture->resource().id() : 0);
  textures_[size_t(sampler)] = texture;
}

void GpuContext::drawTriangles(const Ref<GpuIndexBuffer>& indexBuffer, int firstIndex,
                               int numTriangles) {
  dropDisposedTarget();
  checkDrawable();
  GpuIndexBuffer& indices = *notNull(indexBuffer.get());
  checkOwned(indices.resource(), this, "index buffer");
  // The end itself is allowed and leaves zero triangles to draw.
  checkRange("First index", firstIndex, 0, indices.numIndices());
  // Leftover indices are ignored: 10 indices from 3 on leave 7, which makes 2 triangles.
  if (numTriangles == -1) numTriangles = (indices.numIndices() - firstIndex) / 3;
  checkRange("Triangle count", numTriangles, 0, (indices.numIndices() - firstIndex) / 3);

  if (!program_ || !program_->resource().usable())
    throw gpu_errors::drawState("No program is set.");
  // A program can be created and bound before its code is uploaded; until then translated() gives
  // null.
  const GlslProgram* program = program_->translated();
  if (!program) throw gpu_errors::drawState("The program has no code uploaded.");
  const int count = numTriangles * 3;
  int maxIndex = -1;  // found on demand
  for (int a = 0; a < kGasmAttributes; ++a) {
    // Attributes the program does not read may stay empty or hold a buffer that is too short.
    if (!(program->attributeMask & (1 << a))) continue;
    const Attribute& at = attributes_[size_t(a)];
    // A buffer can be disposed after it was bound, so usability is tested again at each draw.
    if (!at.buffer || !at.buffer->resource().usable())
      throw gpu_errors::drawState("The program reads vertex attribute " + std::to_string(a) +
                                  ", but no vertex buffer is set there.");
    // An empty draw still needs its buffers set, but has no indices to compare with them.
    if (count == 0) continue;
    // One scan of the drawn index range serves all attributes, and a program that reads none skips
    // it.
    if (maxIndex < 0) maxIndex = indices.maxIndex(firstIndex, count);
    // Vertices count from 0, so a buffer of 4 accepts 3 as the highest index. Larger ones are
    // stopped here, before the GPU would read past the buffer's end.
    if (maxIndex >= at.buffer->numVertices())
      throw gpu_errors::drawState("The index buffer refers to vertex " + std::to_string(maxIndex) +
                                  ", but the vertex buffer at attribute " + std::to_string(a) +
                                  " holds " + std::to_string(at.buffer->numVertices()) +
                                  " vertices.");
  }
  for (const GasmTextureUnit& unit : program->units) {
    const Ref<textures::TextureBase>& t = textures_[size_t(unit.sampler)];
    if (!t || !t->resource().usable())
      throw gpu_errors::drawState("The program samples texture " + std::to_string(unit.sampler) +
                                  ", but no texture is set there.");
    // Reading a texture while drawing into it is a feedback loop, whose result OpenGL ES leaves
    // undefined.
    if (t == target_)
      throw gpu_errors::drawState("The texture at sampler " + std::to_string(unit.sampler) +
                                  " is the current render target.");
  }
  // An empty draw passes through the checks above, so its state errors still show, but does not
  // reach the device.
  if (numTriangles > 0) device().drawTriangles(indices.resource().id(), firstIndex, numTriangles);
}

Ref<textures::Texture> GpuContext::createTexture(int width, int height, const std::string& format,
                                                 bool optimizeForRenderToTexture,
                                                 int streamingLevels) {
  GpuDevice& d = device();
  // Called to throw on an unknown format; the Texture keeps the name itself.
  lookup(kTextureFormats, format, "texture format");
  checkRange("Texture width", width, 1, maxTextureSize_);
  checkRange("Texture height", height, 1, maxTextureSize_);
  if (!isPowerOfTwo(width) || !isPowerOfTwo(height))
    throw gpu_errors::invalidValue("texture size (not a power of two)",
                                   std::to_string(width) + "x" + std::to_string(height));
  checkRange("Streaming levels", streamingLevels, 0, 12);
  // Counts the full mipmap chain down to 1x1 by the longer side: 256x64 gives 9 levels, for 256,
  // 128 and so on to 1. A 1x1 texture has one.
  int levels = 1;
  while ((std::max(width, height) >> levels) > 0) ++levels;
  const DeviceId id = d.createTexture(width, height, levels, optimizeForRenderToTexture);
  return make<textures::Texture>(this, id, width, height, format);
}

Ref<textures::RectangleTexture> GpuContext::createRectangleTexture(
    int width, int height, const std::string& format, bool optimizeForRenderToTexture) {
  GpuDevice& d = device();
  // Compares the exact name, so any other profile passes this check.
  if (profile_ == "baselineConstrained")
    throw errors::IllegalOperationError(
        "Rectangle textures need a profile above \"baselineConstrained\".",
        gpu_errors::kDrawStateId);
  if (format != "bgra") throw gpu_errors::invalidValue("rectangle texture format", format);
  checkRange("Texture width", width, 1, maxTextureSize_);
  checkRange("Texture height", height, 1, maxTextureSize_);
  // Any width and height within the limit will do, with a single level and therefore no mipmaps.
  const DeviceId id = d.createTexture(width, height, 1, optimizeForRenderToTexture);
  return make<textures::RectangleTexture>(this, id, width, height, format);
}

void GpuContext::dispose(bool recreate) {
  if (disposed_) return;
  // Set first, so that usable() is false and device() throws for anything that calls back during
  // the teardown.
  disposed_ = true;
  target_ = nullptr;
  program_ = nullptr;
  attributes_ = {};
  textures_ = {};
  // Comes after the bound references are dropped. A loss reported from here is ignored because
  // disposed_ is already set.
  device_.reset();
  auto listener = std::exchange(lossListener_, nullptr);
  // A lost context has already notified its listener in onDeviceLost, so it is not told again.
  // With recreate false the listener is dropped without a call.
  if (recreate && listener && !lost_) listener();
}

}  // namespace host::gpu
