// Image decoding behind host::display::Loader: PNG, JPEG and GIF (first frame) from bytes in
// memory into unpremultiplied 32-bit ARGB pixels. No exceptions leave these functions: a
// failure is reported in `error`, with a text that names the format and what is wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host::display {

// The most scans a progressive JPEG may have; common encoders write about ten.
inline constexpr int kMaxJpegScans = 100;
// The longest a JPEG or GIF decode may run before it fails instead of holding up the run loop
// further. On a heavily loaded machine a progressive JPEG at the size limit (16.7 million flat
// pixels) took about four seconds with ten scans and eight with a hundred, the most kMaxJpegScans
// allows. The budget is the backstop for whatever work still does not follow the input, above
// those so that a picture within the limits decodes. A PNG's work follows its compressed data and
// its pixel count, both bounded.
inline constexpr int kMaxDecodeMillis = 10000;

// The largest image a decoder accepts, checked from the header before any pixel memory is
// allocated, and the time a decode may take.
struct ImageLimits {
  int maxSide = 8191;
  std::int64_t maxPixels = 16777215;
  int maxMillis = kMaxDecodeMillis;
};

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // row-major, width * height, 0xAARRGGBB, not premultiplied
  std::string error;                // empty on success

  bool ok() const { return error.empty(); }
};

enum class ImageFormat { Unknown, Png, Jpeg, Gif };

// The format a byte sequence starts with, by signature only.
ImageFormat sniffImageFormat(std::span<const std::uint8_t> bytes);

DecodedImage decodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});
// The same decode, never looking at or adding to the results a process keeps (see
// host/utils/DecodeMemo.h): what a worker thread calls, as the kept results belong to the run
// loop's thread and are gone once the process ends, while a worker may still be decoding.
DecodedImage decodeImageUnkept(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});
DecodedImage decodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});
DecodedImage decodeJpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});
DecodedImage decodeGif(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});

}  // namespace host::display
