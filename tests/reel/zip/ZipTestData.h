// Hand-made ZIP records for the reader tests: a local record with any header
// fields, so a test can show exactly the fault it is about.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/utils/ByteArray.h"

namespace reeltest {

using Bytes = std::vector<uint8_t>;

struct LocalRecord {
  std::string name = "a.txt";
  Bytes data;  // as stored (already deflated for method 8)
  uint16_t method = 0;
  uint16_t flags = 0;
  uint32_t crc = 0;               // computed from `plain` when 0 and `plain` is given
  Bytes plain;                    // the uncompressed content, for the CRC and the size
  int64_t sizeCompressed = -1;    // -1: data.size()
  int64_t sizeUncompressed = -1;  // -1: plain.size() (or data.size())
  Bytes extra;
  bool descriptor = false;  // bit 3, sizes and CRC 0 in the header, descriptor after the data
  uint16_t version = 20;
  uint16_t time = 0;
  uint16_t date = 0x21;  // 1 January 1980
};

Bytes bytesOf(std::string_view text);
Bytes deflateRaw(const Bytes& plain);
uint32_t crcOf(const Bytes& plain);
void put16(Bytes& out, uint32_t v);
void put32(Bytes& out, uint32_t v);
void append(Bytes& out, const Bytes& more);
// The local record, and its data descriptor when asked for.
Bytes localRecord(const LocalRecord& r);
// Records followed by a central-directory signature (the reader stops there).
Bytes archive(const std::vector<LocalRecord>& records);
host::Ref<host::utils::ByteArray> toByteArray(const Bytes& bytes);
Bytes fromByteArray(const host::utils::ByteArray& bytes);
// A checked-in fixture under tests/reel/fixtures/.
Bytes readFixture(const std::string& name);

}  // namespace reeltest
