/*
 * Computes both checksums over a range that clampRange first fits to the buffer; CRC-32 is handed
 * to ByteArray, Adler-32 is summed here.
 */
#include "zipkit/utils/ChecksumUtil.h"

namespace zipkit::utils {

namespace {

// The clamped [begin, end) range of the buffer.
void clampRange(const host::utils::ByteArray& data, uint32_t start, uint32_t len, uint32_t& begin,
                uint32_t& end) {
  const uint32_t size = data.length();
  begin = start >= size ? size : start;
  const uint32_t room = size - begin;
  // Comparing len with the room left avoids adding start and len, which could wrap. For 10 bytes,
  // start 8 and len 5, room is 2 and end is 10.
  end = begin + ((len == 0 || len > room) ? room : len);
}

}  // namespace

uint32_t ChecksumUtil::updateCRC32(uint32_t crc, const uint8_t* bytes, size_t count) {
  return host::utils::ByteArray::crc32(crc, std::span<const uint8_t>(bytes, count));
}

uint32_t ChecksumUtil::CRC32(const host::utils::ByteArray& data, uint32_t start, uint32_t len) {
  uint32_t begin = 0;
  uint32_t end = 0;
  clampRange(data, start, len, begin, end);
  return updateCRC32(0, data.data() + begin, end - begin);
}

uint32_t ChecksumUtil::Adler32(const host::utils::ByteArray& data, uint32_t start, uint32_t len) {
  uint32_t begin = 0;
  uint32_t end = 0;
  clampRange(data, start, len, begin, end);
  uint32_t a = 1;
  uint32_t b = 0;
  const uint8_t* bytes = data.data();
  for (uint32_t i = begin; i < end; ++i) {
    a = (a + bytes[i]) % 65521;
    b = (b + a) % 65521;
  }
  // Both sums stay below 65521, so the result fits 32 bits. The single byte 97 gives a = b = 98,
  // or 0x00620062.
  return b * 65536 + a;
}

}  // namespace zipkit::utils
