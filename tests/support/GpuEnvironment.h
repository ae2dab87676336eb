// The test processes' GPU: one off-screen EGL context per process, made when a test
// first draws and released after the last test. A machine without an EGL device fails
// the run before the first test; it never skips. Contexts for tests draw on it
// through the real device.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/core/Object.h"
#include "host/gpu/GpuContext.h"

namespace testsupport {

class GpuEnvironment : public testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
};

// A context on the process's EGL context with its back buffer configured (no depth
// or stencil), as the engine gets it from its surface.
host::Ref<host::gpu::GpuContext> makeGpuContext(int width, int height,
                                                const std::string& profile = "standard");

}  // namespace testsupport
