// A vertex buffer of a GpuContext: numVertices vertices of data32PerVertex 32-bit
// values each. Numbers are uploaded as 32-bit floats.
#pragma once

#include <span>

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"
#include "host/gpu/GpuResource.h"

namespace host::gpu {

class GpuVertexBuffer : public Object {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // Writes numVertices vertices from data (at least numVertices × data32PerVertex
  // numbers) starting at vertex startVertex.
  void uploadFromVector(std::span<const double> data, int startVertex, int numVertices);
  // The same from 32-bit floats, which reach the device without a copy.
  void uploadFromVector(std::span<const float> data, int startVertex, int numVertices);
  void dispose();

  // internal:
  GpuVertexBuffer(GpuContext* context, DeviceId id, int numVertices, int data32PerVertex);
  GpuResource& resource() { return resource_; }
  int numVertices() const { return numVertices_; }
  int data32PerVertex() const { return data32PerVertex_; }

 private:
  // The number of values to upload, after checking the range and the data's length.
  size_t checkUpload(size_t available, int startVertex, int numVertices) const;

  GpuResource resource_;
  int numVertices_, data32PerVertex_;
};

}  // namespace host::gpu
