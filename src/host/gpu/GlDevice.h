// The OpenGL ES 3 device: the one real backend. The back buffer is a framebuffer
// object of its own, in a window as off-screen, so one code path draws everywhere
// and the last frame can always be read back. All targets store their rows top-down
// (see GasmTranslator.h), so scissor rectangles and read-backs need no flipping.
//
// Every GL object belongs to one of the RAII members below; the destructor makes the
// context current first so they can be released.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "host/gpu/GlHost.h"
#include "host/gpu/GlObject.h"
#include "host/gpu/GpuDevice.h"

namespace host::gpu {

class GlDevice final : public GpuDevice {
 public:
  explicit GlDevice(std::shared_ptr<GlHost> host);
  ~GlDevice() override;
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;

  std::string driverInfo() override;
  bool isSoftware() override { return host_->isSoftware(); }
  int maxTextureSize() override { return host_->maxTextureSize(); }
  void setErrorChecking(bool on) override { errorChecking_ = on; }

  void configureBackBuffer(int width, int height, int antiAlias, bool depthAndStencil) override;
  void clear(const float rgba[4], float depth, uint32_t stencil, uint32_t mask) override;
  void present() override;
  void finish() override;
  void readBackBuffer(int& width, int& height, std::vector<uint8_t>& rgba) override;
  void setBlendFactors(BlendFactor source, BlendFactor destination) override;
  void setDepthTest(bool depthMask, CompareMode mode) override;
  void setCulling(TriangleFace face) override;
  void setScissorRectangle(const PixelRect* rect) override;
  void setRenderToTexture(DeviceId texture, bool depthAndStencil) override;
  void setRenderToBackBuffer() override;

  DeviceId createProgram() override;
  void uploadProgram(DeviceId program, const GlslProgram& glsl) override;
  void setProgram(DeviceId program) override;
  void setProgramConstants(ProgramType type, int firstRegister,
                           std::span<const float> values) override;

  DeviceId createVertexBuffer(int numVertices, int data32PerVertex, bool dynamic) override;
  void uploadVertexBuffer(DeviceId buffer, int firstFloat, std::span<const float> data) override;
  DeviceId createIndexBuffer(int numIndices, bool dynamic) override;
  void uploadIndexBuffer(DeviceId buffer, int firstIndex, std::span<const uint16_t> data) override;
  void setVertexBufferAt(int index, DeviceId buffer, int bufferOffset,
                         VertexFormat format) override;

  DeviceId createTexture(int width, int height, int levels, bool renderTarget) override;
  void uploadTexture(DeviceId texture, int level, int width, int height,
                     std::span<const uint8_t> rgba) override;
  void uploadTextureCorner(DeviceId texture, int levelWidth, int levelHeight, int width, int height,
                           std::span<const uint8_t> rgba) override;
  void uploadTextureRows(DeviceId texture, int level, int levelWidth, int levelHeight, int width,
                         int height, const RowFiller& fill) override;
  void setTextureAt(int sampler, DeviceId texture) override;

  void drawTriangles(DeviceId indexBuffer, int firstIndex, int numTriangles) override;
  void disposeResource(DeviceId id) override;

 private:
  struct Program {
    GlObject program;
    GLint vc = -1, fc = -1;
    GlslProgram info;
    uint64_t vcStamp = 0, fcStamp = 0;  // constants last given to this program
  };
  struct Buffer {
    GlObject buffer;
    int stride = 0;  // 32-bit words per vertex; 0 for index buffers
  };
  struct Texture {
    GlObject texture;
    int width = 0, height = 0, levels = 1;
    uint32_t uploaded = 0;   // bit n: level n holds data
    bool allocated = false;  // level 0 has storage (given at its first upload, else at first use)
  };
  struct Attribute {
    DeviceId buffer = 0;
    int offset = 0;
    VertexFormat format = VertexFormat::Float4;
  };

  void activate();            // makes the context current; re-applies state after another device
  void allocate(Texture& t);  // gives level 0 its storage once
  void noteUploaded(Texture& t, int level, const char* what);
  void applyFixedState();
  void bindTarget();
  void applyScissor();
  void check(const char* what);
  GLuint sampler(const GasmSamplerState& state);
  template <class T>
  T& find(std::unordered_map<DeviceId, T>& map, DeviceId id, const char* what);

  std::shared_ptr<GlHost> host_;
  bool errorChecking_ = false;
  DeviceId nextId_ = 1;
  std::unordered_map<DeviceId, Program> programs_;
  std::unordered_map<DeviceId, Buffer> buffers_;
  std::unordered_map<DeviceId, Texture> textures_;
  std::map<int, GlObject> samplers_;  // by packed GasmSamplerState

  GlObject vertexArray_, backBuffer_, backColor_, backDepth_, textureTarget_;
  int backWidth_ = 0, backHeight_ = 0;

  // State as the context asked for it.
  DeviceId target_ = 0;  // 0: the back buffer
  DeviceId program_ = 0;
  std::array<Attribute, kGasmAttributes> attributes_{};
  std::array<DeviceId, kGasmSamplers> textureAt_{};
  std::optional<PixelRect> scissor_;
  BlendFactor blendSource_ = BlendFactor::One, blendDestination_ = BlendFactor::Zero;
  bool depthMask_ = true;
  CompareMode depthMode_ = CompareMode::Always;  // with depthMask_: test on, as GL has no "off"
  TriangleFace culling_ = TriangleFace::None;
  std::array<float, kGasmVertexConstants * 4> vc_{};
  std::array<float, kGasmFragmentConstants * 4> fc_{};
  uint64_t vcStamp_ = 1, fcStamp_ = 1;
};

}  // namespace host::gpu
