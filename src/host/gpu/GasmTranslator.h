// Turns a pair of GASM bytecode programs (version 1) into GLSL ES 3.00 shaders.
//
// The bytecode layout is the one the engine's assembler writes: a 7-byte header
// (0xA0, version u32, 0xA1, shader type) and one 24-byte token per instruction.
// The meaning of every opcode is fixed in one table in GasmTranslator.cpp.
//
// Conventions of the generated code (shared with GlDevice):
// - vertex constants are `uniform vec4 vc[128]`, fragment constants `uniform vec4 fc[28]`;
// - attribute register vaN is the vertex attribute at location N;
// - every render target stores its rows top-down: the vertex shader negates y (so the
//   engine's (-1, 1) lands in row 0) and maps the depth range [0, w] onto GL's [-w, w];
// - each distinct (sampler register, filter, mip, wrap) combination gets a texture unit
//   of its own, so one texture can be sampled with different settings in one program.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace host::gpu {

// A program the translator refuses; the text says why.
class GasmError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Sampler settings from a tex instruction's sampler word.
struct GasmSamplerState {
  uint8_t filter = 0;  // 0 nearest, 1 linear, 2..5 anisotropic 2x..16x
  uint8_t mip = 0;     // 0 none, 1 nearest, 2 linear
  uint8_t wrap = 0;    // 0 clamp, 1 repeat, 2 clamp u / repeat v, 3 repeat u / clamp v
  bool operator==(const GasmSamplerState&) const = default;
};

// One texture unit of a translated program: which sampler register it reads and how.
struct GasmTextureUnit {
  int sampler = 0;
  GasmSamplerState state;
};

struct GlslProgram {
  std::string vertexSource;
  std::string fragmentSource;
  int vertexConstants = 0;             // registers of vc[] the program can read (0..128)
  int fragmentConstants = 0;           // registers of fc[] the program can read (0..28)
  uint8_t attributeMask = 0;           // bit N: the program reads vaN
  std::vector<GasmTextureUnit> units;  // unit i is bound to uniform "s<i>"
};

inline constexpr int kGasmVertexConstants = 128;
inline constexpr int kGasmFragmentConstants = 28;
inline constexpr int kGasmAttributes = 8;
inline constexpr int kGasmSamplers = 8;

// Translates and validates; throws GasmError on anything it cannot run faithfully.
GlslProgram translateGasm(std::span<const uint8_t> vertexProgram,
                          std::span<const uint8_t> fragmentProgram);

}  // namespace host::gpu
