// Fuzz target: GASM shader source for the assembler. The first byte picks the kind of program
// (bit 0: fragment) and the version (bit 1: 2); the rest is the source. The assembler answers
// with bytecode or an error text, never both; a program it assembles is one the translator
// takes or refuses with its own error.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "Expect.h"
#include "com/hostkit/utils/GASMMiniAssembler.h"
#include "host/gpu/GasmTranslator.h"

namespace {
using com::hostkit::utils::GASMMiniAssembler;

// A vertex program that writes its position, to pair with a fragment program under test.
const char* const kVertex = "m44 op, va0, vc0\nmov v0, va1\n";
// A fragment program that writes a constant, to pair with a vertex program under test.
const char* const kFragment = "mov oc, fc0\n";

std::span<const uint8_t> codeOf(const host::Ref<host::utils::ByteArray>& code) {
  return {code->data(), code->length()};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool fragment = data[0] & 1;
  const uint32_t version = data[0] & 2 ? 2 : 1;
  const std::string source(reinterpret_cast<const char*>(data + 1), size - 1);
  auto assembler = host::make<GASMMiniAssembler>();
  const std::string mode(fragment ? GASMMiniAssembler::FRAGMENT : GASMMiniAssembler::VERTEX);
  auto code = assembler->assemble(mode, source, version);
  expect(assembler->error().empty() == (code->length() > 0),
         "bytecode and an error text exclude each other");
  if (code->length() == 0 || version != 1) return 0;
  auto other = host::make<GASMMiniAssembler>()->assemble(
      fragment ? std::string(GASMMiniAssembler::VERTEX) : std::string(GASMMiniAssembler::FRAGMENT),
      fragment ? kVertex : kFragment);
  try {
    if (fragment) {
      host::gpu::translateGasm(codeOf(other), codeOf(code));
    } else {
      host::gpu::translateGasm(codeOf(code), codeOf(other));
    }
  } catch (const host::gpu::GasmError&) {
  }
  return 0;
}
