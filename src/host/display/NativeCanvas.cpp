/*
 * Composites premultiplied colours into an array of 32-bit pixels. Drawing an image takes the
 * canvas pixels its transformed rectangle covers and maps each centre back through the inverted
 * transform to sample the source. The result goes to blend, which alone applies the clip. setClip
 * replaces the clip instead of narrowing it, so a caller that nests clips must intersect and
 * restore them.
 */
#include "host/display/NativeCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace host::display {

namespace {

// byte / 255.0 for every byte, looked up: a full-screen picture is drawn every frame in a window.
constexpr std::array<double, 256> kNativeCanvasChannels = [] {
  std::array<double, 256> value{};
  for (int i = 0; i < 256; ++i) value[size_t(i)] = i / 255.0;
  return value;
}();

double channel(uint32_t p, int shift) { return kNativeCanvasChannels[(p >> shift) & 0xFF]; }

// Blended sums can come out slightly above 1, and the clamp keeps them from spilling into the next
// channel. 0.5 becomes 127.5, which rounds up to 128.
uint32_t toByte(double v) {
  // Rounds half away from zero as lround does; x is never negative here, and x - whole is exact.
  const double x = std::clamp(v, 0.0, 1.0) * 255.0;
  const auto whole = static_cast<uint32_t>(x);
  return whole + (x - whole >= 0.5 ? 1 : 0);
}

}  // namespace

NativeCanvas::NativeCanvas(int width, int height, uint32_t argb)
    : mWidth(std::max(0, width)),
      mHeight(std::max(0, height)),
      mPixels(static_cast<size_t>(mWidth) * mHeight, argb),
      mClipX1(mWidth),
      mClipY1(mHeight) {}

// Rotation or a negative scale can put a different corner at each extreme, so all four are
// transformed. The box is then widened to whole pixels: 2.3 to 5.1 becomes 2 to 6, the end
// exclusive.
NativeCanvas::Span NativeCanvas::cover(const geom::Rectangle& r, const geom::Matrix& m) const {
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const auto& [x, y] : {std::pair{r.left(), r.top()}, std::pair{r.right(), r.top()},
                             std::pair{r.left(), r.bottom()}, std::pair{r.right(), r.bottom()}}) {
    const double cx = m.a * x + m.c * y + m.tx;
    const double cy = m.b * x + m.d * y + m.ty;
    minX = std::fmin(minX, cx);
    maxX = std::fmax(maxX, cx);
    minY = std::fmin(minY, cy);
    maxY = std::fmax(maxY, cy);
  }
  // fmin and fmax pass over NaN, so when every corner is NaN the limits keep their starting
  // infinities and this test catches it.
  if (!(minX <= maxX && minY <= maxY)) return {0, 0, 0, 0};  // NaN or empty
  auto clampTo = [](double v, int limit) {
    return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(limit)));
  };
  return {clampTo(std::floor(minX), mWidth), clampTo(std::floor(minY), mHeight),
          clampTo(std::ceil(maxX), mWidth), clampTo(std::ceil(maxY), mHeight)};
}

geom::Rectangle NativeCanvas::clip() const {
  return geom::Rectangle(mClipX0, mClipY0, mClipX1 - mClipX0, mClipY1 - mClipY0);
}

void NativeCanvas::setClip(const geom::Rectangle& canvasRect) {
  auto edge = [](double v, int limit) {
    return static_cast<int>(std::clamp(std::round(v), 0.0, static_cast<double>(limit)));
  };
  mClipX0 = edge(canvasRect.x, mWidth);
  mClipY0 = edge(canvasRect.y, mHeight);
  // An end that falls before its start is raised to it, so a negative size gives an empty clip.
  mClipX1 = std::max(mClipX0, edge(canvasRect.x + canvasRect.width, mWidth));
  mClipY1 = std::max(mClipY0, edge(canvasRect.y + canvasRect.height, mHeight));
}

void NativeCanvas::blend(int x, int y, double r, double g, double b, double a) {
  if (x < mClipX0 || y < mClipY0 || x >= mClipX1 || y >= mClipY1) return;
  uint32_t& p = mPixels[static_cast<size_t>(y) * mWidth + x];
  const double keep = 1.0 - a;
  // The new colour is added whole and the old one scaled by what stays uncovered. Red at half
  // coverage (0.5, 0, 0, 0.5) over opaque blue gives 0xFF800080.
  p = toByte(a + channel(p, 24) * keep) << 24 | toByte(r + channel(p, 16) * keep) << 16 |
      toByte(g + channel(p, 8) * keep) << 8 | toByte(b + channel(p, 0) * keep);
}

void NativeCanvas::drawImage(std::span<const uint32_t> image, int imageWidth, int imageHeight,
                             double density, const geom::Matrix& toCanvas, double alpha) {
  alpha = std::fmin(1.0, std::fmax(0.0, alpha));
  if (!(alpha > 0) || imageWidth <= 0 || imageHeight <= 0 || !(density > 0) ||
      image.size() < static_cast<size_t>(imageWidth) * imageHeight)
    return;
  geom::Matrix toLocal = toCanvas;
  toLocal.invert();
  if (!std::isfinite(toLocal.a + toLocal.b + toLocal.c + toLocal.d + toLocal.tx + toLocal.ty))
    return;
  const Span s =
      cover(geom::Rectangle(0, 0, imageWidth / density, imageHeight / density), toCanvas);
  auto texel = [&](int ix, int iy) -> uint32_t {
    if (ix < 0 || iy < 0 || ix >= imageWidth || iy >= imageHeight) return 0;
    return image[static_cast<size_t>(iy) * imageWidth + ix];
  };
  const double* const byteValue = kNativeCanvasChannels.data();
  for (int py = s.y0; py < s.y1; ++py) {
    for (int px = s.x0; px < s.x1; ++px) {
      // At density 2 under an identity transform, canvas pixel 3 has its centre at 3.5, so u is
      // 3.5 * 2 - 0.5 = 6.5 and columns 6 and 7 weigh the same.
      const double cx = px + 0.5, cy = py + 0.5;
      // Image pixel coordinates, centres at half units.
      const double u = (toLocal.a * cx + toLocal.c * cy + toLocal.tx) * density - 0.5;
      const double v = (toLocal.b * cx + toLocal.d * cy + toLocal.ty) * density - 0.5;
      // Past these limits all four neighbours lie outside the image. Just inside them some still
      // do and count as clear, which fades the border.
      if (u < -1 || v < -1 || u > imageWidth || v > imageHeight) continue;
      const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
      const double fu = u - u0, fv = v - v0;
      // The four neighbours in a fixed order; a clear one adds nothing, so it is passed over.
      const uint32_t texels[4] = {texel(u0, v0), texel(u0 + 1, v0), texel(u0, v0 + 1),
                                  texel(u0 + 1, v0 + 1)};
      const double weights[4] = {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv};
      double acc[4] = {0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        const uint32_t t = texels[k];
        if (t == 0) continue;
        const double w = weights[k];
        acc[0] += w * byteValue[t >> 24];
        acc[1] += w * byteValue[(t >> 16) & 0xFF];
        acc[2] += w * byteValue[(t >> 8) & 0xFF];
        acc[3] += w * byteValue[t & 0xFF];
      }
      if (acc[0] <= 0) continue;
      blend(px, py, acc[1] * alpha, acc[2] * alpha, acc[3] * alpha, acc[0] * alpha);
    }
  }
}

}  // namespace host::display
