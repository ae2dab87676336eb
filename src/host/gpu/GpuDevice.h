// The backend a GpuContext draws through. GpuContext validates every argument and
// keeps the objects' lifetimes; a device receives each operation already resolved
// (enums, resource ids, 32-bit floats) and only does the work. Implementations:
// GlDevice (OpenGL ES 3, off-screen or in a window), NullDevice (accepts every call,
// draws nothing) and RecordingDevice (counts calls around another device and can
// simulate a lost device).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/gpu/GasmTranslator.h"

namespace host::gpu {

enum class BlendFactor : uint8_t {
  Zero,
  One,
  SourceAlpha,
  OneMinusSourceAlpha,
  SourceColor,
  OneMinusSourceColor,
  DestinationAlpha,
  OneMinusDestinationAlpha,
  DestinationColor,
  OneMinusDestinationColor
};
enum class CompareMode : uint8_t {
  Always,
  Equal,
  Greater,
  GreaterEqual,
  Less,
  LessEqual,
  Never,
  NotEqual
};
enum class TriangleFace : uint8_t { None, Back, Front, FrontAndBack };
enum class VertexFormat : uint8_t { Bytes4, Float1, Float2, Float3, Float4 };
enum class ProgramType : uint8_t { Vertex, Fragment };

// Bits of the clear mask.
inline constexpr uint32_t kClearColor = 1, kClearDepth = 2, kClearStencil = 4;

// A rectangle in pixels of the current target, origin top-left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Names of device resources (programs, buffers, textures); 0 names nothing.
using DeviceId = uint32_t;

class GpuDevice {
 public:
  virtual ~GpuDevice() = default;

  virtual std::string driverInfo() = 0;
  virtual bool isSoftware() = 0;
  virtual int maxTextureSize() = 0;
  virtual void setErrorChecking(bool on) = 0;
  // Called once, from inside a device call or from simulateLoss(), when the device is
  // gone for good; every resource id is dead from then on.
  void setLossHandler(std::function<void()> handler) { lossHandler_ = std::move(handler); }

  virtual void configureBackBuffer(int width, int height, int antiAlias, bool depthAndStencil) = 0;
  virtual void clear(const float rgba[4], float depth, uint32_t stencil, uint32_t mask) = 0;
  virtual void present() = 0;
  // Waits until every operation given so far has been carried out (for measurements).
  virtual void finish() {}
  // The back buffer as RGBA8 rows, top row first (colours as drawn: premultiplied).
  virtual void readBackBuffer(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
  virtual void setBlendFactors(BlendFactor source, BlendFactor destination) = 0;
  virtual void setDepthTest(bool depthMask, CompareMode mode) = 0;
  virtual void setCulling(TriangleFace face) = 0;
  virtual void setScissorRectangle(const PixelRect* rect) = 0;  // null: no clipping
  virtual void setRenderToTexture(DeviceId texture, bool depthAndStencil) = 0;
  virtual void setRenderToBackBuffer() = 0;

  virtual DeviceId createProgram() = 0;
  virtual void uploadProgram(DeviceId program, const GlslProgram& glsl) = 0;
  virtual void setProgram(DeviceId program) = 0;  // 0: none
  // values holds whole registers (4 floats each).
  virtual void setProgramConstants(ProgramType type, int firstRegister,
                                   std::span<const float> values) = 0;

  virtual DeviceId createVertexBuffer(int numVertices, int data32PerVertex, bool dynamic) = 0;
  virtual void uploadVertexBuffer(DeviceId buffer, int firstFloat, std::span<const float> data) = 0;
  virtual DeviceId createIndexBuffer(int numIndices, bool dynamic) = 0;
  virtual void uploadIndexBuffer(DeviceId buffer, int firstIndex,
                                 std::span<const uint16_t> data) = 0;
  // buffer 0 unbinds the attribute.
  virtual void setVertexBufferAt(int index, DeviceId buffer, int bufferOffset,
                                 VertexFormat format) = 0;

  // levels: how many mip levels the texture can hold (1 for rectangle textures).
  virtual DeviceId createTexture(int width, int height, int levels, bool renderTarget) = 0;
  // rgba: width × height premultiplied RGBA8 pixels, top row first.
  virtual void uploadTexture(DeviceId texture, int level, int width, int height,
                             std::span<const uint8_t> rgba) = 0;
  // Level 0 from a `width` × `height` block (rgba as above) in its top-left corner; the rest
  // of the `levelWidth` × `levelHeight` level reads clear. This default pads the block out and
  // uploads the whole level; a device that can clear the rest itself spares the padding.
  virtual void uploadTextureCorner(DeviceId texture, int levelWidth, int levelHeight, int width,
                                   int height, std::span<const uint8_t> rgba);
  // Writes `rows` rows of premultiplied RGBA8 pixels from row `firstRow` on, `width` pixels
  // each, tightly packed, to `out`.
  using RowFiller = std::function<void(int firstRow, int rows, uint8_t* out)>;
  // A level filled by `fill` with a `width` × `height` block in its top-left corner: the whole
  // level (uploadTexture) when the block covers it, else level 0 as uploadTextureCorner does.
  // This default fills one buffer of the block and makes that call; a device that can write
  // rows of a level spares the buffer and fills a few rows at a time.
  virtual void uploadTextureRows(DeviceId texture, int level, int levelWidth, int levelHeight,
                                 int width, int height, const RowFiller& fill);
  virtual void setTextureAt(int sampler, DeviceId texture) = 0;  // 0: none

  virtual void drawTriangles(DeviceId indexBuffer, int firstIndex, int numTriangles) = 0;
  virtual void disposeResource(DeviceId id) = 0;

 protected:
  void notifyLost() {
    if (auto handler = std::exchange(lossHandler_, nullptr)) handler();
  }

 private:
  std::function<void()> lossHandler_;
};

}  // namespace host::gpu
