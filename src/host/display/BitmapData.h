// A bitmap in memory. Values through the API are 32-bit ARGB, not premultiplied (as
// the original runtime hands them out); they are also stored that way, one uint32_t
// per pixel, rows top-down, so reading back what was written is exact. An opaque
// bitmap keeps alpha 0xFF in every pixel.
//
// Rectangles and points are taken in whole pixels (fractions are cut off) and
// clipped to the bitmap; nothing outside it is read or written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"
#include "host/geom/Matrix.h"
#include "host/geom/Point.h"
#include "host/geom/Rectangle.h"

namespace host::utils {
class ByteArray;
}
namespace host::geom {
class ColorTransform;
}
namespace host::filters {
class BitmapFilter;
}

namespace host::display {

class DisplayObject;

class BitmapData : public Object {
 public:
  // The largest bitmap: 8191 pixels a side and 16,777,215 pixels in all.
  static constexpr int kMaxSide = 8191;
  static constexpr int64_t kMaxPixels = 16777215;

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // Throws ArgumentError "Invalid BitmapData." for a size below 1 or above the limits.
  BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
  // internal: a transparent bitmap that takes over decoded pixels (row-major ARGB, width *
  // height of them) instead of filling new ones; the same errors as above, and for a pixel
  // count that does not match the size.
  BitmapData(int width, int height, std::vector<uint32_t>&& pixels);

  int width() const;
  int height() const;
  bool transparent() const;
  geom::Rectangle rect() const;

  void fillRect(const geom::Rectangle& rect, uint32_t color);
  // Copies the source's rectangle to destPoint; the two may be the same bitmap.
  void copyPixels(const Ref<BitmapData>& sourceBitmapData, const geom::Rectangle& sourceRect,
                  const geom::Point& destPoint);
  // 0 outside the bitmap.
  uint32_t getPixel32(int x, int y) const;
  // Ignored outside the bitmap; an opaque bitmap keeps alpha 0xFF.
  void setPixel32(int x, int y, uint32_t color);
  // Fills the rectangle row by row from big-endian ARGB words read from the array's
  // position on, which moves past what was read. EOFError when the array runs out
  // first; the pixels before stay written and the position is left at the end.
  void setPixels(const geom::Rectangle& rect, utils::ByteArray& inputByteArray);
  // Releases the pixels; every later call throws ArgumentError "Invalid BitmapData.".
  void dispose();
  // Draws the display object (its own picture, without children) over the pixels, placed by
  // `matrix` (identity when null); with `clipRect` only the pixels inside it change.
  // drawWithQuality takes a quality name and draws the same. A colour transform or a blend
  // mode other than "normal" is not drawn here: ArgumentError. Smoothing is accepted; text is
  // always drawn smooth.
  void draw(const DisplayObject& source, const geom::Matrix* matrix = nullptr,
            const geom::ColorTransform* colorTransform = nullptr, std::string_view blendMode = {},
            const geom::Rectangle* clipRect = nullptr, bool smoothing = false);
  void drawWithQuality(const DisplayObject& source, const geom::Matrix* matrix = nullptr,
                       const geom::ColorTransform* colorTransform = nullptr,
                       std::string_view blendMode = {}, const geom::Rectangle* clipRect = nullptr,
                       bool smoothing = false, std::string_view quality = "high");
  // The area that drawing a filter's effect over `sourceRect` of this bitmap covers: the
  // rectangle grown by the filter's blur on each side and moved by a shadow's offset, joined
  // with the rectangle itself; an inner filter, and one the host does not draw (blur, bevel,
  // colour matrix), covers only the rectangle. Null filter: the
  // null-reference error.
  geom::Rectangle generateFilterRect(const geom::Rectangle& sourceRect,
                                     const filters::BitmapFilter* filter) const;

  // host additions:
  // The pixels, row-major ARGB (not premultiplied).
  std::span<const uint32_t> pixels() const;
  std::span<uint32_t> pixels();
  // The bitmap as a PNG file (8-bit RGBA).
  std::vector<uint8_t> encodePng() const;
  // Writes encodePng() to a file; throws Error when the file cannot be written.
  void savePng(const std::string& path) const;
  // Fills the rectangle row by row from big-endian ARGB words; returns how many bytes
  // were read. EOFError when the bytes run out first (the pixels before stay written).
  size_t setPixels(const geom::Rectangle& rect, std::span<const uint8_t> argbBigEndian);

 private:
  struct PixelRect {
    int x0, y0, x1, y1;  // clipped, x1/y1 exclusive
  };
  PixelRect clip(const geom::Rectangle& r) const;
  void checkAlive() const;

  int width_, height_;
  bool transparent_;
  std::vector<uint32_t> pixels_;
  bool disposed_ = false;
};

}  // namespace host::display
