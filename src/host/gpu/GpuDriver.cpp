/*
 * Keeps one process-wide driver and lets the drivers make devices. The slot stays empty until the
 * first request, which fills it with a GlDriver. A recording driver can wrap another driver, so
 * its devices forward to that driver's devices.
 */
#include "host/gpu/GpuDriver.h"

#include "host/gpu/EglHeadless.h"
#include "host/gpu/GlDevice.h"
#include "host/gpu/NullDevice.h"
#include "host/gpu/RecordingDevice.h"

namespace host::gpu {
namespace {

std::shared_ptr<GpuDriver>& driverSlot() {
  static std::shared_ptr<GpuDriver> slot;
  return slot;
}

}  // namespace

std::shared_ptr<GpuDriver> currentGpuDriver() {
  auto& slot = driverSlot();
  // An empty slot, at startup or after setGpuDriver(nullptr), gets a new default driver here.
  if (!slot) slot = std::make_shared<GlDriver>();
  return slot;
}

void setGpuDriver(std::shared_ptr<GpuDriver> driver) { driverSlot() = std::move(driver); }

GlDriver::GlDriver(std::shared_ptr<GlHost> host) : host_(std::move(host)) {}

// Every profile up to "standard" is offered: an OpenGL ES 3 device can do all of them.
std::unique_ptr<GpuDevice> GlDriver::createDevice(const std::string&) {
  // The shared EGL host is asked for only when a device is made, so constructing the default
  // driver does not touch it.
  std::shared_ptr<GlHost> host = host_ ? host_ : EglHeadless::shared();
  return std::make_unique<GlDevice>(std::move(host));
}

std::unique_ptr<GpuDevice> NullDriver::createDevice(const std::string&) {
  return std::make_unique<NullDevice>();
}

RecordingDriver::RecordingDriver(std::shared_ptr<GpuRecorder> recorder,
                                 std::shared_ptr<GpuDriver> inner)
    : recorder_(std::move(recorder)),
      inner_(inner ? std::move(inner) : std::make_shared<NullDriver>()) {}

std::unique_ptr<GpuDevice> RecordingDriver::createDevice(const std::string& profile) {
  // The refusal comes before the inner driver is asked, so no device is created for it.
  if (recorder_->profileFails(profile))
    throw GpuUnavailable("profile \"" + profile + "\" is not available (injected failure)");
  return std::make_unique<RecordingDevice>(inner_->createDevice(profile), recorder_);
}

}  // namespace host::gpu
