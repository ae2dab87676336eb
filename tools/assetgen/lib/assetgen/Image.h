#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// A rectangle in whole pixels.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// An RGBA picture drawn with cairo. Owns its surface and, once asked for, one drawing
// context. Pixels are stored premultiplied (cairo's own layout); `pixel` answers them
// straight.
class Image {
 public:
  Image(int width, int height);
  ~Image();
  Image(Image&& other) noexcept;
  Image& operator=(Image&& other) noexcept;
  // Copies the pixels (a new surface).
  Image(const Image& other);
  Image& operator=(const Image& other);

  int width() const { return width_; }
  int height() const { return height_; }
  // The drawing context; a fresh one starts with the identity transform.
  cairo_t* cr();
  cairo_surface_t* surface() const { return surface_; }

  // Straight (not premultiplied) 0xAARRGGBB.
  uint32_t pixel(int x, int y) const;
  // The smallest rectangle holding every pixel with alpha > 0; 1 x 1 at the origin for a
  // picture that is fully transparent.
  PixelRect opaqueBounds() const;
  // A copy of a region, drawn at (0, 0) of the new picture.
  Image crop(const PixelRect& r) const;
  // Draws `src` with its top-left corner at (x, y).
  void draw(const Image& src, double x, double y, double alpha = 1.0);

  std::vector<uint8_t> png() const;
  // Baseline JPEG of the picture flattened over black (the pictures given here are opaque).
  std::vector<uint8_t> jpeg(int quality) const;

 private:
  void flush() const;
  int width_ = 0, height_ = 0;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

}  // namespace assetgen
