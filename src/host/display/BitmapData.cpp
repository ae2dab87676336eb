/*
 * Holds a picture as one row-by-row array of 32-bit ARGB pixels whose colours are not multiplied
 * by alpha. Rectangles are first cut to whole pixels and clipped, so the loops that follow index
 * the array without further checks. In an opaque bitmap the fill, copy and set methods force alpha
 * to 0xFF; whoever writes through the span from pixels() must do so themselves. Disposal frees the
 * array for good, and later access throws ArgumentError. PNG output is built in memory before a
 * file is opened.
 */
#include "host/display/BitmapData.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"
#include "host/utils/ByteArray.h"

namespace host::display {
namespace {

constexpr int kInvalidBitmapDataId = 2015;
constexpr const char* kInvalidBitmapData = "Invalid BitmapData.";

// A coordinate in whole pixels: the fraction is cut off; NaN counts as 0 and
// everything is held within int range so clipping needs no further care.
int64_t whole(double v) {
  if (std::isnan(v)) return 0;
  // Cuts toward zero, so -2.7 becomes -2. The limit also covers infinities and lets callers add
  // two results in 64 bits without overflow.
  return int64_t(std::clamp(std::trunc(v), -1e12, 1e12));
}

// Write callback for libpng: the io pointer is the output vector that encodePng registered.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

const ClassInfo& BitmapData::staticClassInfo() {
  static const ClassInfo info("host.display::BitmapData", &Object::staticClassInfo(),
                              ClassKind::Sealed, [](PropertyTable& t) {
                                t.add("width", &BitmapData::width);
                                t.add("height", &BitmapData::height);
                                t.add("transparent", &BitmapData::transparent);
                              });
  return info;
}

const ClassInfo& BitmapData::classInfo() const { return staticClassInfo(); }

namespace {
void checkSize(int width, int height) {
  // The product is taken in 64 bits, since two large int sides could overflow before the
  // comparison.
  if (width < 1 || height < 1 || width > BitmapData::kMaxSide || height > BitmapData::kMaxSide ||
      int64_t(width) * height > BitmapData::kMaxPixels)
    throw ArgumentError(kInvalidBitmapData, kInvalidBitmapDataId);
}
}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor)
    : width_(width), height_(height), transparent_(transparent) {
  // Must run before the allocation: a negative side converted to size_t would ask for an enormous
  // array.
  checkSize(width, height);
  pixels_.assign(size_t(width) * size_t(height), transparent ? fillColor : fillColor | 0xFF000000u);
}

// Takes over the caller's pixels without copying them and always makes a transparent bitmap. Both
// checks come before the move, so the caller's vector is untouched if one throws.
BitmapData::BitmapData(int width, int height, std::vector<uint32_t>&& pixels)
    : width_(width), height_(height), transparent_(true) {
  checkSize(width, height);
  if (pixels.size() != size_t(width) * size_t(height))
    throw ArgumentError(kInvalidBitmapData, kInvalidBitmapDataId);
  pixels_ = std::move(pixels);
}

void BitmapData::checkAlive() const {
  if (disposed_) throw ArgumentError(kInvalidBitmapData, kInvalidBitmapDataId);
}

int BitmapData::width() const {
  checkAlive();
  return width_;
}

int BitmapData::height() const {
  checkAlive();
  return height_;
}

bool BitmapData::transparent() const {
  checkAlive();
  return transparent_;
}

geom::Rectangle BitmapData::rect() const {
  checkAlive();
  return geom::Rectangle(0, 0, width_, height_);
}

// Returns half-open bounds: x1 and y1 lie just past the last pixel. In a 100 by 50 bitmap, the
// rectangle at (-10, 40) sized 30 by 20 gives x 0 to 20 and y 40 to 50.
BitmapData::PixelRect BitmapData::clip(const geom::Rectangle& r) const {
  const int64_t x = whole(r.x), y = whole(r.y);
  const int64_t x1 = x + whole(r.width), y1 = y + whole(r.height);
  PixelRect c{int(std::clamp<int64_t>(x, 0, width_)), int(std::clamp<int64_t>(y, 0, height_)),
              int(std::clamp<int64_t>(x1, 0, width_)), int(std::clamp<int64_t>(y1, 0, height_))};
  // A negative width or height puts the end before the start; this makes such a rectangle empty.
  if (c.x1 < c.x0) c.x1 = c.x0;
  if (c.y1 < c.y0) c.y1 = c.y0;
  return c;
}

void BitmapData::fillRect(const geom::Rectangle& rect, uint32_t color) {
  checkAlive();
  if (!transparent_) color |= 0xFF000000u;
  const PixelRect c = clip(rect);
  for (int y = c.y0; y < c.y1; ++y)
    std::fill_n(&pixels_[size_t(y) * size_t(width_) + size_t(c.x0)], c.x1 - c.x0, color);
}

void BitmapData::copyPixels(const Ref<BitmapData>& sourceBitmapData,
                            const geom::Rectangle& sourceRect, const geom::Point& destPoint) {
  checkAlive();
  const BitmapData& source = *notNull(sourceBitmapData.get());
  source.checkAlive();
  // Clip the source rectangle to the source, then the moved rectangle to this bitmap.
  PixelRect s = source.clip(sourceRect);
  // What clipping cut off at the left or top shifts the target by the same amount. With source x
  // -5 and target x 10, s.x0 is 0 and dx becomes 15.
  int64_t dx = whole(destPoint.x) + (s.x0 - whole(sourceRect.x));
  int64_t dy = whole(destPoint.y) + (s.y0 - whole(sourceRect.y));
  int64_t w = s.x1 - s.x0, h = s.y1 - s.y0;
  // A target left of or above this bitmap skips the same number of source pixels. With dx = -3 and
  // w = 10, copying starts 3 pixels further right and w becomes 7.
  if (dx < 0) s.x0 += int(-dx), w += dx, dx = 0;
  if (dy < 0) s.y0 += int(-dy), h += dy, dy = 0;
  w = std::min<int64_t>(w, width_ - dx);
  h = std::min<int64_t>(h, height_ - dy);
  if (w <= 0 || h <= 0) return;
  // Through a copy, so a bitmap can be copied onto itself.
  std::vector<uint32_t> rows(size_t(w * h));
  for (int64_t y = 0; y < h; ++y)
    std::memcpy(&rows[size_t(y * w)], &source.pixels_[size_t((s.y0 + y) * source.width_ + s.x0)],
                size_t(w) * 4);
  // Pixels are replaced, not blended. The mask sets alpha to 0xFF in an opaque target and changes
  // nothing in a transparent one.
  const uint32_t opaque = transparent_ ? 0 : 0xFF000000u;
  for (int64_t y = 0; y < h; ++y)
    for (int64_t x = 0; x < w; ++x)
      pixels_[size_t((dy + y) * width_ + dx + x)] = rows[size_t(y * w + x)] | opaque;
}

uint32_t BitmapData::getPixel32(int x, int y) const {
  checkAlive();
  // Outside the bitmap the result is 0, the same as a clear black pixel; setPixel32 ignores such
  // positions.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void BitmapData::setPixel32(int x, int y, uint32_t color) {
  checkAlive();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[size_t(y) * size_t(width_) + size_t(x)] = transparent_ ? color : color | 0xFF000000u;
}

// Reads four bytes per pixel in the order A, R, G, B, so 80 FF 00 00 gives 0x80FF0000. Pixels
// clipped away use up no bytes. If the bytes run out, the pixels set so far keep their new values.
// Returns the number of bytes read.
size_t BitmapData::setPixels(const geom::Rectangle& rect, std::span<const uint8_t> bytes) {
  checkAlive();
  const PixelRect c = clip(rect);
  size_t at = 0;
  for (int y = c.y0; y < c.y1; ++y)
    for (int x = c.x0; x < c.x1; ++x) {
      if (at + 4 > bytes.size()) throw runtime_errors::endOfFile();
      const uint32_t argb = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                            uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
      pixels_[size_t(y) * size_t(width_) + size_t(x)] = transparent_ ? argb : argb | 0xFF000000u;
      at += 4;
    }
  return at;
}

void BitmapData::setPixels(const geom::Rectangle& rect, utils::ByteArray& inputByteArray) {
  const std::span<const uint8_t> all = inputByteArray.bytes();
  // A position beyond the end would make subspan invalid, so it is held to the size.
  const size_t from = std::min<size_t>(inputByteArray.position(), all.size());
  try {
    inputByteArray.setPosition(uint32_t(from + setPixels(rect, all.subspan(from))));
  } catch (const errors::EOFError&) {
    // Running out of data leaves the position at the end, as if everything had been read, and the
    // caller still gets the error.
    inputByteArray.setPosition(uint32_t(all.size()));
    throw;
  }
}

void BitmapData::dispose() {
  disposed_ = true;
  // Swapping with an empty vector releases the memory, which clear() need not do. Spans taken from
  // pixels() earlier dangle from here on.
  std::vector<uint32_t>().swap(pixels_);
}

std::span<const uint32_t> BitmapData::pixels() const {
  checkAlive();
  return pixels_;
}

std::span<uint32_t> BitmapData::pixels() {
  checkAlive();
  return pixels_;
}

std::vector<uint8_t> BitmapData::encodePng() const {
  checkAlive();
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers failure of either allocation; destroying a null png pointer does nothing.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw Error("PNG encoder: out of memory");
  }
  std::vector<uint8_t> row(size_t(width_) * 4);
  // libpng reports errors by longjmp; nothing here owns resources across the jump
  // except the vectors, which stay valid and are freed normally afterwards.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw Error("PNG encoder failed");
  }
  png_set_write_fn(png, &out, appendBytes, nullptr);
  png_set_IHDR(png, info, png_uint_32(width_), png_uint_32(height_), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // Reorders ARGB into the RGBA bytes PNG expects: 0x80FF4020 becomes FF 40 20 80. PNG alpha
      // is not premultiplied either, so the colours go out unchanged.
      const uint32_t p = pixels_[size_t(y) * size_t(width_) + size_t(x)];
      row[size_t(x) * 4 + 0] = uint8_t(p >> 16);
      row[size_t(x) * 4 + 1] = uint8_t(p >> 8);
      row[size_t(x) * 4 + 2] = uint8_t(p);
      row[size_t(x) * 4 + 3] = uint8_t(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

void BitmapData::savePng(const std::string& path) const {
  // Encoding comes first, so if it fails an existing file at the path is not touched.
  const std::vector<uint8_t> bytes = encodePng();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw Error("Cannot write " + path + ": " + std::strerror(errno));
  int error = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) error = errno;
  // fclose flushes buffered data, so a full disk may show up only here. An earlier write error
  // takes precedence.
  if (std::fclose(f) != 0 && error == 0) error = errno;
  if (error != 0) {
    std::remove(path.c_str());  // no half-written picture left behind
    throw Error("Cannot write " + path + ": " + std::strerror(error));
  }
}

}  // namespace host::display
