/*
 * Gives the shared texture base exactly one level and uploads bitmaps to it, leaving the size
 * check and pixel conversion to that base.
 */
#include "host/gpu/textures/RectangleTexture.h"

#include "host/core/RuntimeErrors.h"
#include "host/display/BitmapData.h"

namespace host::gpu::textures {

const ClassInfo& RectangleTexture::staticClassInfo() {
  static const ClassInfo info("host.gpu.textures::RectangleTexture",
                              &TextureBase::staticClassInfo());
  return info;
}

const ClassInfo& RectangleTexture::classInfo() const { return staticClassInfo(); }

RectangleTexture::RectangleTexture(GpuContext* context, DeviceId id, int width, int height,
                                   std::string format)
    : TextureBase(context, id, width, height, 1, std::move(format)) {}

// The reference passes through `notNull` before it is dereferenced; level 0 is the only one this
// texture has.
void RectangleTexture::uploadFromBitmapData(const Ref<display::BitmapData>& source) {
  uploadBitmapLevel(*notNull(source.get()), 0);
}

}  // namespace host::gpu::textures
