// The recording decorator for unit tests: a RecordingDevice forwards every call to
// the device it wraps (a GlDevice or a NullDevice) and reports it to a GpuRecorder,
// which counts calls by operation name, keeps a readable log (unless told not to), can
// make the devices report a software renderer and can simulate the loss of the newest
// device.
// Injected profile failures are the recorder's too; RecordingDriver consults them.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/gpu/GpuDevice.h"

namespace host::gpu {

class RecordingDevice;

class GpuRecorder {
 public:
  // Calls seen, by device operation name ("drawTriangles", "clear", "setBlendFactors", ...).
  int count(const std::string& operation) const;
  // One line per call: the operation name, then its arguments separated by blanks.
  const std::vector<std::string>& calls() const { return calls_; }
  void clearCalls();
  // Off: calls are still counted, but no line is formatted or kept, so a long run (a
  // benchmark) neither grows the log nor allocates per call. On by default.
  void setKeepCalls(bool keep) { keepCalls_ = keep; }
  bool keepsCalls() const { return keepCalls_; }

  // Requests for this profile fail as if the device did not offer it.
  void failProfile(const std::string& profile) { failedProfiles_.insert(profile); }
  bool profileFails(const std::string& profile) const {
    return failedProfiles_.count(profile) != 0;
  }
  // Devices report a software renderer ("Software" in their driver info).
  void setSoftware(bool software) { software_ = software; }
  bool software() const { return software_; }
  // The newest device still alive is lost: its context reads "Disposed" and its
  // surface creates a new one. Returns false when no device is alive.
  bool simulateLoss();
  int devicesCreated() const { return created_; }

  // internal:
  void record(std::string line);
  void countCall(std::string_view operation);
  void attach(RecordingDevice* device);
  void detach(RecordingDevice* device);

 private:
  std::map<std::string, int, std::less<>> counts_;
  std::vector<std::string> calls_;
  std::set<std::string> failedProfiles_;
  std::vector<RecordingDevice*> live_;
  bool software_ = false;
  bool keepCalls_ = true;
  int created_ = 0;
};

class RecordingDevice final : public GpuDevice {
 public:
  RecordingDevice(std::unique_ptr<GpuDevice> inner, std::shared_ptr<GpuRecorder> recorder);
  ~RecordingDevice() override;

  void loseDevice() { notifyLost(); }

  std::string driverInfo() override;
  bool isSoftware() override;
  int maxTextureSize() override;
  void setErrorChecking(bool on) override;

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
  void setTextureAt(int sampler, DeviceId texture) override;

  void drawTriangles(DeviceId indexBuffer, int firstIndex, int numTriangles) override;
  void disposeResource(DeviceId id) override;

 private:
  std::unique_ptr<GpuDevice> inner_;
  std::shared_ptr<GpuRecorder> recorder_;
};

}  // namespace host::gpu
