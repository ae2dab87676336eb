// CTF texture files as this host stores them: the header the engine reads (CtfData)
// followed by our own body of zlib-compressed RGBA8 mip levels. The layout is
// documented in CtfImage.cpp, where it is read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host::gpu {

struct CtfImage {
  std::string format;  // "bgra", "compressed" or "compressedAlpha"
  int width = 0, height = 0;
  // RGBA8, not premultiplied, top row first; level n is max(1, width >> n) ×
  // max(1, height >> n) pixels.
  std::vector<std::vector<uint8_t>> levels;
};

// Reads a CTF file; throws ArgumentError ("Invalid texture data: ...") for anything
// malformed, cut short or larger than a texture may be.
CtfImage readCtf(std::span<const uint8_t> file);

// Writes a CTF file in the older header layout (format byte at offset 6); `levels`
// as in CtfImage. For the asset tools and for tests.
std::vector<uint8_t> writeCtf(const CtfImage& image);

}  // namespace host::gpu
