// Fuzz target: CTF texture files. A file that reads is written and read back to the same levels.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Expect.h"
#include "host/core/Error.h"
#include "host/gpu/CtfImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::gpu::CtfImage image;
  try {
    image = host::gpu::readCtf(std::span<const uint8_t>(data, size));
  } catch (const host::Error&) {
    return 0;
  }
  const host::gpu::CtfImage again = host::gpu::readCtf(host::gpu::writeCtf(image));
  expect(again.width == image.width && again.height == image.height && again.levels == image.levels,
         "a texture file written from what was read reads the same");
  return 0;
}
