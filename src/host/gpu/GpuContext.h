// The GPU context the engine draws through: back buffer, clearing and presenting,
// blending, clipping, render targets, programs and their constants, vertex and index
// buffers, textures and draw calls. It checks every argument and its own state, then
// hands the work to its device (OpenGL ES 3, or a null or recording device in tests).
//
// Ownership: the context owns its device and with it every GPU object. Programs,
// buffers and textures hold the context weakly; the context holds the ones currently
// bound. When the device is lost the context reads "Disposed", every call on it or on
// its objects throws the "disposed" IllegalOperationError (dispose() excepted), and
// its GpuSurface makes a new context.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"
#include "host/geom/Matrix3D.h"
#include "host/geom/Rectangle.h"
#include "host/gpu/GpuDevice.h"

namespace host::display {
class BitmapData;
}

namespace host::gpu {

class GpuProgram;
class GpuVertexBuffer;
class GpuIndexBuffer;
namespace textures {
class TextureBase;
class Texture;
class RectangleTexture;
}  // namespace textures

class GpuContext : public Object {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // "Disposed" while lost or after dispose; contains "Software" on a software renderer.
  std::string driverInfo() const;
  const std::string& profile() const { return profile_; }
  bool enableErrorChecking() const { return errorChecking_; }
  void setEnableErrorChecking(bool on);
  int backBufferWidth() const { return backWidth_; }
  int backBufferHeight() const { return backHeight_; }

  // Anti-aliasing is accepted (0 to 16) but not applied.
  void configureBackBuffer(int width, int height, int antiAlias, bool enableDepthAndStencil = true,
                           bool wantsBestResolution = false);
  void setDepthTest(bool depthMask, const std::string& passCompareMode);
  void setCulling(const std::string& triangleFaceToCull);
  // Fills the whole current target (the scissor rectangle does not apply).
  void clear(double red = 0.0, double green = 0.0, double blue = 0.0, double alpha = 1.0,
             double depth = 1.0, uint32_t stencil = 0, uint32_t mask = 0xFFFFFFFF);
  // Shows the frame (in a window; off-screen it stays where it is). The back buffer
  // keeps it until the next clear or draw, so it can still be read back afterwards.
  void present();
  // Waits until the GPU has carried out every call made so far, so that a measured frame
  // includes its drawing.
  void finish();
  // Copies the back buffer into the bitmap, from the top-left corner, as far as both
  // reach. Transparent bitmaps get the colours unpremultiplied.
  void drawToBitmapData(const Ref<display::BitmapData>& destination);
  void setBlendFactors(const std::string& sourceFactor, const std::string& destinationFactor);
  // In whole pixels of the current target (fractions cut off); null turns clipping off.
  void setScissorRectangle(const geom::Rectangle* rectangle);
  // Textures get no depth or stencil buffer: enableDepthAndStencil is accepted and
  // ignored (the engine never asks for one); antiAlias likewise.
  void setRenderToTexture(const Ref<textures::TextureBase>& texture,
                          bool enableDepthAndStencil = false, int antiAlias = 0,
                          int surfaceSelector = 0, int colorOutputIndex = 0);
  void setRenderToBackBuffer();

  Ref<GpuProgram> createProgram();
  void setProgram(const Ref<GpuProgram>& program);
  // numRegisters -1 takes every whole register of data.
  void setProgramConstantsFromVector(const std::string& programType, int firstRegister,
                                     std::span<const double> data, int numRegisters = -1);
  // Four registers: the matrix's columns, or with transposedMatrix its rows.
  void setProgramConstantsFromMatrix(const std::string& programType, int firstRegister,
                                     const geom::Matrix3D& matrix, bool transposedMatrix = false);

  Ref<GpuVertexBuffer> createVertexBuffer(int numVertices, int data32PerVertex,
                                          const std::string& bufferUsage = "staticDraw");
  Ref<GpuIndexBuffer> createIndexBuffer(int numIndices,
                                        const std::string& bufferUsage = "staticDraw");
  // bufferOffset counts 32-bit values; format "bytes4", "float1" ... "float4".
  void setVertexBufferAt(int index, const Ref<GpuVertexBuffer>& buffer, int bufferOffset = 0,
                         const std::string& format = "float4");
  void setTextureAt(int sampler, const Ref<textures::TextureBase>& texture);
  // numTriangles -1 draws every whole triangle from firstIndex on.
  void drawTriangles(const Ref<GpuIndexBuffer>& indexBuffer, int firstIndex = 0,
                     int numTriangles = -1);

  Ref<textures::Texture> createTexture(int width, int height, const std::string& format,
                                       bool optimizeForRenderToTexture, int streamingLevels = 0);
  // Not available on the "baselineConstrained" profile.
  Ref<textures::RectangleTexture> createRectangleTexture(int width, int height,
                                                         const std::string& format,
                                                         bool optimizeForRenderToTexture);

  // Releases the device and every GPU object. With recreate, the surface makes a new
  // context as after a loss.
  void dispose(bool recreate = true);

  // internal:
  GpuContext(std::unique_ptr<GpuDevice> device, std::string profile);
  ~GpuContext() override;
  // The device, or the "disposed" error when the context is lost or disposed.
  GpuDevice& device() const;
  bool usable() const { return device_ && !lost_ && !disposed_; }
  // Called once, when the device is lost or the context disposed with recreate.
  void setLossListener(std::function<void()> listener) { lossListener_ = std::move(listener); }
  // The largest texture side this context creates.
  int maxTextureSize() const { return maxTextureSize_; }

 private:
  struct Attribute {
    Ref<GpuVertexBuffer> buffer;
    int offset = 0;
    VertexFormat format = VertexFormat::Float4;
  };

  void onDeviceLost();
  void checkDrawable() const;
  void dropDisposedTarget();
  void setConstants(const std::string& programType, int firstRegister,
                    std::span<const float> values);

  std::unique_ptr<GpuDevice> device_;
  std::string profile_;
  std::function<void()> lossListener_;
  bool lost_ = false, disposed_ = false, errorChecking_ = false;
  int maxTextureSize_ = 0;
  int backWidth_ = 0, backHeight_ = 0;
  Ref<textures::TextureBase> target_;
  Ref<GpuProgram> program_;
  std::array<Attribute, kGasmAttributes> attributes_;
  std::array<Ref<textures::TextureBase>, kGasmSamplers> textures_;
};

}  // namespace host::gpu
