/*
 * Translates GASM bytecode to GLSL, hands it to the device and keeps the translation for later
 * queries.
 */
#include "host/gpu/GpuProgram.h"

#include "host/gpu/GpuErrors.h"
#include "host/utils/ByteArray.h"

namespace host::gpu {

const ClassInfo& GpuProgram::staticClassInfo() {
  static const ClassInfo info("host.gpu::GpuProgram", &Object::staticClassInfo());
  return info;
}

const ClassInfo& GpuProgram::classInfo() const { return staticClassInfo(); }

GpuProgram::GpuProgram(GpuContext* context, DeviceId id) : resource_(context, id) {}

void GpuProgram::upload(std::span<const uint8_t> vertexProgram,
                        std::span<const uint8_t> fragmentProgram) {
  // Asking for the device first makes a disposed program throw before anything is translated.
  GpuDevice& device = resource_.device();
  try {
    auto glsl = std::make_unique<GlslProgram>(translateGasm(vertexProgram, fragmentProgram));
    device.uploadProgram(resource_.id(), *glsl);
    // The new translation is stored last, so an exception from translateGasm or uploadProgram
    // leaves the previous one in place.
    translated_ = std::move(glsl);
  } catch (const GasmError& e) {
    throw gpu_errors::programRefused(e.what());
  }
}

void GpuProgram::upload(const utils::ByteArray& vertexProgram,
                        const utils::ByteArray& fragmentProgram) {
  upload(vertexProgram.bytes(), fragmentProgram.bytes());
}

void GpuProgram::dispose() {
  resource_.dispose();
  // After this translated() is null again, as before the first upload.
  translated_.reset();
}

}  // namespace host::gpu
