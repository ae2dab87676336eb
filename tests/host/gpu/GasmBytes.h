// Hand-made GASM bytecode for the host's tests (the assembler belongs to the engine).
#pragma once

#include <cstdint>
#include <vector>

namespace gasmbytes {

enum : int { VA = 0, VC = 1, VT = 2, VO = 3, V = 4, FC = 1, FT = 2, FO = 3, FS = 5, FD = 6 };

struct Src {
  int type = 0, index = 0;
  uint8_t swizzle = 0xE4;
};

class Program {
 public:
  explicit Program(bool fragment, uint32_t version = 1) {
    bytes = {0xA0,
             uint8_t(version),
             uint8_t(version >> 8),
             uint8_t(version >> 16),
             uint8_t(version >> 24),
             0xA1,
             uint8_t(fragment ? 1 : 0)};
  }
  // One instruction; `b` is written only when `hasB`.
  Program& op(uint32_t code, int dstType, int dstIndex, uint8_t mask, Src a, Src b = {},
              bool hasB = false) {
    put32(code);
    put16(uint16_t(dstIndex));
    bytes.push_back(mask);
    bytes.push_back(uint8_t(dstType));
    source(a);
    if (hasB) {
      source(b);
    } else {
      for (int i = 0; i < 8; ++i) bytes.push_back(0);
    }
    return *this;
  }
  Program& op2(uint32_t code, int dstType, int dstIndex, uint8_t mask, Src a, Src b) {
    return op(code, dstType, dstIndex, mask, a, b, true);
  }
  // tex dst, a, fs<sampler> with the given sampler word.
  Program& tex(int dstType, int dstIndex, Src a, int sampler, uint32_t word = 0x10000005,
               int8_t bias = 0) {
    put32(0x28);
    put16(uint16_t(dstIndex));
    bytes.push_back(0x0F);
    bytes.push_back(uint8_t(dstType));
    source(a);
    put16(uint16_t(sampler));
    bytes.push_back(uint8_t(bias));
    bytes.push_back(0);
    put32(word);
    return *this;
  }
  std::vector<uint8_t> bytes;

 private:
  void put16(uint16_t v) {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(v >> 8));
  }
  void put32(uint32_t v) {
    for (int s = 0; s < 32; s += 8) bytes.push_back(uint8_t(v >> s));
  }
  void source(Src s) {
    put16(uint16_t(s.index));
    bytes.push_back(0);
    bytes.push_back(s.swizzle);
    bytes.push_back(uint8_t(s.type));
    bytes.push_back(0);
    put16(0);
  }
};

// "mov op, va0": the position attribute is already in clip space.
inline std::vector<uint8_t> passThroughVertex() {
  return Program(false).op(0x00, VO, 0, 0x0F, {VA, 0}).bytes;
}
// "mov oc, fc0": one colour from a constant.
inline std::vector<uint8_t> constantColourFragment() {
  return Program(true).op(0x00, FO, 0, 0x0F, {FC, 0}).bytes;
}

}  // namespace gasmbytes
