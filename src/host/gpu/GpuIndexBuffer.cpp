/*
 * Checks index uploads, passes them to the device and mirrors them in indices_. Wide indices are
 * narrowed first and then take the 16-bit path, which does the range checks. Each upload also
 * rebuilds prefixMax_, from which maxIndex answers for ranges that start at index 0.
 */
#include "host/gpu/GpuIndexBuffer.h"

#include <algorithm>

#include "host/gpu/GpuErrors.h"

namespace host::gpu {

const ClassInfo& GpuIndexBuffer::staticClassInfo() {
  static const ClassInfo info("host.gpu::GpuIndexBuffer", &Object::staticClassInfo());
  return info;
}

const ClassInfo& GpuIndexBuffer::classInfo() const { return staticClassInfo(); }

GpuIndexBuffer::GpuIndexBuffer(GpuContext* context, DeviceId id, int numIndices)
    : resource_(context, id), indices_(size_t(numIndices), 0), prefixMax_(size_t(numIndices), 0) {}

void GpuIndexBuffer::uploadFromVector(std::span<const uint32_t> data, int startOffset, int count) {
  std::vector<uint16_t> narrow;
  // A negative count is treated as 0 here, so that the 16-bit overload reports it as out of range.
  narrow.reserve(std::min(data.size(), size_t(std::max(count, 0))));
  for (size_t i = 0; i < data.size() && i < size_t(std::max(count, 0)); ++i) {
    if (data[i] > 0xFFFF) throw gpu_errors::outOfRange("Vertex index", data[i], "0..65535");
    narrow.push_back(uint16_t(data[i]));
  }
  if (data.size() < size_t(std::max(count, 0)))
    throw gpu_errors::tooLittleData(count, double(data.size()));
  uploadFromVector(std::span<const uint16_t>(narrow), startOffset, count);
}

void GpuIndexBuffer::uploadFromVector(std::span<const uint16_t> data, int startOffset, int count) {
  GpuDevice& device = resource_.device();
  const int size = numIndices();
  if (startOffset < 0 || startOffset > size)
    throw gpu_errors::outOfRange("Start offset", startOffset, "0.." + std::to_string(size));
  // Subtracting from size cannot overflow, as startOffset + count could; startOffset is already
  // known to lie in 0..size.
  if (count < 0 || count > size - startOffset)
    throw gpu_errors::outOfRange("Index count", count, "0.." + std::to_string(size - startOffset));
  if (data.size() < size_t(count)) throw gpu_errors::tooLittleData(count, double(data.size()));
  device.uploadIndexBuffer(resource_.id(), startOffset, data.first(size_t(count)));
  // The mirror changes only after the device call returns, so an exception from that call leaves
  // it as it was.
  std::copy_n(data.begin(), count, indices_.begin() + startOffset);
  // Running maxima from the first index on: draws from index 0 are checked in constant time.
  prefixMax_.resize(indices_.size());
  // Indices 0 1 2 2 1 5 give the maxima 0 1 2 2 2 5, so maxIndex(0, 5) reads entry 4 and returns
  // 2.
  uint16_t running = 0;
  for (size_t i = 0; i < indices_.size(); ++i)
    prefixMax_[i] = running = std::max(running, indices_[i]);
}

int GpuIndexBuffer::maxIndex(int first, int count) const {
  // An empty range gives -1, which is below every real index.
  if (count <= 0) return -1;
  if (first == 0) return prefixMax_[size_t(count) - 1];
  return *std::max_element(indices_.begin() + first, indices_.begin() + first + count);
}

void GpuIndexBuffer::dispose() { resource_.dispose(); }

}  // namespace host::gpu
