// What every program, buffer and texture holds of its context: the context (weakly:
// resources never keep a context alive), the device's name for the resource and
// whether it was disposed. A resource is usable while its context lives and is
// neither disposed nor lost; otherwise every operation throws the "disposed" error,
// except dispose(), which never fails.
#pragma once

#include "host/core/Object.h"
#include "host/gpu/GpuDevice.h"

namespace host::gpu {

class GpuContext;

class GpuResource {
 public:
  GpuResource(GpuContext* context, DeviceId id);
  GpuResource(const GpuResource&) = delete;
  GpuResource& operator=(const GpuResource&) = delete;

  // The device, or the "disposed" error when the resource cannot be used.
  GpuDevice& device() const;
  GpuContext* context() const { return context_.get(); }
  DeviceId id() const { return id_; }
  bool usable() const;
  bool disposed() const { return disposed_; }
  // Releases the device's resource when the device still lives; idempotent.
  void dispose();

 private:
  Weak<GpuContext> context_;
  DeviceId id_;
  bool disposed_ = false;
};

}  // namespace host::gpu
