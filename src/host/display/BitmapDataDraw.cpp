// BitmapData::draw: a display object's picture painted over the bitmap's pixels.
#include "host/display/BitmapData.h"
#include "host/display/DisplayObject.h"
#include "host/display/NativeCanvas.h"

namespace host::display {

void BitmapData::draw(const DisplayObject& source, const geom::Matrix* matrix) {
  std::span<uint32_t> argb = pixels();
  const int w = width(), h = height();
  // The canvas works on premultiplied pixels.
  NativeCanvas canvas(w, h, 0);
  std::span<uint32_t> premultiplied = canvas.pixels();
  for (size_t i = 0; i < argb.size(); ++i) {
    const uint32_t p = argb[i], a = p >> 24;
    auto channel = [&](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255; };
    premultiplied[i] = a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
  }
  source.drawContent(canvas, matrix ? *matrix : geom::Matrix(), 1.0);
  const bool opaque = !transparent();
  for (size_t i = 0; i < argb.size(); ++i) {
    const uint32_t p = premultiplied[i], a = p >> 24;
    auto channel = [&](int shift) {
      return a == 0 ? 0u : std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a);
    };
    argb[i] = (opaque ? 0xFFu : a) << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
  }
}

void BitmapData::drawWithQuality(const DisplayObject& source, const geom::Matrix* matrix,
                                 std::string_view) {
  draw(source, matrix);
}

}  // namespace host::display
