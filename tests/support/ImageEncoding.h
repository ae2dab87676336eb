// Encoders for test fixtures: small images written as PNG, JPEG or GIF bytes in memory, so
// that decoding tests need no binary files.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// `argb` is row-major 0xAARRGGBB, not premultiplied.
Bytes encodePng(int width, int height, const std::vector<std::uint32_t>& argb);
// Alpha is ignored; quality 100 so that flat colours survive within a few levels.
Bytes encodeJpeg(int width, int height, const std::vector<std::uint32_t>& argb,
                 bool grayscale = false, bool progressive = false);
// `indices` index into `palette` (0xRRGGBB); `transparentIndex` -1 for none. The frame is
// placed at (left, top) of a canvas of canvasWidth x canvasHeight.
Bytes encodeGif(int canvasWidth, int canvasHeight, int left, int top, int width, int height,
                const std::vector<std::uint8_t>& indices, const std::vector<std::uint32_t>& palette,
                int transparentIndex = -1, bool interlaced = false);

}  // namespace testsupport
