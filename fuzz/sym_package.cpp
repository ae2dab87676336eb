// Fuzz target: a symbol package's data. With the first byte 0 the rest is taken as the package's
// bytes as they are; otherwise the rest is compressed first, so that the fuzzer works on the
// document inside. Any fault is the package's Error; the caller's bytes stay as they were.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Expect.h"
#include "host/core/Error.h"
#include "host/utils/ByteArray.h"
#include "tovan/engine/sym/Sym.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  host::utils::ByteArray bytes(std::span<const uint8_t>(data + 1, size - 1));
  if (data[0] != 0) bytes.compress();
  const std::vector<uint8_t> before(bytes.data(), bytes.data() + bytes.length());
  try {
    tovan::engine::sym::Sym::parseSymData(bytes);
  } catch (const host::Error&) {
  }
  expect(std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.length()) == before,
         "parsing leaves the package's bytes alone");
  return 0;
}
