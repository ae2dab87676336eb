/*
 * Checks the assembler's output byte by byte, along with its error texts and its trace lines.
 * Source text goes through the fixture's assembler, the resulting byte array is copied into a
 * vector, and tests pick tokens and operand fields out of it by offset. Tests of valid source use
 * the fixture's wrapper, which expects an empty error; tests of refused source call the assembler
 * directly and expect an empty result. One assembler serves a whole test, so the error has to be
 * read before the next call replaces it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "com/hostkit/utils/GASMMiniAssembler.h"
#include "host/core/RegExp.h"
#include "host/core/Trace.h"

namespace com::hostkit::utils {
namespace {

using Bytes = std::vector<uint8_t>;

// Seven bytes precede the first token: 0xA0, the version as four bytes with the lowest first,
// 0xA1, then 0 for a vertex or 1 for a fragment program.
const Bytes kVertexHeader = {0xA0, 1, 0, 0, 0, 0xA1, 0};
const Bytes kFragmentHeader = {0xA0, 1, 0, 0, 0, 0xA1, 1};

// Copies the bytes, so a later assemble() on the same assembler cannot change a result that a test
// still holds.
Bytes bytesOf(const host::Ref<host::utils::ByteArray>& a) {
  return Bytes(a->bytes().begin(), a->bytes().end());
}

// The bytes of token `n` (24 bytes) after the 7-byte header.
Bytes token(const Bytes& code, size_t n) {
  // Token n ends at 7 + 24 * (n + 1): token 1 covers bytes 31 to 54 and needs at least 55 bytes of
  // code. Shorter code gives an empty vector.
  if (code.size() < 7 + 24 * (n + 1)) return {};
  return Bytes(code.begin() + long(7 + 24 * n), code.begin() + long(7 + 24 * (n + 1)));
}

// The caller must keep from + count within b. Within a token, offset 8 with count 8 is source A
// and offset 16 is source B or the sampler.
Bytes slice(const Bytes& b, size_t from, size_t count) {
  return Bytes(b.begin() + long(from), b.begin() + long(from + count));
}

class GasmAssemblerTest : public testing::Test {
 protected:
  // For source that must assemble. The checks do not stop the test, so the code is returned even
  // after a failure; they also hold the returned array and gasmcode() to the same bytes.
  Bytes assemble(const std::string& mode, const std::string& source, uint32_t version = 1,
                 bool ignorelimits = false) {
    const Bytes code = bytesOf(assembler->assemble(mode, source, version, ignorelimits));
    EXPECT_EQ(assembler->error(), "") << source;
    EXPECT_EQ(code, bytesOf(assembler->gasmcode()));
    return code;
  }
  // The test framework builds a new fixture for each test, so no error or code carries over from
  // one test to another.
  host::Ref<GASMMiniAssembler> assembler = host::make<GASMMiniAssembler>();
};

TEST_F(GasmAssemblerTest, TheEngineVertexLineGivesTheDocumentedBytes) {
  Bytes expected = kVertexHeader;
  // Four bytes of opcode, then the destination as a two-byte index, the write mask 0x0F and the
  // type 3. Each source follows in eight bytes: index, offset, swizzle 0xE4 (xyzw unchanged), then
  // the type, 0 for va and 1 for vc.
  const Bytes tokenBytes = {0x18, 0, 0, 0, 0, 0, 0x0F, 3,    0, 0, 0, 0xE4,
                            0,    0, 0, 0, 0, 0, 0,    0xE4, 1, 0, 0, 0};
  expected.insert(expected.end(), tokenBytes.begin(), tokenBytes.end());
  EXPECT_EQ(assemble("vertex", "m44 op, va0, vc0"), expected);
}

// The sampler fills the last eight bytes of the token. In the long option list, clamp_u_repeat_v
// and rgba come after repeat and dxt5 and so win over them. The bias is a signed byte at token
// offset 18, which is why -4 reads as 0xFC.
TEST_F(GasmAssemblerTest, SamplerWordsAndBias) {
  const Bytes filterOnly = {0, 0, 0, 0, 5, 0, 0, 0x10};
  EXPECT_EQ(
      slice(token(assemble("fragment", "tex oc, v0, fs0 <2d, clamp, linear, mipnone>"), 0), 16, 8),
      filterOnly);
  // Every field at once; the special bits accumulate, the others replace.
  EXPECT_EQ(slice(token(assemble("fragment",
                                 "tex ft1, v0, fs3 <3d,repeat,dxt5,miplinear,anisotropic16x,"
                                 "centroid,ignoresampler,clamp_u_repeat_v,rgba>"),
                        0),
                  16, 8),
            (Bytes{3, 0, 0, 0, 0x05, 0x20, 0x25, 0x52}));
  // An option that reads as a number is the bias, times 8: -0.5 -> -4.
  EXPECT_EQ(token(assemble("fragment", "tex oc, v0, fs0 <linear, -0.5>"), 0)[18], 0xFC);
  // The word bias carries no number, so the bias byte stays 0.
  EXPECT_EQ(token(assemble("fragment", "tex oc, v0, fs0 <2d, bias>"), 0)[18], 0);
  // Options belong to their own line.
  const Bytes code = assemble("fragment", "tex ft0, v0, fs0 <linear, mipnearest>\ntex oc, v0, fs1");
  // The second line has no options, so its last three bytes are 0; linear or mipnearest leaking
  // from the first line would show there.
  EXPECT_EQ(slice(token(code, 1), 16, 8), (Bytes{1, 0, 0, 0, 5, 0, 0, 0}));
}

TEST_F(GasmAssemblerTest, SwizzlesAndWriteMasks) {
  // A swizzle packs two bits per component, the first one lowest, and repeats its last letter: .xy
  // reads x, y, y, y, or 0, 1, 1, 1, which gives 0x54. A write mask has one bit per component, so
  // order does not matter: .wz is 8 + 4 = 0x0C. Uppercase letters count as no swizzle, and a fifth
  // letter is ignored.
  const struct {
    const char* source;
    size_t offset;  // in the token: 6 destination mask, 11 source A swizzle, 19 source B swizzle
    uint8_t value;
  } cases[] = {
      {"mov ft0, fc0.x", 11, 0x00},  {"mov ft0, fc0.xy", 11, 0x54},
      {"mov ft0, fc0.w", 11, 0xFF},  {"mov ft0, fc0", 11, 0xE4},
      {"mov ft0.xy, fc0", 6, 0x03},  {"mov ft0, fc0", 6, 0x0F},
      {"mov ft0.wz, fc0", 6, 0x0C},  {"add ft0, fc0, fc1.zwxx", 19, 0x0E},
      {"mov ft0, fc0.XY", 11, 0xE4}, {"mov ft0, fc0.xyzwx", 11, 0xE4},
  };
  for (const auto& c : cases) {
    // Names the row in any failure, including those raised inside assemble().
    SCOPED_TRACE(c.source);
    EXPECT_EQ(token(assemble("fragment", c.source), 0)[c.offset], c.value);
  }
}

TEST_F(GasmAssemblerTest, OperandsWithoutDestinationAndVersionTwoOpcodes) {
  // kil has no destination, so bytes 4 to 7 stay 0 and its operand goes into source A: index 2,
  // swizzle 0 for .x, type 2 for ft.
  const Bytes kil = token(assemble("fragment", "kil ft2.x"), 0);
  EXPECT_EQ(kil,
            (Bytes{0x27, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  const Bytes els = assemble("fragment", "els", 2);
  // An opcode without operands still takes a full token: 7 header bytes and 4 opcode bytes, then
  // 20 zeros, make 31.
  Bytes expected = {0xA0, 2, 0, 0, 0, 0xA1, 1, 0x20, 0, 0, 0};
  expected.resize(expected.size() + 20, 0);
  EXPECT_EQ(els, expected);
  // Calls the assembler itself, because the fixture's wrapper would report the expected error as a
  // failure.
  EXPECT_TRUE(assembler->assemble("fragment", "els", 1)->length() == 0);
  EXPECT_EQ(assembler->error(), "error: opcode requires version 2.\n  at line 0 els");
}

TEST_F(GasmAssemblerTest, IndirectVertexConstants) {
  // In an indirect operand the leading index is that of the register inside the brackets, not of
  // vc. The select is the component number, y = 1, with the top bit set, stored low byte first.
  const Bytes t = token(assemble("vertex", "mov vt0, vc[va1.y+3]"), 0);
  // register number 1 (va1), offset 3, swizzle xyzw, type vc, index type va, select 0x8001
  EXPECT_EQ(slice(t, 8, 8), (Bytes{1, 0, 3, 0xE4, 1, 0, 0x01, 0x80}));
  // Here the indirect operand is source B. With no offset written that byte is 0, the index type
  // is 2 for vt, and w gives the select 0x8003. The .xy after the bracket is the swizzle, 0x54.
  const Bytes w = token(assemble("vertex", "m44 op, va0, vc[vt2.w].xy"), 0);
  EXPECT_EQ(slice(w, 16, 8), (Bytes{2, 0, 0, 0x54, 1, 2, 0x03, 0x80}));
}

TEST_F(GasmAssemblerTest, RegisterLimitsFollowVersionAndIgnoreLimits) {
  // The limit is a count, so ft7 is the last register allowed here, and ft8 needs version 2 or
  // ignorelimits.
  EXPECT_EQ(assembler->assemble("fragment", "mov ft0, ft8")->length(), 0u);
  EXPECT_EQ(assembler->error(),
            "error: register operand 1 (8) index exceeds limit of 8.\n  at line 0 mov ft0, ft8");
  EXPECT_EQ(token(assemble("fragment", "mov ft0, ft8", 2), 0)[8], 8);
  // Indices take two bytes, low byte first, so 1024 leaves 0 in byte 8 and 4 in byte 9. It is also
  // the highest index ignorelimits accepts.
  EXPECT_EQ(token(assemble("fragment", "mov ft0, ft1024", 1, true), 0)[9], 4);  // 1024 = 0x400
  EXPECT_EQ(assembler->assemble("fragment", "mov ft0, ft1025", 1, true)->length(), 0u);
  EXPECT_EQ(
      assembler->error(),
      "error: register operand 1 (1025) index exceeds limit of 1025.\n  at line 0 mov ft0, ft1025");

  // The depth output has no limit in version 1 and only index 0 otherwise.
  EXPECT_EQ(token(assemble("fragment", "mov fd5, ft0"), 0)[4], 5);
  EXPECT_EQ(assembler->assemble("fragment", "mov od1, ft0", 2)->length(), 0u);
  EXPECT_EQ(assembler->error(),
            "error: register operand 0 (d1) index exceeds limit of 1.\n  at line 0 mov od1, ft0");
}

TEST_F(GasmAssemblerTest, AliasesResolveToTheirRegisters) {
  // Offset 7 is the type of the destination and offset 12 that of source A. oc and op share type
  // 3, and v and fi share type 4.
  const struct {
    const char* mode;
    const char* source;
    size_t offset;
    uint8_t type;
  } cases[] = {
      {"fragment", "mov od, ft0", 7, 6},  {"fragment", "mov oc, ft0", 7, 3},
      {"vertex", "mov op, va0", 7, 3},    {"vertex", "mov v3, va0", 7, 4},
      {"fragment", "mov oc, fi2", 12, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(token(assemble(c.mode, c.source), 0)[c.offset], c.type);
  }
  // An alias's index is read from the operand less its first character.
  EXPECT_EQ(token(assemble("fragment", "mov oc, fi2"), 0)[8], 2);
}

TEST_F(GasmAssemblerTest, LinesCommentsAndWarnings) {
  host::TraceCapture trace;
  const Bytes code =
      assemble("fragment", "  // nothing here\n\n\t\nmov oc, v0 // the colour\nMOV oc, v0\nxy\n");
  EXPECT_EQ(code.size(), 7u + 24u);
  EXPECT_EQ(trace.lines(), std::vector<std::string>{"warning: bad line 3: MOV oc, v0"});

  // Runs of line breaks count as one line.
  EXPECT_EQ(assembler->assemble("fragment", "mov oc, v0\n\r\n\fmov oc, v9")->length(), 0u);
  EXPECT_EQ(assembler->error(),
            "error: register operand 1 (9) index exceeds limit of 8.\n  at line 1 mov oc, v9");
}

TEST_F(GasmAssemblerTest, EveryReachableErrorMessage) {
  // One instruction over the maximum; the last has line number 2048. Each line is 11 characters
  // long, so cutting 11 off the end leaves exactly 2048.
  const std::string many = [] {
    std::string s;
    for (int i = 0; i < 2049; ++i) s += "mov oc, v0\n";
    return s;
  }();
  // In vc[va1+3] the offset lacks a component before it, so the bracket form does not match; vt0,
  // vc and va1 are then found as three separate operands. VA0 is found as an operand because the
  // pattern ignores case, but the register lookup does not.
  const struct {
    const char* mode;
    std::string source;
    uint32_t version;
    std::string error;
  } cases[] = {
      {"pixel", "mov oc, v0", 1,
       "ERROR: mode needs to be \"fragment\" or \"vertex\" but is \"pixel\".\n  at line 0 mov oc, "
       "v0"},
      {"fragment", "ddx ft0, v0", 1, "error: opcode requires version 2.\n  at line 0 ddx ft0, v0"},
      {"vertex", "mov vt0, va0\ntex vt0, va0, fs0", 1,
       "error: opcode is only allowed in fragment programs.\n  at line 1 tex vt0, va0, fs0"},
      {"fragment", many, 1, "error: too many opcodes. maximum is 2048.\n  at line 2048 mov oc, v0"},
      {"fragment", "mov oc", 1,
       "error: wrong number of operands. found 1 but expected 2.\n  at line 0 mov oc"},
      {"vertex", "mov vt0, vc[va1+3]", 1,
       "error: wrong number of operands. found 3 but expected 2.\n  at line 0 mov vt0, vc[va1+3]"},
      {"fragment", "mov oc, o0", 1,
       "error: could not find register name for operand 1 (o0).\n  at line 0 mov oc, o0"},
      {"vertex", "mov op, VA0", 1,
       "error: could not find register name for operand 1 (VA0).\n  at line 0 mov op, VA0"},
      {"fragment", "mov oc, va0", 1,
       "error: register operand 1 (va0) only allowed in vertex programs.\n  at line 0 mov oc, va0"},
      {"vertex", "mov op, fc0", 1,
       "error: register operand 1 (fc0) only allowed in fragment programs.\n  at line 0 mov op, "
       "fc0"},
      {"vertex", "mov vt0, vc128", 1,
       "error: register operand 1 (128) index exceeds limit of 128.\n  at line 0 mov vt0, vc128"},
      {"vertex", "mov vc[va0.x], va1", 1,
       "error: relative can not be destination\n  at line 0 mov vc[va0.x], va1"},
      {"vertex", "mov vt0, vc[o0.x]", 1,
       "error: bad index register\n  at line 0 mov vt0, vc[o0.x]"},
      {"vertex", "mov vt0, vc[va1]", 1,
       "error: bad index register select\n  at line 0 mov vt0, vc[va1]"},
      {"vertex", "mov vt0, vc[va1.x+256]", 1,
       "error: index offset 256 out of bounds. [0..255]\n  at line 0 mov vt0, vc[va1.x+256]"},
  };
  // Three messages cannot be reached from any source: no opcode is vertex-only, every
  // operand the operand pattern finds starts with a register letter, and the only
  // register that can be indexed (vc) is refused in fragment programs first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // A new capture for each row, so the last line belongs to this row's error.
    host::TraceCapture trace;
    EXPECT_EQ(assembler->assemble(c.mode, c.source, c.version)->length(), 0u);
    EXPECT_EQ(assembler->error(), c.error);
    EXPECT_EQ(trace.lines().back(), c.error);
  }
  // 2048 instructions are fine.
  EXPECT_EQ(assemble("fragment", many.substr(0, many.size() - 11)).size(), 7u + 2048u * 24u);
}

TEST_F(GasmAssemblerTest, OperandsAreFoundExactlyAsTheOperandPatternFindsThem) {
  // The hand-written matcher against the pattern itself, on random texts made of
  // the characters the pattern cares about.
  host::RegExp pattern(
      "vc\\[([vof][acostdip]?)(\\d*)?(\\.[xyzw](\\+\\d{1,3})?)?\\](\\.[xyzw]{1,4})?|"
      "([vof][acostdip]?)(\\d*)?(\\.[xyzw]{1,4})?",
      "gi");
  const std::string alphabet = "vofacstdipVOFCxyzwXYZW0123456789[].+, ";
  // A fixed seed and plain remainders give the same texts on each run. The alphabet has no line
  // break, slash or angle bracket, so a text stays one line without comments or options.
  std::mt19937 random(20261216);
  int compared = 0;
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    const size_t length = random() % 24;
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    const size_t expected = pattern.match(text).size();
    if (expected == 3) continue;  // dp4 takes three: no count to read back
    assembler->assemble("vertex", "dp4 " + text);
    // The operand count is checked before the registers are looked up, so even nonsense operands
    // report how many were found. Finding the message at position 0 makes this a prefix test,
    // leaving out the line text after it.
    EXPECT_EQ(assembler->error().rfind("error: wrong number of operands. found " +
                                           std::to_string(expected) + " but expected 3.",
                                       0),
              0u)
        << "\"" << text << "\": " << assembler->error();
    ++compared;
  }
  // Guards against the skip above quietly emptying the test.
  EXPECT_GT(compared, 2000);
}

TEST_F(GasmAssemblerTest, DebugAndVerboseTraces) {
  host::TraceCapture trace;
  auto debug = host::make<GASMMiniAssembler>(true);
  debug->setVerbose(true);
  debug->assemble("fragment", "mov oc, v0.x");
  const std::vector<std::string>& l = trace.lines();
  // Stops the test here if lines are missing, since the checks below index up to l[7].
  ASSERT_GE(l.size(), 8u);
  EXPECT_EQ(l[0], "[OpCode name=\"mov\", numRegister=2, emitCode=0, flags=0]");
  EXPECT_EQ(l[1], "emit opcode=[OpCode name=\"mov\", numRegister=2, emitCode=0, flags=0]");
  EXPECT_EQ(l[2],
            "[Register name=\"fo\", longName=\"fragment output\", emitCode=3, range=0, flags=33]");
  // The trailing numbers are the register index 0 and the write mask 15, all four components.
  EXPECT_EQ(
      l[3],
      "  emit argcode=[Register name=\"fo\", longName=\"fragment output\", emitCode=3, range=0, "
      "flags=33][0][15]");
  // The range is the highest index, 7, while the error messages print the limit as 8.
  EXPECT_EQ(l[4], "[Register name=\"vi\", longName=\"varying\", emitCode=4, range=7, flags=99]");
  // For a source the second number is the swizzle, 0 for .x.
  EXPECT_EQ(l[5],
            "  emit argcode=[Register name=\"vi\", longName=\"varying\", emitCode=4, range=7, "
            "flags=99][0][0]");
  // The dump shows the 31 bytes in groups of four, sixteen to a line, so the last group has three.
  EXPECT_EQ(l[6],
            "generated bytecode:\n a0010000 00a10100 00000000 000f0300\n 00000004 00000000 "
            "00000000 000000");
  // The measured time varies between runs, so only the text before it is compared.
  EXPECT_EQ(l[7].rfind("GASMMiniAssembler.assemble time: ", 0), 0u);
}

}  // namespace
}  // namespace com::hostkit::utils
