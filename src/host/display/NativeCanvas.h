// The picture the native display list is drawn into, in software: premultiplied
// 32-bit ARGB pixels, rows top-down. Figures are painted with 4 x 4 samples a
// pixel, so edges are smooth under any scale or rotation.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "host/geom/Matrix.h"
#include "host/geom/Rectangle.h"

namespace host::display {

class NativeCanvas {
 public:
  // A canvas filled with `argb` (premultiplied).
  NativeCanvas(int width, int height, uint32_t argb = 0);

  int width() const { return mWidth; }
  int height() const { return mHeight; }
  std::span<const uint32_t> pixels() const { return mPixels; }
  std::span<uint32_t> pixels() { return mPixels; }

  // Paints `color` (0xRRGGBB) at `alpha` wherever `inside(x, y)` holds, x and y in the
  // local space that `toCanvas` maps onto the canvas. Only the canvas pixels that
  // `localBounds` covers are visited.
  template <class Inside>
  void paint(const geom::Rectangle& localBounds, const geom::Matrix& toCanvas, uint32_t color,
             double alpha, Inside inside);

  // Draws a premultiplied ARGB image of `imageWidth` x `imageHeight` pixels that covers the
  // local rectangle (0, 0, imageWidth / density, imageHeight / density), sampled bilinearly.
  void drawImage(std::span<const uint32_t> image, int imageWidth, int imageHeight, double density,
                 const geom::Matrix& toCanvas, double alpha);

  // Blends a premultiplied colour of the given coverage (0 to 1) over one pixel.
  void blend(int x, int y, double r, double g, double b, double a);

  // Pixels outside the clip (canvas pixels, whole ones covered by the rectangle) stay as they
  // are; the whole canvas at first.
  geom::Rectangle clip() const;
  void setClip(const geom::Rectangle& canvasRect);

 private:
  struct Span {
    int x0, y0, x1, y1;  // x1, y1 exclusive; empty when x0 >= x1 or y0 >= y1
  };
  // The canvas pixels the local rectangle covers under the transform.
  Span cover(const geom::Rectangle& localBounds, const geom::Matrix& toCanvas) const;

  int mWidth, mHeight;
  std::vector<uint32_t> mPixels;
  int mClipX0 = 0, mClipY0 = 0, mClipX1, mClipY1;
};

template <class Inside>
void NativeCanvas::paint(const geom::Rectangle& localBounds, const geom::Matrix& toCanvas,
                         uint32_t color, double alpha, Inside inside) {
  alpha = std::fmin(1.0, std::fmax(0.0, alpha));
  if (!(alpha > 0)) return;
  geom::Matrix toLocal = toCanvas;
  toLocal.invert();
  if (!std::isfinite(toLocal.a + toLocal.b + toLocal.c + toLocal.d + toLocal.tx + toLocal.ty))
    return;
  const Span s = cover(localBounds, toCanvas);
  const double r = ((color >> 16) & 0xFF) / 255.0;
  const double g = ((color >> 8) & 0xFF) / 255.0;
  const double b = (color & 0xFF) / 255.0;
  constexpr int kSamples = 4;
  for (int py = s.y0; py < s.y1; ++py) {
    for (int px = s.x0; px < s.x1; ++px) {
      int hits = 0;
      for (int j = 0; j < kSamples; ++j) {
        const double dy = py + (j + 0.5) / kSamples;
        for (int i = 0; i < kSamples; ++i) {
          const double dx = px + (i + 0.5) / kSamples;
          const double lx = toLocal.a * dx + toLocal.c * dy + toLocal.tx;
          const double ly = toLocal.b * dx + toLocal.d * dy + toLocal.ty;
          if (inside(lx, ly)) ++hits;
        }
      }
      if (hits == 0) continue;
      const double a = alpha * hits / (kSamples * kSamples);
      blend(px, py, r * a, g * a, b * a, a);
    }
  }
}

}  // namespace host::display
