// A device that accepts every call and draws nothing: for measuring what the engine
// costs on the CPU alone, and under RecordingDevice in unit tests that need no pixels.
// Reading the back buffer gives transparent black of the configured size. Subclasses may watch
// what is created and released.
#pragma once

#include "host/gpu/GpuDevice.h"

namespace host::gpu {

class NullDevice : public GpuDevice {
 public:
  std::string driverInfo() override { return "Null device"; }
  bool isSoftware() override { return false; }
  int maxTextureSize() override { return 4096; }
  void setErrorChecking(bool) override {}

  void configureBackBuffer(int width, int height, int, bool) override {
    width_ = width;
    height_ = height;
  }
  void clear(const float*, float, uint32_t, uint32_t) override {}
  void present() override {}
  void readBackBuffer(int& width, int& height, std::vector<uint8_t>& rgba) override {
    width = width_;
    height = height_;
    rgba.assign(size_t(width_) * size_t(height_) * 4, 0);
  }
  void setBlendFactors(BlendFactor, BlendFactor) override {}
  void setDepthTest(bool, CompareMode) override {}
  void setCulling(TriangleFace) override {}
  void setScissorRectangle(const PixelRect*) override {}
  void setRenderToTexture(DeviceId, bool) override {}
  void setRenderToBackBuffer() override {}

  DeviceId createProgram() override { return next_++; }
  void uploadProgram(DeviceId, const GlslProgram&) override {}
  void setProgram(DeviceId) override {}
  void setProgramConstants(ProgramType, int, std::span<const float>) override {}

  DeviceId createVertexBuffer(int, int, bool) override { return next_++; }
  void uploadVertexBuffer(DeviceId, int, std::span<const float>) override {}
  DeviceId createIndexBuffer(int, bool) override { return next_++; }
  void uploadIndexBuffer(DeviceId, int, std::span<const uint16_t>) override {}
  void setVertexBufferAt(int, DeviceId, int, VertexFormat) override {}

  DeviceId createTexture(int, int, int, bool) override { return next_++; }
  void uploadTexture(DeviceId, int, int, int, std::span<const uint8_t>) override {}
  void uploadTextureCorner(DeviceId, int, int, int, int, std::span<const uint8_t>) override {}
  void setTextureAt(int, DeviceId) override {}

  void drawTriangles(DeviceId, int, int) override {}
  void disposeResource(DeviceId) override {}

 private:
  int width_ = 0, height_ = 0;
  DeviceId next_ = 1;
};

}  // namespace host::gpu
