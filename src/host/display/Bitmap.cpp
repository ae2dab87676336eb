/*
 * Shows a BitmapData on a canvas. The setters replace the picture or a flag and then invalidate,
 * while drawing asks contentBounds whether there is anything to show, converts the pixels to
 * premultiplied alpha and passes them on with the matrix and alpha it was given. The conversion
 * runs into a fresh buffer on each draw, so the shared bitmap data is never changed.
 */
#include "host/display/Bitmap.h"

#include <vector>

#include "host/core/ClassInfo.h"
#include "host/display/NativeCanvas.h"

namespace host::display {

Bitmap::Bitmap(const Ref<BitmapData>& bitmapData, bool smoothing)
    : mBitmapData(bitmapData), mSmoothing(smoothing) {}

const ClassInfo& Bitmap::staticClassInfo() {
  static const ClassInfo info("host.display::Bitmap", &DisplayObject::staticClassInfo(),
                              ClassKind::Sealed, [](PropertyTable& t) {
                                t.add("bitmapData", &Bitmap::bitmapData, &Bitmap::setBitmapData);
                                t.add("smoothing", &Bitmap::smoothing, &Bitmap::setSmoothing);
                              });
  return info;
}

const ClassInfo& Bitmap::classInfo() const { return staticClassInfo(); }

void Bitmap::setBitmapData(const Ref<BitmapData>& value) {
  mBitmapData = value;
  invalidate();
}

void Bitmap::setSmoothing(bool value) {
  mSmoothing = value;
  invalidate();
}

geom::Rectangle Bitmap::contentBounds() const {
  if (!mBitmapData) return {};
  try {
    return geom::Rectangle(0, 0, mBitmapData->width(), mBitmapData->height());
  } catch (const Error&) {
    return {};  // disposed bitmap data shows nothing
  }
}

void Bitmap::drawContent(NativeCanvas& canvas, const geom::Matrix& toCanvas, double alpha) const {
  // Must come before pixels(), which throws for disposed data and cannot be reached through a null
  // reference.
  if (contentBounds().isEmpty()) return;
  std::span<const uint32_t> pixels = mBitmapData->pixels();
  std::vector<uint32_t> premultiplied(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint32_t p = pixels[i];
    uint32_t a = p >> 24;
    // Opaque and clear pixels, most of a picture, need no arithmetic. (t + 1 + (t >> 8)) >> 8
    // is t / 255 for every t below 65536.
    if (a == 0xFF || a == 0) {
      // A clear pixel becomes 0 even if it carries colour bits, as premultiplying by zero demands.
      premultiplied[i] = a == 0 ? 0 : p;
      continue;
    }
    // Adding 127 rounds to nearest. With a = 128 and c = 255, t is 32767 and the result 128. The
    // largest t is 254 * 255 + 127 = 64897, within the formula's range.
    auto scale = [a](uint32_t c) {
      const uint32_t t = c * a + 127;
      return (t + 1 + (t >> 8)) >> 8;
    };
    premultiplied[i] = (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) |
                       scale(p & 0xFF);
  }
  canvas.drawImage(premultiplied, mBitmapData->width(), mBitmapData->height(), 1.0, toCanvas,
                   alpha);
}

}  // namespace host::display
