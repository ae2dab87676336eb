// A power-of-two texture with room for a full chain of mip levels.
#pragma once

#include <cstdint>
#include <span>

#include "host/gpu/textures/TextureBase.h"

namespace host::utils {
class ByteArray;
}

namespace host::gpu::textures {

class Texture : public TextureBase {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // Uploads mip level `miplevel` (of size max(1, width >> level) × max(1, height >>
  // level)) from the bitmap's top-left corner; a smaller bitmap throws ArgumentError.
  void uploadFromBitmapData(const Ref<display::BitmapData>& source, uint32_t miplevel = 0);

  // Uploads the levels of the CTF file at `byteArrayOffset` (its layout is described
  // in CtfImage.cpp). The data is checked and uploaded at once; with `async` the
  // texture then dispatches "textureReady" in the next frame. Data that is no CTF
  // file or does not fit the texture throws ArgumentError, also with `async`.
  void uploadCompressedTextureFromByteArray(const utils::ByteArray& data, uint32_t byteArrayOffset,
                                            bool async = false);

  // internal:
  Texture(GpuContext* context, DeviceId id, int width, int height, std::string format);
  void uploadCompressed(std::span<const uint8_t> data, size_t offset);
};

}  // namespace host::gpu::textures
