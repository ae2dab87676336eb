/*
 * Default texture uploads, both ending in uploadTexture: a block that covers its level goes up
 * directly, and a smaller one is first padded to a whole level.
 */
#include "host/gpu/GpuDevice.h"

#include <algorithm>
#include <cstring>

namespace host::gpu {

void GpuDevice::uploadTextureCorner(DeviceId texture, int levelWidth, int levelHeight, int width,
                                    int height, std::span<const uint8_t> rgba) {
  // The vector starts zeroed, so pixels outside the block stay transparent. A 3 × 2 block in a 4 ×
  // 4 level copies 12 bytes each to offsets 0 and 16.
  std::vector<uint8_t> level(size_t(levelWidth) * size_t(levelHeight) * 4);
  const size_t row = size_t(std::min(width, levelWidth)) * 4;
  for (int y = 0; y < std::min(height, levelHeight); ++y)
    std::memcpy(&level[size_t(y) * size_t(levelWidth) * 4], &rgba[size_t(y) * size_t(width) * 4],
                row);
  uploadTexture(texture, 0, levelWidth, levelHeight, level);
}

void GpuDevice::uploadTextureRows(DeviceId texture, int level, int levelWidth, int levelHeight,
                                  int width, int height, const RowFiller& fill) {
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  fill(0, height, rgba.data());
  if (width == levelWidth && height == levelHeight)
    uploadTexture(texture, level, width, height, rgba);
  else
    uploadTextureCorner(texture, levelWidth, levelHeight, width, height, rgba);
}

}  // namespace host::gpu
