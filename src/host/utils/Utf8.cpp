/*
 * Copies well-formed sequences through unchanged and replaces other bytes one at a time;
 * sequenceLength judges each position and decodeUtf8 steps by its answer.
 */
#include "host/utils/Utf8.h"

namespace host::utils {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at bytes[i], 0 when ill-formed
// (overlong forms, surrogates and values above U+10FFFF are ill-formed).
size_t sequenceLength(std::span<const uint8_t> bytes, size_t i) {
  const uint8_t b0 = bytes[i];
  if (b0 < 0x80) return 1;
  size_t n;
  // Bounds for the second byte, narrowed for four lead bytes: E0 80 80 fails as overlong and ED A0
  // 80 as a surrogate.
  uint8_t lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end is ill-formed; this also keeps the reads below in range.
  if (bytes.size() - i < n) return 0;
  if (bytes[i + 1] < lo || bytes[i + 1] > hi) return 0;
  for (size_t k = 2; k < n; ++k) {
    if ((bytes[i + k] & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

std::string decodeUtf8(std::span<const uint8_t> bytes) {
  size_t i = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
  std::string out;
  out.reserve(bytes.size() - i);
  while (i < bytes.size()) {
    const size_t n = sequenceLength(bytes, i);
    if (n == 0) {
      out += kReplacement;
      // Only one byte is skipped, so E2 82 41 gives two replacements and then "A".
      ++i;
    } else {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), n);
      i += n;
    }
  }
  return out;
}

}  // namespace host::utils
