#include "zipkit/utils/ChecksumUtil.h"

#include <array>

namespace zipkit::utils {

namespace {

using Table = std::array<uint32_t, 256>;

Table makeCRCTable() {
  Table table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

const Table& crcTable() {
  static const Table table = makeCRCTable();
  return table;
}

// The clamped [begin, end) range of the buffer.
void clampRange(const host::utils::ByteArray& data, uint32_t start, uint32_t len, uint32_t& begin,
                uint32_t& end) {
  const uint32_t size = data.length();
  begin = start >= size ? size : start;
  const uint32_t room = size - begin;
  end = begin + ((len == 0 || len > room) ? room : len);
}

}  // namespace

uint32_t ChecksumUtil::updateCRC32(uint32_t crc, const uint8_t* bytes, size_t count) {
  const Table& table = crcTable();
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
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
  return b * 65536 + a;
}

}  // namespace zipkit::utils
