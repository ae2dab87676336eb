#include "host/gpu/textures/TextureBase.h"

#include <vector>

#include "host/core/RuntimeErrors.h"
#include "host/display/BitmapData.h"
#include "host/gpu/GpuErrors.h"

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
  GpuDevice& device = resource_.device();
  const int w = std::max(1, width_ >> level), h = std::max(1, height_ >> level);
  if (source.width() < w || source.height() < h)
    throw gpu_errors::invalidTextureData(
        "a " + std::to_string(source.width()) + "x" + std::to_string(source.height()) +
        " bitmap cannot fill a " + std::to_string(w) + "x" + std::to_string(h) + " level");
  // Textures made from bitmaps hold premultiplied colours.
  const std::span<const uint32_t> argb = source.pixels();
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  uint8_t* out = rgba.data();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, out += 4) {
      const uint32_t p = argb[size_t(y) * size_t(source.width()) + size_t(x)];
      const uint32_t a = p >> 24;
      out[0] = uint8_t(((p >> 16 & 0xFF) * a + 127) / 255);
      out[1] = uint8_t(((p >> 8 & 0xFF) * a + 127) / 255);
      out[2] = uint8_t(((p & 0xFF) * a + 127) / 255);
      out[3] = uint8_t(a);
    }
  device.uploadTexture(resource_.id(), level, w, h, rgba);
}

}  // namespace host::gpu::textures
