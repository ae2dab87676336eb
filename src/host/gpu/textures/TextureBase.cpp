/*
 * Holds a texture's device resource, size, level count and format, and turns bitmaps into the RGBA
 * bytes the device takes. The strict entry refuses a bitmap smaller than the level, while the
 * padded one accepts it; both end in one upload routine. That routine converts rows on demand
 * through a callback, so no converted copy of the bitmap is built here.
 */
#include "host/gpu/textures/TextureBase.h"

#include <algorithm>
#include <memory>

#include "host/core/RuntimeErrors.h"
#include "host/display/BitmapData.h"
#include "host/gpu/GpuErrors.h"
#include "host/runtime/StartTimes.h"

namespace host::gpu::textures {

const ClassInfo& TextureBase::staticClassInfo() {
  static const ClassInfo info("host.gpu.textures::TextureBase",
                              &events::EventDispatcher::staticClassInfo());
  return info;
}

const ClassInfo& TextureBase::classInfo() const { return staticClassInfo(); }

TextureBase::TextureBase(GpuContext* context, DeviceId id, int width, int height, int levels,
                         std::string format)
    : resource_(context, id),
      width_(width),
      height_(height),
      levels_(levels),
      format_(std::move(format)) {}

void TextureBase::dispose() { resource_.dispose(); }

void TextureBase::uploadBitmapLevel(const display::BitmapData& source, int level) {
  resource_.device();
  // Without the lower bound of 1 the short side of a long texture would reach zero: 8x2 at level 2
  // is 2x1, not 2x0.
  const int w = std::max(1, width_ >> level), h = std::max(1, height_ >> level);
  if (source.width() < w || source.height() < h)
    throw gpu_errors::invalidTextureData(
        "a " + std::to_string(source.width()) + "x" + std::to_string(source.height()) +
        " bitmap cannot fill a " + std::to_string(w) + "x" + std::to_string(h) + " level");
  upload(source, level, w, h);
}

// Skips the size check on purpose; a bitmap larger than the texture is cropped to its top-left
// corner.
void TextureBase::uploadPaddedBitmap(const display::BitmapData& source) {
  resource_.device();
  upload(source, 0, width_, height_);
}

void TextureBase::upload(const display::BitmapData& source, int level, int w, int h) {
  // The size text is built only while start times are being taken, sparing ordinary uploads the
  // string work.
  const runtime::StartStep step(
      "upload", runtime::startTimesOn() ? std::to_string(w) + "x" + std::to_string(h) : "");
  // Textures made from bitmaps hold premultiplied colours. Atlases are mostly fully clear or
  // fully opaque pixels, which need no arithmetic; (t + 1 + (t >> 8)) >> 8 equals t / 255 for
  // every t a channel times an alpha (plus the rounding half) can reach.
  const std::span<const uint32_t> argb = source.pixels();
  // Source rows are stepped by the bitmap's full width, even when fewer columns are copied.
  const size_t stride = size_t(source.width());
  const int fromWidth = std::min(w, source.width()), fromHeight = std::min(h, source.height());
  const auto scaled = [](uint32_t channel, uint32_t a) {
    // The 127 rounds to nearest: channel 200 at alpha 128 gives t = 25727, then (25727 + 1 + 100)
    // >> 8 = 100, as 25600 / 255 is about 100.4.
    const uint32_t t = channel * a + 127;
    return uint8_t((t + 1 + (t >> 8)) >> 8);
  };
  // The device asks for the rows it takes and every byte of them is written here.
  const auto fill = [&](int firstRow, int rows, uint8_t* out) {
    // `firstRow` counts from the bitmap's top, and the requested rows must stay below
    // `fromHeight`, as nothing here checks them.
    for (int y = firstRow; y < firstRow + rows; ++y) {
      const uint32_t* row = argb.data() + size_t(y) * stride;
      // `out` moves on only with copied pixels, so rows are packed at `fromWidth` * 4 bytes
      // without padding.
      for (int x = 0; x < fromWidth; ++x, out += 4) {
        const uint32_t p = row[x];
        const uint32_t a = p >> 24;
        if (a == 0xFF) {
          out[0] = uint8_t(p >> 16);
          out[1] = uint8_t(p >> 8);
          out[2] = uint8_t(p);
          out[3] = 0xFF;
        } else if (a == 0) {
          out[0] = out[1] = out[2] = out[3] = 0;
        } else {
          out[0] = scaled(p >> 16 & 0xFF, a);
          out[1] = scaled(p >> 8 & 0xFF, a);
          out[2] = scaled(p & 0xFF, a);
          out[3] = uint8_t(a);
        }
      }
    }
  };
  // Both sizes are passed because they differ when a small bitmap is padded: a 100x50 bitmap in a
  // 128x64 texture supplies just 100x50 pixels.
  resource_.device().uploadTextureRows(resource_.id(), level, w, h, fromWidth, fromHeight, fill);
}

}  // namespace host::gpu::textures
