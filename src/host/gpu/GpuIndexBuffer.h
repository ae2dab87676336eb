// An index buffer of a GpuContext: 16-bit vertex indices, three per triangle. A copy
// of the indices stays on the CPU so that a draw can be checked against the sizes of
// the vertex buffers before the GPU reads anything.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"
#include "host/gpu/GpuResource.h"

namespace host::gpu {

class GpuIndexBuffer : public Object {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // Writes count indices from data, starting at index startOffset. Indices above
  // 65535 throw RangeError.
  void uploadFromVector(std::span<const uint32_t> data, int startOffset, int count);
  void uploadFromVector(std::span<const uint16_t> data, int startOffset, int count);
  void dispose();

  // internal:
  GpuIndexBuffer(GpuContext* context, DeviceId id, int numIndices);
  GpuResource& resource() { return resource_; }
  int numIndices() const { return int(indices_.size()); }
  // The largest index in [first, first + count).
  int maxIndex(int first, int count) const;

 private:
  GpuResource resource_;
  std::vector<uint16_t> indices_;
  std::vector<uint16_t> prefixMax_;  // prefixMax_[i]: the largest of indices 0 to i
};

}  // namespace host::gpu
