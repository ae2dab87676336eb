/*
 * Gathers named blocks of bytes in memory and turns them into one complete ZIP archive. Names and
 * sizes are checked as entries are added. Building then sorts the entries, compresses each, and
 * appends its local header and body to one buffer while its directory record goes to a second. The
 * directory and the end record follow the last body. Building leaves the entries untouched, so it
 * can be repeated.
 */
#include "assetgen/ZipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace assetgen {

namespace {

// 2026-01-01 00:00:00 in MS-DOS form.
constexpr uint16_t kDosTime = 0;
// Years since 1980 start at bit 9, the month at bit 5, the day at bit 0: 46, 1 and 1 give 0x5c21.
constexpr uint16_t kDosDate = ((2026 - 1980) << 9) | (1 << 5) | 1;
constexpr uint16_t kUtf8Names = 0x0800;

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
// ZIP numbers go low byte first whatever the host's order: 0x04034b50 is written as 50 4b 03 04.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

// Raw deflate (no zlib wrapper), as ZIP method 8 holds it.
std::vector<uint8_t> deflateRaw(const std::vector<uint8_t>& in) {
  z_stream zs{};
  // The 15 picks a 32 KB window; its minus sign leaves out the zlib header and checksum.
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib could not start deflating");
  // Room for the worst case lets a single Z_FINISH call complete, so any result but Z_STREAM_END
  // is a failure.
  std::vector<uint8_t> out(deflateBound(&zs, in.size()));
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("zlib could not deflate");
  return out;
}

}  // namespace

void ZipWriter::add(const std::string& name, std::vector<uint8_t> bytes) {
  if (name.empty() || name.size() > 0xffff)
    throw std::runtime_error("a ZIP entry needs a name of 1-65535 bytes");
  for (const auto& e : entries_)
    if (e.name == name) throw std::runtime_error("ZIP entry '" + name + "' is added twice");
  // The limit itself is refused too, as 0xffffffff in a 32-bit size field marks a ZIP64 entry.
  if (bytes.size() >= 0xffffffffu) throw std::runtime_error("ZIP entry '" + name + "' is too big");
  entries_.push_back({name, std::move(bytes)});
}

void ZipWriter::add(const std::string& name, const std::string& text) {
  add(name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> ZipWriter::bytes() const {
  // Sorts pointers, so no data is copied. Names are unique, so the order of adding cannot affect
  // the result.
  std::vector<const Entry*> sorted;
  for (const auto& e : entries_) sorted.push_back(&e);
  std::sort(sorted.begin(), sorted.end(),
            [](const Entry* a, const Entry* b) { return a->name < b->name; });
  std::vector<uint8_t> out, central;
  for (const Entry* e : sorted) {
    const uint32_t crc = crc32(0, e->data.data(), static_cast<uInt>(e->data.size()));
    std::vector<uint8_t> packed = deflateRaw(e->data);
    // A tie is stored. An empty entry still deflates to a few bytes, so it is stored with size 0.
    const bool store = packed.size() >= e->data.size();
    const std::vector<uint8_t>& body = store ? e->data : packed;
    const uint16_t method = store ? 0 : 8;
    // Must be read before the local header is appended, since the directory record points at that
    // header's start.
    const uint32_t offset = static_cast<uint32_t>(out.size());
    // One lambda writes both headers, so the fields they share cannot drift apart.
    auto header = [&](std::vector<uint8_t>& h, bool isCentral) {
      put32(h, isCentral ? 0x02014b50 : 0x04034b50);
      if (isCentral) put16(h, 20);  // made by: MS-DOS, 2.0
      put16(h, 20);                 // needed to extract: 2.0
      put16(h, kUtf8Names);
      put16(h, method);
      put16(h, kDosTime);
      put16(h, kDosDate);
      put32(h, crc);
      put32(h, static_cast<uint32_t>(body.size()));
      put32(h, static_cast<uint32_t>(e->data.size()));
      put16(h, static_cast<uint32_t>(e->name.size()));
      put16(h, 0);  // extra field
      if (isCentral) {
        put16(h, 0);  // comment
        put16(h, 0);  // disk
        put16(h, 0);  // internal attributes
        put32(h, 0);  // external attributes
        put32(h, offset);
      }
      h.insert(h.end(), e->name.begin(), e->name.end());
    };
    header(out, false);
    out.insert(out.end(), body.begin(), body.end());
    header(central, true);
  }
  // The buffer only grows, so passing this check also proves that the offsets narrowed to 32 bits
  // in the loop fitted.
  if (out.size() + central.size() >= 0xffffffffu || sorted.size() > 0xffff)
    throw std::runtime_error("ZIP archive too big");
  const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  // End record: two zero disk numbers, the entry count for this disk and in total, the directory's
  // size and start, and an empty comment.
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<uint32_t>(sorted.size()));
  put16(out, static_cast<uint32_t>(sorted.size()));
  put32(out, static_cast<uint32_t>(central.size()));
  put32(out, directoryOffset);
  put16(out, 0);
  return out;
}

}  // namespace assetgen
