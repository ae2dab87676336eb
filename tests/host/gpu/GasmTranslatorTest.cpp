/*
 * Feeds hand-built vertex and fragment bytecode to translateGasm and checks two sides of it: which
 * pairs it refuses and with what message, and what it reports about the pairs it accepts. The
 * refusals are a table of small builders run by one loop; a row spoils one program and pairs it
 * with a good partner, so that the message can be traced to one cause. The accepting tests look at
 * the returned texture units, attribute mask and constant counts, not at the generated shader
 * text.
 */
#include "host/gpu/GasmTranslator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GasmBytes.h"

namespace {

using namespace gasmbytes;
using host::gpu::GasmError;
using host::gpu::translateGasm;
using Bytes = std::vector<uint8_t>;

// One row of the refusal table. Both programs are built by calls made inside the test, not during
// static initialisation, and message need only be a part of the error text, so a row may leave out
// the leading "vertex program" or "instruction 0".
struct Refused {
  const char* name;
  std::function<Bytes()> vertex;
  std::function<Bytes()> fragment;
  const char* message;
};

Bytes vertexOk() { return passThroughVertex(); }
Bytes fragmentOk() { return constantColourFragment(); }

// Byte offsets inside the first token of a program.
constexpr size_t kToken = 7, kSourceA = kToken + 8;

const Refused kRefused[] = {
    {"short",
     [] {
       return Bytes{0xA0, 1, 0};
     },
     fragmentOk, "vertex program: is shorter than its 7-byte header"},
    {"no header",
     [] {
       // A good program with its first byte spoiled keeps its full length, so the length check
       // passes and the header check is the one to refuse it.
       auto b = vertexOk();
       b[0] = 0xA1;
       return b;
     },
     fragmentOk, "has no GASM header"},
    {"version 2",
     [] {
       return Program(false, 2).op(0, VO, 0, 15, {VA, 0}).bytes;
     },
     fragmentOk, "has GASM version 2; only version 1 is supported"},
    {"fragment as vertex", fragmentOk, fragmentOk,
     "vertex program: is not a vertex program (shader type 1)"},
    {"trailing byte",
     [] {
       // One byte more than a whole number of instructions: the header and the first instruction
       // remain valid.
       auto b = vertexOk();
       b.push_back(0);
       return b;
     },
     fragmentOk, "does not end on an instruction boundary"},
    {"unknown opcode", vertexOk,
     [] {
       return Program(true).op(0x22, FO, 0, 15, {FC, 0}).bytes;
     },
     "fragment program, instruction 0: unknown opcode 0x22"},
    {"version 2 opcode", vertexOk,
     [] {
       return Program(true).op(0x1A, FO, 0, 15, {FC, 0}).bytes;
     },
     "opcode ddx needs GASM version 2"},
    {"tex in vertex",
     [] {
       return Program(false).tex(VT, 0, {VA, 0}, 0).bytes;
     },
     fragmentOk, "opcode tex is only allowed in fragment programs"},
    {"temporary 8",
     [] {
       return Program(false).op(0, VT, 8, 15, {VA, 0}).bytes;
     },
     fragmentOk, "temporary register 8 is out of range (0..7)"},
    {"constant 28", vertexOk,
     [] {
       return Program(true).op(0, FO, 0, 15, {FC, 28}).bytes;
     },
     "constant register 28 is out of range (0..27)"},
    {"matrix past the constants",
     [] {
       // The matrix opcode reads four consecutive constants from its second operand: vc125 to
       // vc128, of which the last is one past the limit. The index in the bytecode, 125, is itself
       // in range, so checking only the encoded index would let this through.
       return Program(false).op2(0x18, VO, 0, 15, {VA, 0}, {VC, 125}).bytes;
     },
     fragmentOk, "constant register 128 is out of range (0..127)"},
    {"attribute in fragment", vertexOk,
     [] {
       return Program(true).op(0, FO, 0, 15, {VA, 0}).bytes;
     },
     "attribute registers cannot be read in a fragment program"},
    {"write to constant", vertexOk,
     [] {
       return Program(true).op(0, FC, 0, 15, {FC, 0}).bytes;
     },
     "constant registers cannot be written in a fragment program"},
    {"depth in vertex",
     [] {
       return Program(false).op(0, FD, 0, 15, {VA, 0}).bytes;
     },
     fragmentOk, "depth output registers cannot be written in a vertex program"},
    {"unknown register type", vertexOk,
     [] {
       return Program(true).op(0, FO, 0, 15, {7, 0}).bytes;
     },
     "unknown register type 7"},
    {"indirect in fragment", vertexOk,
     [] {
       auto b = Program(true).op(0, FO, 0, 15, {FC, 0}).bytes;
       // A source operand takes 8 bytes and this is its last one, byte 22 of the program. Its top
       // bit turns the plain fc0 operand into an indirect one, which Program has no way to write.
       b[kSourceA + 7] = 0x80;
       return b;
     },
     "only vertex constants can be addressed indirectly"},
    {"bad write mask", vertexOk,
     [] {
       return Program(true).op(0, FO, 0, 0x1F, {FC, 0}).bytes;
     },
     "malformed write mask 0x1f"},
    {"sampler 8", vertexOk,
     [] {
       return Program(true).tex(FO, 0, {V, 0}, 8).bytes;
     },
     "sampler 8 is out of range (0..7)"},
    {"not a sampler", vertexOk,
     [] {
       // This word and the next three differ from tex's default 0x10000005 in one hex digit each,
       // so a row reaches just the check it is named after.
       return Program(true).tex(FO, 0, {V, 0}, 0, 0x10000004).bytes;
     },
     "the third operand of tex is not a sampler"},
    {"cube sampler", vertexOk,
     [] {
       return Program(true).tex(FO, 0, {V, 0}, 0, 0x10001005).bytes;
     },
     "only 2d samplers are supported"},
    {"video sampler", vertexOk,
     [] {
       return Program(true).tex(FO, 0, {V, 0}, 0, 0x10000305).bytes;
     },
     "video samplers are not supported"},
    {"filter 6", vertexOk,
     [] {
       return Program(true).tex(FO, 0, {V, 0}, 0, 0x60000005).bytes;
     },
     "malformed sampler word 0x60000005"},
};

TEST(GasmTranslatorTest, RefusesMalformedAndUnsupportedPrograms) {
  for (const Refused& c : kRefused) {
    SCOPED_TRACE(c.name);
    // Built outside the try block, so that only what translateGasm throws can count as a refusal.
    const Bytes vertex = c.vertex(), fragment = c.fragment();
    try {
      translateGasm(vertex, fragment);
      ADD_FAILURE() << "accepted";
    } catch (const GasmError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(GasmTranslatorTest, EachSamplerSettingGetsOneTextureUnit) {
  // The words differ in two fields: the top digit gives filter 1 or 0, and bit 20 gives wrap 0 or
  // 1.
  const uint32_t linear = 0x10000005, nearestRepeat = 0x00100005;
  Program fragment(true);
  fragment.tex(FT, 0, {V, 0}, 0, linear)
      .tex(FT, 1, {V, 0}, 0, nearestRepeat)
      .tex(FT, 2, {V, 0}, 0, linear)
      .tex(FT, 3, {V, 0}, 3, linear)
      .op(0, FO, 0, 15, {FT, 0});
  const host::gpu::GlslProgram glsl = translateGasm(vertexOk(), fragment.bytes);
  // Four tex instructions give three units. The third repeats sampler 0 with the linear word and
  // shares unit 0; the same sampler with another word, or another sampler with the same word, gets
  // its own. Units are numbered in order of first use.
  ASSERT_EQ(glsl.units.size(), 3u);
  EXPECT_EQ(glsl.units[0].sampler, 0);
  EXPECT_EQ(glsl.units[0].state.filter, 1);
  EXPECT_EQ(glsl.units[1].sampler, 0);
  EXPECT_EQ(glsl.units[1].state.wrap, 1);
  EXPECT_EQ(glsl.units[2].sampler, 3);
}

TEST(GasmTranslatorTest, ReportsWhatTheProgramReads) {
  Program vertex(false);
  vertex.op2(0x18, VO, 0, 15, {VA, 0}, {VC, 1}).op(0, V, 0, 15, {VA, 2});
  const host::gpu::GlslProgram glsl = translateGasm(vertex.bytes, fragmentOk());
  // Bits 0 and 2 stand for va0 and va2, the two attributes read.
  EXPECT_EQ(glsl.attributeMask, 0b101);
  // The count runs from register 0 to the highest one read, so the unused vc0 is included: 4 + 1 =
  // 5.
  EXPECT_EQ(glsl.vertexConstants, 5);  // vc1..vc4
  EXPECT_EQ(glsl.fragmentConstants, 1);
}

}  // namespace
