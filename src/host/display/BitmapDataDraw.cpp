// BitmapData::draw: a display object's picture painted over the bitmap's pixels; the area a
// filter's effect covers.
#include <algorithm>
#include <cmath>
#include <string>

#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"
#include "host/display/BitmapData.h"
#include "host/display/DisplayObject.h"
#include "host/display/NativeCanvas.h"
#include "host/filters/BitmapFilter.h"

namespace host::display {

void BitmapData::draw(const DisplayObject& source, const geom::Matrix* matrix,
                      const geom::ColorTransform* colorTransform, std::string_view blendMode,
                      const geom::Rectangle* clipRect, bool) {
  if (colorTransform) throw ArgumentError("BitmapData.draw: colour transforms are not drawn.");
  if (!blendMode.empty() && blendMode != "normal")
    throw ArgumentError("BitmapData.draw: blend mode \"" + std::string(blendMode) +
                        "\" is not drawn.");
  std::span<uint32_t> argb = pixels();
  const int w = width(), h = height();
  // The pixels the clip rectangle leaves alone, in whole pixels like every rectangle here.
  int clipX0 = 0, clipY0 = 0, clipX1 = w, clipY1 = h;
  if (clipRect) {
    auto whole = [](double v, int limit) {
      return std::isfinite(v) ? static_cast<int>(std::clamp(std::trunc(v), 0.0, double(limit))) : 0;
    };
    clipX0 = whole(clipRect->x, w);
    clipY0 = whole(clipRect->y, h);
    clipX1 = whole(clipRect->x + clipRect->width, w);
    clipY1 = whole(clipRect->y + clipRect->height, h);
    if (clipX0 >= clipX1 || clipY0 >= clipY1) return;
  }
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
    const int x = static_cast<int>(i % static_cast<size_t>(w)),
              y = static_cast<int>(i / static_cast<size_t>(w));
    if (x < clipX0 || x >= clipX1 || y < clipY0 || y >= clipY1) continue;
    const uint32_t p = premultiplied[i], a = p >> 24;
    auto channel = [&](int shift) {
      return a == 0 ? 0u : std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a);
    };
    argb[i] = (opaque ? 0xFFu : a) << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
  }
}

void BitmapData::drawWithQuality(const DisplayObject& source, const geom::Matrix* matrix,
                                 const geom::ColorTransform* colorTransform,
                                 std::string_view blendMode, const geom::Rectangle* clipRect,
                                 bool smoothing, std::string_view) {
  draw(source, matrix, colorTransform, blendMode, clipRect, smoothing);
}

geom::Rectangle BitmapData::generateFilterRect(const geom::Rectangle& sourceRect,
                                               const filters::BitmapFilter* filter) const {
  notNull(filter);
  checkAlive();  // a disposed bitmap is an error here too
  // Only the glow and the drop shadow are drawn by the host; the other filters add no area.
  const auto* coverage = dynamic_cast<const filters::CoverageFilter*>(filter);
  if (!coverage || coverage->inner()) return sourceRect;
  const filters::CoverageFilter& f = *coverage;
  // As far as the text's filters reach: a box blur of half the blur size, once per pass.
  const int passes = std::clamp(f.quality(), 1, 3);
  const double reachX = static_cast<double>(std::lround(std::max(0.0, f.blurX() / 2)) * passes);
  const double reachY = static_cast<double>(std::lround(std::max(0.0, f.blurY() / 2)) * passes);
  const geom::Rectangle effect(sourceRect.x + std::round(f.offsetX()) - reachX,
                               sourceRect.y + std::round(f.offsetY()) - reachY,
                               sourceRect.width + 2 * reachX, sourceRect.height + 2 * reachY);
  return sourceRect.union_(effect);
}

}  // namespace host::display
