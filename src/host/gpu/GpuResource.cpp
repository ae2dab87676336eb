#include "host/gpu/GpuResource.h"

#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuErrors.h"

namespace host::gpu {

GpuResource::GpuResource(GpuContext* context, DeviceId id) : context_(context), id_(id) {}

bool GpuResource::usable() const {
  const GpuContext* c = context_.get();
  return !disposed_ && c && c->usable();
}

GpuDevice& GpuResource::device() const {
  if (!usable()) throw gpu_errors::disposed();
  return context_.get()->device();
}

void GpuResource::dispose() {
  if (disposed_) return;
  // A lost or disposed context released everything with its device already.
  if (usable()) context_.get()->device().disposeResource(id_);
  disposed_ = true;
}

}  // namespace host::gpu
