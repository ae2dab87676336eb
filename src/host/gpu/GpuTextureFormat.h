// The names of the texture formats. All of them are held as 8-bit RGBA on the GPU;
// "compressed" and "compressedAlpha" textures are filled from CTF data.
#pragma once

#include <string_view>

namespace host::gpu {

class GpuTextureFormat {
 public:
  GpuTextureFormat() = delete;
  static constexpr std::string_view BGRA = "bgra";
  static constexpr std::string_view COMPRESSED = "compressed";
  static constexpr std::string_view COMPRESSED_ALPHA = "compressedAlpha";
};

}  // namespace host::gpu
