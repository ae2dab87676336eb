// Where GPU devices come from. GpuSurface asks the current driver for a device each
// time it needs a context; the run loop installs the window's driver, everything else
// (tests, headless runs) uses the off-screen one, which is also the default.
#pragma once

#include <memory>
#include <string>

#include "host/gpu/GpuDevice.h"

namespace host::gpu {

class GlHost;
class GpuRecorder;

class GpuDriver {
 public:
  virtual ~GpuDriver() = default;
  // A new device for the profile; throws GpuUnavailable when none can be had.
  virtual std::unique_ptr<GpuDevice> createDevice(const std::string& profile) = 0;
};

// The driver GpuSurface uses; the off-screen driver unless another was set.
std::shared_ptr<GpuDriver> currentGpuDriver();
void setGpuDriver(std::shared_ptr<GpuDriver> driver);  // null: back to the default

// OpenGL ES 3 on a GL host: the process's off-screen EGL context when `host` is null,
// or a window's.
class GlDriver final : public GpuDriver {
 public:
  explicit GlDriver(std::shared_ptr<GlHost> host = nullptr);
  std::unique_ptr<GpuDevice> createDevice(const std::string& profile) override;

 private:
  std::shared_ptr<GlHost> host_;
};

// Devices that draw nothing.
class NullDriver final : public GpuDriver {
 public:
  std::unique_ptr<GpuDevice> createDevice(const std::string& profile) override;
};

// Wraps the devices of another driver (the null driver when none is given) in
// RecordingDevices that report to one recorder; refuses the profiles it was told to.
class RecordingDriver final : public GpuDriver {
 public:
  explicit RecordingDriver(std::shared_ptr<GpuRecorder> recorder,
                           std::shared_ptr<GpuDriver> inner = nullptr);
  std::unique_ptr<GpuDevice> createDevice(const std::string& profile) override;
  const std::shared_ptr<GpuRecorder>& recorder() const { return recorder_; }

 private:
  std::shared_ptr<GpuRecorder> recorder_;
  std::shared_ptr<GpuDriver> inner_;
};

}  // namespace host::gpu
