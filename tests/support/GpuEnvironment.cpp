#include "support/GpuEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/gpu/EglHeadless.h"
#include "host/gpu/GlDevice.h"
#include "host/gpu/GpuDriver.h"

namespace testsupport {

void GpuEnvironment::SetUp() {
  // The context itself is made when a test first needs it, so tests without GPU
  // work do not pay for it. A machine without any device fails here, and not as a
  // GoogleTest failure: that would mark every test skipped, and CTest counts skipped
  // tests as no failure. The run must fail.
  if (!host::gpu::EglHeadless::hasDevice()) {
    std::fprintf(stderr, "No GPU for the tests: EGL lists no device to draw with\n");
    std::exit(1);
  }
}

void GpuEnvironment::TearDown() {
  host::gpu::setGpuDriver(nullptr);
  host::gpu::EglHeadless::shutdown();
}

host::Ref<host::gpu::GpuContext> makeGpuContext(int width, int height, const std::string& profile) {
  auto device = std::make_unique<host::gpu::GlDevice>(host::gpu::EglHeadless::shared());
  auto context = host::make<host::gpu::GpuContext>(std::move(device), profile);
  context->configureBackBuffer(width, height, 0, false);
  return context;
}

}  // namespace testsupport
