// Fuzz target: zlib and raw deflate decompression of arbitrary bytes, with and without a limit.
// A failed uncompress leaves the buffer as it was; whatever compress writes comes back the same,
// unless it is longer than the default limit, which uncompress refuses with its documented error.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "Expect.h"
#include "host/core/Error.h"
#include "host/utils/ByteArray.h"

namespace {
using host::utils::ByteArray;

void tryUncompress(std::span<const uint8_t> input, std::string_view algorithm, uint32_t limit) {
  ByteArray bytes(input);
  try {
    bytes.uncompress(algorithm, limit);
    expect(bytes.length() <= limit, "uncompress stays within its limit");
  } catch (const host::Error&) {
    expect(std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.length()) ==
               std::vector<uint8_t>(input.begin(), input.end()),
           "a failed uncompress leaves the buffer unchanged");
  }
}

void roundTrip(std::span<const uint8_t> input, std::string_view algorithm) {
  ByteArray bytes(input);
  bytes.compress(algorithm);
  try {
    bytes.uncompress(algorithm);
  } catch (const host::Error& e) {
    // The documented refusal of a result past the default limit; nothing shorter fails.
    expect(input.size() > host::utils::kMaxUncompressedLength &&
               e.message().starts_with(ByteArray::DECOMPRESSION_FAILED_TEXT),
           "only a result past the default limit fails to come back");
    return;
  }
  expect(std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.length()) ==
             std::vector<uint8_t>(input.begin(), input.end()),
         "compressed bytes come back the same");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  for (std::string_view algorithm :
       {host::utils::CompressionAlgorithm::ZLIB, host::utils::CompressionAlgorithm::DEFLATE}) {
    // A small limit reaches the over-the-limit path; the large one lets real streams finish.
    tryUncompress(input, algorithm, 64);
    tryUncompress(input, algorithm, 1u << 20);
    roundTrip(input, algorithm);
  }
  return 0;
}
