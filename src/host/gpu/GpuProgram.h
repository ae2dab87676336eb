// A shader program of a GpuContext: a vertex and a fragment program in GASM
// bytecode, translated to GLSL when uploaded. Made by GpuContext::createProgram.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"
#include "host/gpu/GasmTranslator.h"
#include "host/gpu/GpuResource.h"

namespace host::utils {
class ByteArray;
}

namespace host::gpu {

class GpuProgram : public Object {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // Translates and links both programs; a program the translator refuses throws Error
  // with the reason, and the program keeps its previous code.
  void upload(const utils::ByteArray& vertexProgram, const utils::ByteArray& fragmentProgram);
  void dispose();

  // internal:
  void upload(std::span<const uint8_t> vertexProgram, std::span<const uint8_t> fragmentProgram);
  GpuProgram(GpuContext* context, DeviceId id);
  GpuResource& resource() { return resource_; }
  // Null until the first successful upload.
  const GlslProgram* translated() const { return translated_.get(); }

 private:
  GpuResource resource_;
  std::unique_ptr<GlslProgram> translated_;
};

}  // namespace host::gpu
