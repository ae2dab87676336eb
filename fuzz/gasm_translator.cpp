// Fuzz target: a pair of GASM bytecode programs for the translator. The first two bytes give
// the vertex program's length (little-endian); the fragment program is what follows it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/gpu/GasmTranslator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::span<const uint8_t> programs(data + 2, size - 2);
  const size_t vertexLength = std::min<size_t>(data[0] | data[1] << 8, programs.size());
  try {
    host::gpu::translateGasm(programs.first(vertexLength), programs.subspan(vertexLength));
  } catch (const host::gpu::GasmError&) {
  }
  return 0;
}
