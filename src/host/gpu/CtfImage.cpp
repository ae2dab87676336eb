#include "host/gpu/CtfImage.h"

#include <zlib.h>

#include <string>

#include "host/gpu/GpuErrors.h"

namespace host::gpu {
namespace {

// Layout of a CTF file. The header is the one the engine reads:
//
//   offset 0   3 bytes  "CTF"
//   offset 3   2 bytes  not read
//   offset 5   1 byte   newer layout only: when not 0, bit 0 set means one level only,
//                       otherwise bits 1-7 give the number of levels
//   offset 6   1 byte   0xFF marks the newer layout, else the format byte (older layout)
//   offset 7-11         newer layout only, not read
//   H = 6 (older) or 12 (newer):
//   H          1 byte   format byte: bit 7 cube map; bits 0-6 format code
//                       (0-1 "bgra", 2-3 "compressed", 4-5 "compressedAlpha")
//   H+1        1 byte   log2 of the width
//   H+2        1 byte   log2 of the height
//   H+3        1 byte   number of levels (unless byte 5 says otherwise)
//
// The body, from H+4, is ours: one record per level, level 0 first:
//
//   4 bytes  big-endian length L of the compressed level
//   L bytes  a zlib stream (RFC 1950) that inflates to exactly w × h × 4 bytes:
//            the level's pixels as 8-bit R, G, B, A (not premultiplied), rows top-down,
//            with w = max(1, width >> n) and h = max(1, height >> n)
//
// A record with L = 0 ends the chain early: the levels before it are used.
// Cube maps are not supported.

constexpr int kMaxLog2 = 12;  // 4096 pixels, the largest texture of any profile

[[noreturn]] void invalid(const std::string& why) { throw gpu_errors::invalidTextureData(why); }

}  // namespace

CtfImage readCtf(std::span<const uint8_t> f) {
  if (f.size() < 3 || f[0] != 'C' || f[1] != 'T' || f[2] != 'F') invalid("not CTF data");
  const bool newer = f.size() > 6 && f[6] == 0xFF;
  const size_t h = newer ? 12 : 6;
  if (f.size() < h + 4) invalid("the CTF header is cut short");
  const int code = f[h] & 0x7F;
  if (f[h] & 0x80) invalid("CTF cube maps are not supported");
  if (code > 5) invalid("unknown CTF format " + std::to_string(code));
  if (f[h + 1] > kMaxLog2 || f[h + 2] > kMaxLog2)
    invalid("the CTF image is larger than 4096 pixels");
  CtfImage image;
  image.format = code < 2 ? "bgra" : code < 4 ? "compressed" : "compressedAlpha";
  image.width = 1 << f[h + 1];
  image.height = 1 << f[h + 2];
  int count = f[h + 3];
  if (newer && f[5] != 0) count = (f[5] & 1) ? 1 : (f[5] >> 1) & 0x7F;
  const int maxLevels = std::max(f[h + 1], f[h + 2]) + 1;
  if (count < 1 || count > maxLevels) invalid("CTF level count " + std::to_string(count));

  size_t at = h + 4;
  for (int n = 0; n < count; ++n) {
    if (at + 4 > f.size()) invalid("CTF level " + std::to_string(n) + " is missing");
    const size_t length =
        size_t(f[at]) << 24 | size_t(f[at + 1]) << 16 | size_t(f[at + 2]) << 8 | f[at + 3];
    at += 4;
    if (length == 0) break;
    if (length > f.size() - at) invalid("CTF level " + std::to_string(n) + " is cut short");
    const size_t w = size_t(std::max(1, image.width >> n)),
                 hh = size_t(std::max(1, image.height >> n));
    std::vector<uint8_t> pixels(w * hh * 4);
    uLongf size = uLongf(pixels.size());
    if (uncompress(pixels.data(), &size, &f[at], uLong(length)) != Z_OK || size != pixels.size())
      invalid("CTF level " + std::to_string(n) + " does not inflate to " + std::to_string(w) + "x" +
              std::to_string(hh) + " RGBA pixels");
    image.levels.push_back(std::move(pixels));
    at += length;
  }
  if (image.levels.empty()) invalid("the CTF file holds no level");
  return image;
}

std::vector<uint8_t> writeCtf(const CtfImage& image) {
  auto log2 = [](int v) {
    int n = 0;
    while ((1 << n) < v) ++n;
    return n;
  };
  const uint8_t code = image.format == "compressed" ? 2 : image.format == "compressedAlpha" ? 4 : 0;
  std::vector<uint8_t> out = {'C',
                              'T',
                              'F',
                              0,
                              0,
                              0,
                              code,
                              uint8_t(log2(image.width)),
                              uint8_t(log2(image.height)),
                              uint8_t(image.levels.size())};
  for (const std::vector<uint8_t>& level : image.levels) {
    uLongf size = compressBound(uLong(level.size()));
    std::vector<uint8_t> packed(size);
    if (compress(packed.data(), &size, level.data(), uLong(level.size())) != Z_OK)
      invalid("a CTF level cannot be compressed");
    for (int shift : {24, 16, 8, 0}) out.push_back(uint8_t(size >> shift));
    out.insert(out.end(), packed.begin(), packed.begin() + long(size));
  }
  return out;
}

}  // namespace host::gpu
