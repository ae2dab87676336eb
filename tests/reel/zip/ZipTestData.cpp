/*
 * Builds ZIP bytes in memory for the reader tests. localRecord lays out one entry from the fields
 * of a LocalRecord, and archive joins such entries and ends them with a signature. Both grow a
 * Bytes vector through put16, put32 and append, and toByteArray and fromByteArray convert between
 * that vector and the host's ByteArray.
 */
#include "ZipTestData.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "zipkit/utils/ChecksumUtil.h"

namespace reeltest {

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes deflateRaw(const Bytes& plain) {
  auto b = toByteArray(plain);
  b->deflate();
  return fromByteArray(*b);
}

uint32_t crcOf(const Bytes& plain) {
  return zipkit::utils::ChecksumUtil::updateCRC32(0, plain.data(), plain.size());
}

void put16(Bytes& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}

// The low half goes first, so 0x04034B50 comes out as the bytes 50 4B 03 04.
void put32(Bytes& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

Bytes localRecord(const LocalRecord& r) {
  // A stored entry needs only data. A deflated one must set plain too, or the CRC and uncompressed
  // size would describe the deflated bytes.
  const Bytes& content = r.plain.empty() ? r.data : r.plain;
  const uint32_t crc = r.crc != 0 ? r.crc : crcOf(content);
  // Only a negative size means "measure it", so a test can put an explicit 0 in the header.
  const auto csize =
      static_cast<uint32_t>(r.sizeCompressed >= 0 ? r.sizeCompressed : int64_t(r.data.size()));
  const auto usize =
      static_cast<uint32_t>(r.sizeUncompressed >= 0 ? r.sizeUncompressed : int64_t(content.size()));
  Bytes out;
  put32(out, 0x04034B50);
  put16(out, r.version);
  put16(out, r.flags | (r.descriptor ? 0x8 : 0));
  put16(out, r.method);
  put16(out, r.time);
  put16(out, r.date);
  put32(out, r.descriptor ? 0 : crc);
  put32(out, r.descriptor ? 0 : csize);
  put32(out, r.descriptor ? 0 : usize);
  put16(out, static_cast<uint32_t>(r.name.size()));
  put16(out, static_cast<uint32_t>(r.extra.size()));
  append(out, bytesOf(r.name));
  append(out, r.extra);
  append(out, r.data);
  if (r.descriptor) {
    put32(out, 0x08074B50);
    put32(out, crc);
    put32(out, csize);
    put32(out, usize);
  }
  return out;
}

Bytes archive(const std::vector<LocalRecord>& records) {
  Bytes out;
  for (const auto& r : records) append(out, localRecord(r));
  put32(out, 0x02014B50);
  return out;
}

host::Ref<host::utils::ByteArray> toByteArray(const Bytes& bytes) {
  return host::make<host::utils::ByteArray>(std::span<const uint8_t>(bytes));
}

Bytes fromByteArray(const host::utils::ByteArray& bytes) {
  return Bytes(bytes.bytes().begin(), bytes.bytes().end());
}

Bytes readFixture(const std::string& name) {
  const std::string path = std::string(HK_SOURCE_DIR) + "/tests/reel/fixtures/" + name;
  std::ifstream in(path, std::ios::binary);
  // Throwing names the missing file; otherwise a test would go on with empty bytes.
  if (!in) throw std::runtime_error("missing fixture " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace reeltest
