// The checksums of ZIP entries: CRC-32 (the reflected polynomial 0xEDB88320, as
// in zlib and ZIP) and Adler-32 (as in the zlib stream format).
#pragma once

#include <cstdint>

#include "host/utils/ByteArray.h"

namespace zipkit::utils {

class ChecksumUtil {
 public:
  ChecksumUtil() = delete;

  // The checksum of `len` bytes of `data` from `start`, read by index (the
  // buffer's position does not move). A start at or past the end reads
  // nothing; a len of 0 reads to the end; a range past the end is cut there.
  // An empty range gives 0 for CRC-32 and 1 for Adler-32.
  static uint32_t CRC32(const host::utils::ByteArray& data, uint32_t start = 0, uint32_t len = 0);
  static uint32_t Adler32(const host::utils::ByteArray& data, uint32_t start = 0, uint32_t len = 0);

  // internal:
  // Continues a running CRC-32 (start with 0) over raw bytes.
  static uint32_t updateCRC32(uint32_t crc, const uint8_t* bytes, size_t count);
};

}  // namespace zipkit::utils
