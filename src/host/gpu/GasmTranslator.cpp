/*
 * Translates a pair of binary GASM programs, vertex and fragment, into GLSL ES 3.00 source,
 * together with the texture units, constant counts and attribute mask that go with it. Each
 * program has its own ShaderWriter: translate() checks the header and turns each token into at
 * most one statement in body_, recording the registers it touches, and source() then wraps that
 * body in declarations made from the records. Both programs must be translated before either
 * source is built, because the two share the union of their varyings. Input that fails a check
 * raises a GasmError naming the program and, where there is one, the instruction.
 */
#include "host/gpu/GasmTranslator.h"

#include <cstdio>
#include <set>

namespace host::gpu {
namespace {

// What each opcode means. In the templates $a and $b are the swizzled sources,
// $m0..$m3 the rows of a matrix operand (source B and the registers after it) and
// $s the texture unit; every template yields a vec4, of which `writes` says which
// components are meaningful (the destination mask is cut down to them).
struct OpInfo {
  uint32_t code;
  const char* name;
  int sources;     // source operands read (the destination is not counted)
  uint8_t writes;  // 0xF all components, 0x7 xyz only, 0 no destination
  int matrixRows;  // rows read from source B and the registers after it
  bool fragmentOnly;
  const char* glsl;
};

// The comparison opcodes rely on vec4() turning each boolean into 1.0 or 0.0. Matrix opcodes take
// one dot product per row, so each row gives one component of the result.
constexpr OpInfo kOps[] = {
    {0x00, "mov", 1, 0xF, 0, false, "$a"},
    {0x01, "add", 2, 0xF, 0, false, "$a + $b"},
    {0x02, "sub", 2, 0xF, 0, false, "$a - $b"},
    {0x03, "mul", 2, 0xF, 0, false, "$a * $b"},
    {0x04, "div", 2, 0xF, 0, false, "$a / $b"},
    {0x05, "rcp", 1, 0xF, 0, false, "1.0 / $a"},
    {0x06, "min", 2, 0xF, 0, false, "min($a, $b)"},
    {0x07, "max", 2, 0xF, 0, false, "max($a, $b)"},
    {0x08, "frc", 1, 0xF, 0, false, "fract($a)"},
    {0x09, "sqt", 1, 0xF, 0, false, "sqrt($a)"},
    {0x0A, "rsq", 1, 0xF, 0, false, "inversesqrt($a)"},
    {0x0B, "pow", 2, 0xF, 0, false, "pow($a, $b)"},
    {0x0C, "log", 1, 0xF, 0, false, "log2($a)"},
    {0x0D, "exp", 1, 0xF, 0, false, "exp2($a)"},
    {0x0E, "nrm", 1, 0x7, 0, false, "vec4(normalize($a.xyz), 0.0)"},
    {0x0F, "sin", 1, 0xF, 0, false, "sin($a)"},
    {0x10, "cos", 1, 0xF, 0, false, "cos($a)"},
    {0x11, "crs", 2, 0x7, 0, false, "vec4(cross($a.xyz, $b.xyz), 0.0)"},
    {0x12, "dp3", 2, 0xF, 0, false, "vec4(dot($a.xyz, $b.xyz))"},
    {0x13, "dp4", 2, 0xF, 0, false, "vec4(dot($a, $b))"},
    {0x14, "abs", 1, 0xF, 0, false, "abs($a)"},
    {0x15, "neg", 1, 0xF, 0, false, "-$a"},
    {0x16, "sat", 1, 0xF, 0, false, "clamp($a, 0.0, 1.0)"},
    {0x17, "m33", 2, 0x7, 3, false,
     "vec4(dot($a.xyz, $m0.xyz), dot($a.xyz, $m1.xyz), dot($a.xyz, $m2.xyz), 0.0)"},
    {0x18, "m44", 2, 0xF, 4, false, "vec4(dot($a, $m0), dot($a, $m1), dot($a, $m2), dot($a, $m3))"},
    {0x19, "m34", 2, 0x7, 3, false, "vec4(dot($a, $m0), dot($a, $m1), dot($a, $m2), 0.0)"},
    {0x27, "kil", 1, 0, 0, true, "if ($a.x < 0.0) discard;"},
    {0x28, "tex", 1, 0xF, 0, true, "texture($s, $a.xy$bias)"},
    {0x29, "sge", 2, 0xF, 0, false, "vec4(greaterThanEqual($a, $b))"},
    {0x2A, "slt", 2, 0xF, 0, false, "vec4(lessThan($a, $b))"},
    {0x2B, "sgn", 1, 0xF, 0, false, "sign($a)"},
    {0x2C, "seq", 2, 0xF, 0, false, "vec4(equal($a, $b))"},
    {0x2D, "sne", 2, 0xF, 0, false, "vec4(notEqual($a, $b))"},
};

// Opcodes of version 2 (derivatives and branches): known, but refused.
constexpr struct {
  uint32_t code;
  const char* name;
} kVersion2Ops[] = {{0x1A, "ddx"}, {0x1B, "ddy"}, {0x1C, "ife"}, {0x1D, "ine"},
                    {0x1E, "ifg"}, {0x1F, "ifl"}, {0x20, "els"}, {0x21, "eif"}};

// The values are those stored in the tokens, and they also index kTypes in reg(), so the order of
// that table must match.
enum RegType : int {
  kAttribute = 0,
  kConstant = 1,
  kTemporary = 2,
  kOutput = 3,
  kVarying = 4,
  kSampler = 5,
  kDepth = 6
};

// One marker byte, four of version, a second marker and the shader type.
constexpr size_t kHeaderSize = 7;
// Four bytes of opcode, four of destination and eight for each of two sources.
constexpr size_t kTokenSize = 24;
constexpr size_t kMaxTokens = 2048;
constexpr int kMaxUnits = 16;

// Builds the value byte by byte, so neither the alignment of p nor the byte order of the machine
// matters. Each byte is widened before its shift, which keeps the top one out of a signed int.
uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// For short pieces only: text beyond 255 characters is cut off. Whole shader bodies are joined as
// strings instead.
std::string format(const char* fmt, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

// The search resumes behind the inserted value, so a value that contains the key is not expanded
// again and the loop ends.
void replaceAll(std::string& text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
}

// Translates one shader; the fragment shader is translated after the vertex shader
// so both can declare the same varyings.
class ShaderWriter {
 public:
  ShaderWriter(std::span<const uint8_t> code, bool fragment) : code_(code), fragment_(fragment) {}

  void translate() {
    const char* kind = fragment_ ? "fragment" : "vertex";
    // The length test must come first, as the checks after it read bytes up to offset 6.
    if (code_.size() < kHeaderSize) fail(-1, "is shorter than its 7-byte header");
    if (code_[0] != 0xA0 || code_[5] != 0xA1) fail(-1, "has no GASM header");
    const uint32_t version = u32(&code_[1]);
    if (version != 1) fail(-1, format("has GASM version %u; only version 1 is supported", version));
    if (code_[6] != (fragment_ ? 1 : 0))
      fail(-1, format("is not a %s program (shader type %d)", kind, code_[6]));
    // A 55-byte program, for instance, has 48 bytes after the header and so two instructions. A
    // bare header passes with none.
    if ((code_.size() - kHeaderSize) % kTokenSize != 0)
      fail(-1, "does not end on an instruction boundary");
    const size_t count = (code_.size() - kHeaderSize) / kTokenSize;
    if (count > kMaxTokens) fail(-1, "has more than 2048 instructions");
    for (size_t i = 0; i < count; ++i) instruction(int(i), &code_[kHeaderSize + i * kTokenSize]);
  }

  // Call after translate(), with the varyings of both programs. A varying that only the fragment
  // program uses is then still declared by the vertex shader, which passes on zeros for it.
  std::string source(const std::set<int>& varyings, std::vector<GasmTextureUnit>* units) const {
    std::string s = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    if (fragment_) {
      s += format("uniform vec4 fc[%d];\n", kGasmFragmentConstants);
      for (size_t u = 0; u < units_.size(); ++u) s += format("uniform sampler2D s%zu;\n", u);
      for (int v : varyings) s += format("in vec4 v%d;\n", v);
      s += "layout(location = 0) out vec4 fo0;\n";
    } else {
      s += format("uniform vec4 vc[%d];\n", kGasmVertexConstants);
      for (int a = 0; a < kGasmAttributes; ++a)
        if (attributes_ & (1 << a)) s += format("layout(location = %d) in vec4 va%d;\n", a, a);
      for (int v : varyings) s += format("out vec4 v%d;\n", v);
    }
    s += "void main() {\n";
    // Zeroing the temporaries gives a defined value to a program that reads one before writing it;
    // GLSL would leave it undefined.
    for (int t : temporaries_) s += format("  vec4 %ct%d = vec4(0.0);\n", fragment_ ? 'f' : 'v', t);
    // Varyings are copied into locals, so a program may read what it wrote (vertex)
    // or write what it reads (fragment).
    for (int v : varyings)
      s += fragment_ ? format("  vec4 r_v%d = v%d;\n", v, v)
                     : format("  vec4 r_v%d = vec4(0.0);\n", v);
    s += fragment_ ? "  vec4 r_oc = vec4(0.0);\n  vec4 r_od = vec4(0.0);\n"
                   : "  vec4 r_op = vec4(0.0);\n";
    s += body_;
    if (fragment_) {
      s += "  fo0 = r_oc;\n";
      // Written only on request, since a shader that assigns gl_FragDepth replaces the depth the
      // rasteriser computed.
      if (writesDepth_) s += "  gl_FragDepth = clamp(r_od.x, 0.0, 1.0);\n";
    } else {
      for (int v : varyings) s += format("  v%d = r_v%d;\n", v, v);
      // Flips y and maps depth from 0..w to GL's -w..w: with w = 1, a z of 0 becomes -1, 0.5
      // becomes 0 and 1 stays 1.
      s += "  gl_Position = vec4(r_op.x, -r_op.y, 2.0 * r_op.z - r_op.w, r_op.w);\n";
    }
    s += "}\n";
    if (units) *units = units_;
    return s;
  }

  const std::set<int>& varyings() const { return varyings_; }
  uint8_t attributes() const { return attributes_; }
  int constants() const { return constants_; }

 private:
  // For a direct operand, type and index name the register itself. For an indirect one, index
  // belongs to the register of indexType that holds the address, indexComponent picks its
  // component, and offset is added to the value found there.
  struct Source {
    int type, index, offset, indexType, indexComponent;
    uint8_t swizzle;
    bool indirect;
  };

  // A negative instruction number means that the program as a whole is at fault.
  [[noreturn]] void fail(int instruction, const std::string& why) const {
    std::string where = fragment_ ? "fragment program" : "vertex program";
    if (instruction >= 0) where += format(", instruction %d", instruction);
    throw GasmError(where + ": " + why);
  }

  // The number of registers of a type, where 0 means that this kind of program has none; reg()
  // words its error accordingly.
  int limit(int type) const {
    switch (type) {
      case kAttribute:
        return fragment_ ? 0 : kGasmAttributes;
      case kConstant:
        return fragment_ ? kGasmFragmentConstants : kGasmVertexConstants;
      case kTemporary:
        return 8;
      case kOutput:
        return 1;
      case kVarying:
        return 8;
      case kSampler:
        return fragment_ ? kGasmSamplers : 0;
      case kDepth:
        return fragment_ ? 1 : 0;
      default:
        return 0;
    }
  }

  // The GLSL name of a register; records its use.
  std::string reg(int n, int type, int index, bool write) {
    static const char* const kTypes[] = {"attribute", "constant", "temporary",   "output",
                                         "varying",   "sampler",  "depth output"};
    // Must precede the other checks, because their messages use type as an index into kTypes.
    if (type > kDepth) fail(n, format("unknown register type %d", type));
    // Outputs may be read back because they are locals, r_op or r_oc, until the end of main.
    const bool readable = fragment_ ? type != kAttribute && type != kSampler : type <= kVarying;
    const bool writable =
        type == kTemporary || type == kOutput || type == kVarying || (fragment_ && type == kDepth);
    if ((write && !writable) || (!write && !readable))
      fail(n, format("%s registers cannot be %s in a %s program", kTypes[type],
                     write ? "written" : "read", fragment_ ? "fragment" : "vertex"));
    if (index < 0 || index >= limit(type))
      fail(n, limit(type) == 0 ? format("%s registers cannot be used in a %s program", kTypes[type],
                                        fragment_ ? "fragment" : "vertex")
                               : format("%s register %d is out of range (0..%d)", kTypes[type],
                                        index, limit(type) - 1));
    switch (type) {
      case kAttribute:
        attributes_ |= uint8_t(1 << index);
        return format("va%d", index);
      case kConstant:
        // A count rather than an index: using register 5 makes it at least 6.
        constants_ = std::max(constants_, index + 1);
        return format(fragment_ ? "fc[%d]" : "vc[%d]", index);
      case kTemporary:
        temporaries_.insert(index);
        return format(fragment_ ? "ft%d" : "vt%d", index);
      case kOutput:
        return fragment_ ? "r_oc" : "r_op";
      case kVarying:
        varyings_.insert(index);
        return format("r_v%d", index);
      default:
        if (write) writesDepth_ = true;
        return "r_od";
    }
  }

  // Eight bytes: index (0-1), offset (2), swizzle (3), type (4), index type (5) and a select word
  // (6-7) whose low two bits pick the index component and whose top bit marks indirect access. A
  // select word of 0x8002 means indirect through z.
  static Source decodeSource(const uint8_t* p) {
    const uint16_t select = u16(p + 6);
    return Source{p[4], u16(p), p[2], p[5], select & 3, p[3], (select & 0x8000) != 0};
  }

  // Row `row` of a source (row 0 is the source itself), without its swizzle.
  std::string sourceRegister(int n, const Source& s, int row) {
    if (!s.indirect) return reg(n, s.type, s.index + row, false);
    if (fragment_ || s.type != kConstant)
      fail(n, "only vertex constants can be addressed indirectly");
    if (s.indexType != kAttribute && s.indexType != kConstant && s.indexType != kTemporary)
      fail(n, format("register type %d cannot index vertex constants", s.indexType));
    const std::string index = reg(n, s.indexType, s.index, false);
    constants_ = kGasmVertexConstants;  // any register may be read
    // The clamp keeps a computed index inside the array, as GLSL does not define reads beyond it.
    // With vt0.x as address, offset 4 and row 1, the index starts as int(vt0.x) + 5.
    return format("vc[clamp(int(%s.%c) + %d, 0, %d)]", index.c_str(), "xyzw"[s.indexComponent],
                  s.offset + row, kGasmVertexConstants - 1);
  }

  // Two bits per component, lowest first: 0xE4 gives .xyzw and 0x00 gives .xxxx.
  static std::string swizzle(uint8_t sw) {
    std::string s = ".";
    for (int k = 0; k < 4; ++k) s += "xyzw"[(sw >> (2 * k)) & 3];
    return s;
  }

  // Returns the texture unit for a sampler operand. Units are keyed by sampler and state together,
  // so repeated reads share a unit, while one sampler read with two different states takes two.
  // The position in units_ is the number in the GLSL name, so entries must not be reordered.
  int unit(int n, const uint8_t* p) {
    const int sampler = u16(p);
    const uint32_t word = u32(p + 4);
    if (sampler >= kGasmSamplers) fail(n, format("sampler %d is out of range (0..7)", sampler));
    if ((word & 0xF) != kSampler) fail(n, "the third operand of tex is not a sampler");
    const uint32_t format_ = word >> 8 & 0xF, dim = word >> 12 & 0xF, special = word >> 16 & 0xF;
    GasmSamplerState st{uint8_t(word >> 28 & 0xF), uint8_t(word >> 24 & 0xF),
                        uint8_t(word >> 20 & 0xF)};
    if (format_ > 2) fail(n, "video samplers are not supported");
    if (dim != 0) fail(n, "only 2d samplers are supported");
    if (special > 7 || st.wrap > 3 || st.mip > 2 || st.filter > 5 || (word & 0xF0) != 0)
      fail(n, format("malformed sampler word 0x%08x", word));
    for (size_t u = 0; u < units_.size(); ++u)
      if (units_[u].sampler == sampler && units_[u].state == st) return int(u);
    if (units_.size() == kMaxUnits) fail(n, "needs more than 16 texture units");
    units_.push_back({sampler, st});
    return int(units_.size()) - 1;
  }

  // Token layout: opcode in bytes 0-3, destination index in 4-5, write mask in 6, destination type
  // in 7, source A in 8-15, and source B or the sampler in 16-23. The operands are pasted as text
  // into the opcode's template.
  void instruction(int n, const uint8_t* t) {
    const uint32_t code = u32(t);
    const OpInfo* op = nullptr;
    for (const OpInfo& o : kOps)
      if (o.code == code) op = &o;
    if (!op) {
      for (const auto& v2 : kVersion2Ops)
        if (v2.code == code) fail(n, format("opcode %s needs GASM version 2", v2.name));
      fail(n, format("unknown opcode 0x%02x", code));
    }
    if (op->fragmentOnly && !fragment_)
      fail(n, format("opcode %s is only allowed in fragment programs", op->name));

    std::string text = op->glsl;
    const Source a = decodeSource(t + 8);
    replaceAll(text, "$a", sourceRegister(n, a, 0) + swizzle(a.swizzle));
    // Handled apart because the third operand is a sampler here, not a register; it also keeps the
    // "$b" replacement below away from "$bias".
    if (code == 0x28) {
      // A signed count of eighths: 0xFC is -4 and adds ", -0.5000" to the call. Zero adds no
      // argument.
      const int8_t bias = int8_t(t[18]);
      replaceAll(text, "$s", format("s%d", unit(n, t + 16)));
      replaceAll(text, "$bias", bias ? format(", %.4f", bias / 8.0) : "");
    } else if (op->sources == 2) {
      const Source b = decodeSource(t + 16);
      if (op->matrixRows == 0) replaceAll(text, "$b", sourceRegister(n, b, 0) + swizzle(b.swizzle));
      // Rows sit in consecutive registers and share one swizzle: m34 with source B at vc[4] reads
      // vc[4], vc[5] and vc[6].
      for (int row = 0; row < op->matrixRows; ++row)
        replaceAll(text, format("$m%d", row), sourceRegister(n, b, row) + swizzle(b.swizzle));
    }

    // No destination is decoded for such an opcode, and its template already ends in a semicolon.
    if (op->writes == 0) {
      body_ += "  " + text + "\n";
      return;
    }
    // Components the opcode does not produce keep their old value: nrm with a mask of 0xF still
    // writes only xyz.
    const uint8_t mask = t[6] & op->writes;
    const std::string dst = reg(n, t[7], u16(t + 4), true);
    if (t[6] & ~0xF) fail(n, format("malformed write mask 0x%02x", t[6]));
    if (mask == 0) return;  // nothing of the result is kept
    std::string components;
    for (int k = 0; k < 4; ++k)
      if (mask & (1 << k)) components += "xyzw"[k];
    // A partial write needs the parentheses, since selection binds tighter than an operator: in
    // "$a + $b" it would otherwise apply to the second operand alone.
    if (mask == 0xF)
      body_ += "  " + dst + " = " + text + ";\n";
    else
      body_ += "  " + dst + "." + components + " = (" + text + ")." + components + ";\n";
  }

  // A view of the caller's bytes, read only during translate().
  std::span<const uint8_t> code_;
  bool fragment_;
  std::string body_;
  // Sets, so that a register used many times is declared once, in ascending order.
  std::set<int> temporaries_, varyings_;
  std::vector<GasmTextureUnit> units_;
  uint8_t attributes_ = 0;
  int constants_ = 0;
  bool writesDepth_ = false;
};

}  // namespace

GlslProgram translateGasm(std::span<const uint8_t> vertexProgram,
                          std::span<const uint8_t> fragmentProgram) {
  ShaderWriter vertex(vertexProgram, false);
  ShaderWriter fragment(fragmentProgram, true);
  vertex.translate();
  fragment.translate();
  // If the vertex program uses only v0 and the fragment program only v1, both shaders declare v0
  // and v1, and their interfaces match.
  std::set<int> varyings = vertex.varyings();
  varyings.insert(fragment.varyings().begin(), fragment.varyings().end());

  GlslProgram out;
  // No unit list is asked for here: tex is refused in vertex programs, so theirs is empty.
  out.vertexSource = vertex.source(varyings, nullptr);
  out.fragmentSource = fragment.source(varyings, &out.units);
  out.vertexConstants = vertex.constants();
  out.fragmentConstants = fragment.constants();
  out.attributeMask = vertex.attributes();
  return out;
}

}  // namespace host::gpu
