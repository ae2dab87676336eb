// A texture of any size, without mip levels.
#pragma once

#include "host/gpu/textures/TextureBase.h"

namespace host::gpu::textures {

class RectangleTexture : public TextureBase {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // Uploads the bitmap's top-left corner of the texture's size; a smaller bitmap
  // throws ArgumentError.
  void uploadFromBitmapData(const Ref<display::BitmapData>& source);

  // internal:
  RectangleTexture(GpuContext* context, DeviceId id, int width, int height, std::string format);
};

}  // namespace host::gpu::textures
