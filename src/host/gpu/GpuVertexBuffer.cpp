/*
 * Uploads vertex ranges as 32-bit floats. Both overloads first get the device, which throws if the
 * buffer is unusable, and then let checkUpload validate the range and the data. Unlike the index
 * buffer, this class keeps only its dimensions, not the values.
 */
#include "host/gpu/GpuVertexBuffer.h"

#include <vector>

#include "host/gpu/GpuErrors.h"

namespace host::gpu {

const ClassInfo& GpuVertexBuffer::staticClassInfo() {
  static const ClassInfo info("host.gpu::GpuVertexBuffer", &Object::staticClassInfo());
  return info;
}

const ClassInfo& GpuVertexBuffer::classInfo() const { return staticClassInfo(); }

GpuVertexBuffer::GpuVertexBuffer(GpuContext* context, DeviceId id, int numVertices,
                                 int data32PerVertex)
    : resource_(context, id), numVertices_(numVertices), data32PerVertex_(data32PerVertex) {}

// Checks run in order: the start, then the count that still fits behind it, then the data length.
// In a buffer of 10 vertices with 5 values each, start 8 allows at most 2 vertices, which need 10
// values. A start equal to the size passes, but only with a count of 0.
size_t GpuVertexBuffer::checkUpload(size_t available, int startVertex, int numVertices) const {
  if (startVertex < 0 || startVertex > numVertices_)
    throw gpu_errors::outOfRange("Start vertex", startVertex, "0.." + std::to_string(numVertices_));
  if (numVertices < 0 || numVertices > numVertices_ - startVertex)
    throw gpu_errors::outOfRange("Vertex count", numVertices,
                                 "0.." + std::to_string(numVertices_ - startVertex));
  const size_t count = size_t(numVertices) * size_t(data32PerVertex_);
  if (available < count) throw gpu_errors::tooLittleData(double(count), double(available));
  return count;
}

void GpuVertexBuffer::uploadFromVector(std::span<const double> data, int startVertex,
                                       int numVertices) {
  GpuDevice& device = resource_.device();
  const size_t count = checkUpload(data.size(), startVertex, numVertices);
  // Only the needed values are converted to float; surplus input is ignored.
  std::vector<float> values(data.begin(), data.begin() + long(count));
  device.uploadVertexBuffer(resource_.id(), startVertex * data32PerVertex_, values);
}

void GpuVertexBuffer::uploadFromVector(std::span<const float> data, int startVertex,
                                       int numVertices) {
  GpuDevice& device = resource_.device();
  const size_t count = checkUpload(data.size(), startVertex, numVertices);
  // The device takes its offset in floats, not vertices: start vertex 8 with 5 values each becomes
  // 40.
  device.uploadVertexBuffer(resource_.id(), startVertex * data32PerVertex_, data.first(count));
}

void GpuVertexBuffer::dispose() { resource_.dispose(); }

}  // namespace host::gpu
