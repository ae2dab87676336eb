// Fuzz target: a value as the local store keeps it (the object encoding). A value that reads is
// written and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Expect.h"
#include "StoredValue.h"
#include "host/core/Error.h"
#include "host/utils/ByteArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::utils::ByteArray input(std::span<const uint8_t>(data, size));
  host::Value value;
  try {
    value = input.readObject();
  } catch (const host::Error&) {
    return 0;
  }
  const std::vector<uint8_t> once = encode(value);
  host::utils::ByteArray reread{std::span<const uint8_t>(once)};
  const host::Value again = reread.readObject();
  expect(encode(again) == once, "a stored value reads back to the same bytes");
  release(value);
  release(again);
  return 0;
}
