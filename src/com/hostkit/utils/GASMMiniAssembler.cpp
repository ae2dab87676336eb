/*
 * Turns shader assembly text into the bytes a GPU program is uploaded from. assemble() goes line
 * by line: it drops the comment, cuts off the options in angle brackets, looks up the opcode,
 * splits the rest into operands and writes one record of fixed size through Writer. The opcode and
 * sampler tables are filled once; the register table is refilled by each assemble() call, as its
 * limits depend on the version. Since these tables are shared by all assemblers, calls must not
 * overlap on several threads. An error ends the loop and leaves the result empty.
 */
#include "com/hostkit/utils/GASMMiniAssembler.h"

// Sections: the record classes and tables; text helpers, each standing for one of
// the regular expressions of the assembler's definition; the operand matcher; the
// assembler itself.

#include <array>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <vector>

#include "host/core/RuntimeErrors.h"
#include "host/core/Trace.h"
#include "host/core/Utf16.h"
#include "host/core/Value.h"
#include "host/utils/TimerFunctions.h"

namespace com::hostkit::utils {
namespace {

using Text = std::u16string;
using TextView = std::u16string_view;

std::string utf8(TextView t) { return host::fromUtf16(t); }
std::string num(double v) { return host::numberToString(v); }

// ---- Records and tables ----

struct OpCode {
  std::string name;
  // numRegister is the exact number of operands assemble() demands, the destination included:
  // "add" has 3, one destination and two sources.
  uint32_t numRegister, emitCode, flags;
  std::string toString() const {
    return "[OpCode name=\"" + name + "\", numRegister=" + num(numRegister) +
           ", emitCode=" + num(emitCode) + ", flags=" + num(flags) + "]";
  }
};

struct Register {
  std::string name, longName;
  // range is the highest index allowed, not a count: with a range of 7, indexes 0 to 7 pass, and
  // the error message adds 1 to name the limit.
  uint32_t emitCode, range, flags;
  std::string toString() const {
    return "[Register name=\"" + name + "\", longName=\"" + longName +
           "\", emitCode=" + num(emitCode) + ", range=" + num(range) + ", flags=" + num(flags) +
           "]";
  }
};

struct Sampler {
  std::string name;
  // flag is a bit position, not a mask: assemble() shifts mask left by it to place the option's
  // value in the sampler word.
  uint32_t flag, mask;
  std::string toString() const {
    return "[Sampler name=\"" + name + "\", flag=\"" + num(flag) + "\", mask=" + num(mask) + "]";
  }
};

bool initialized = false;
// The tables are function statics, so each is made at its first use, whatever the order in which
// the program's static objects are built.
std::unordered_map<std::string, OpCode>& opmap() {
  static std::unordered_map<std::string, OpCode> map;
  return map;
}
std::unordered_map<std::string, Sampler>& samplemap() {
  static std::unordered_map<std::string, Sampler> map;
  return map;
}
// The ten registers and the names (their own and the aliases) that lead to them.
std::array<Register, 10>& registers() {
  static std::array<Register, 10> regs;
  return regs;
}
// The pointers lead into the fixed array of registers(), which does not move, so they stay valid
// while initregmap changes the records behind them.
std::unordered_map<std::string, const Register*>& regmap() {
  static std::unordered_map<std::string, const Register*> map;
  return map;
}

// ---- Text helpers, in UTF-16 code units ----

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isWordChar(char16_t c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_'; }
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
// These are the characters that a regular expression's dot does not match, which is why
// findOptions starts over at them.
bool isLineTerminator(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }
bool isOneOf(char16_t c, TextView set) { return set.find(c) != TextView::npos; }
// Case-insensitive membership in a set of lower-case ASCII letters.
bool isOneOfI(char16_t c, TextView set) { return isOneOf(lower(c), set); }

// ECMAScript's \s.
bool isSpace(char16_t c) {
  return c == u'\t' || c == u'\n' || c == 0x0B || c == u'\f' || c == u'\r' || c == u' ' ||
         c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// "^\s+|\s+$" (g) replaced by "".
Text trimOuterSpaces(TextView s) {
  size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return Text(s.substr(b, e - b));
}

// "[\f\n\r\v]+" (g) replaced by "\n", then split at "\n".
std::vector<Text> splitLines(TextView s) {
  // Starting with one empty line keeps the result from ever being empty, so assemble() may use
  // lines.size() - 1 even for an empty source.
  std::vector<Text> lines(1);
  for (size_t i = 0; i < s.size(); ++i) {
    // A run of breaks counts as one: "a\r\n\r\nb" gives the two lines "a" and "b". Empty lines
    // vanish this way, so the line numbers in messages, which count from 0, can be lower than
    // those of the source text.
    if (isOneOf(s[i], u"\f\n\r\v")) {
      while (i + 1 < s.size() && isOneOf(s[i + 1], u"\f\n\r\v")) ++i;
      lines.emplace_back();
    } else {
      lines.back() += s[i];
    }
  }
  return lines;
}

// Where "<.*>" first matches: the first "<" with a ">" after it and no line
// terminator in between; npos when none.
size_t findOptions(TextView s) {
  size_t firstLt = TextView::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    if (isLineTerminator(s[i])) {
      firstLt = TextView::npos;
    } else if (s[i] == u'<') {
      // Only the first "<" counts, as the match begins there: "a < b <2d>" gives 2, not the
      // position of the second one.
      if (firstLt == TextView::npos) firstLt = i;
    } else if (s[i] == u'>' && firstLt != TextView::npos) {
      return firstLt;
    }
  }
  return TextView::npos;
}

// Every match of "([\w\.\-\+]+)" (gi).
std::vector<Text> optionRuns(TextView s) {
  std::vector<Text> runs;
  for (size_t i = 0; i < s.size();) {
    // Any character outside the set ends a run, so "<2d,linear,-0.5>" gives "2d", "linear" and
    // "-0.5".
    size_t j = i;
    while (j < s.size() && (isWordChar(s[j]) || isOneOf(s[j], u".-+"))) ++j;
    if (j > i) {
      runs.emplace_back(s.substr(i, j - i));
      i = j;
    } else {
      ++i;
    }
  }
  return runs;
}

// The first match of "\.[xyzw]{1,max}" (case-sensitive): the dot and the letters.
std::optional<Text> findComponents(TextView s, size_t max) {
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != u'.' || !isOneOf(s[i + 1], u"xyzw")) continue;
    // j - i - 1 is the number of letters taken so far. With a max of 4, ".xyzwx" gives ".xyzw";
    // with a max of 1, ".xyz" gives ".x".
    size_t j = i + 1;
    while (j < s.size() && j - i - 1 < max && isOneOf(s[j], u"xyzw")) ++j;
    return Text(s.substr(i, j - i));
  }
  return std::nullopt;
}

// The first match of "\d+", as a number; nullopt when none.
std::optional<double> firstNumber(TextView s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (!isAsciiDigit(s[i])) continue;
    // A double, so that a long run of digits grows large instead of wrapping round to a small
    // index that would pass the range test.
    double v = 0;
    for (; i < s.size() && isAsciiDigit(s[i]); ++i) v = v * 10 + (s[i] - u'0');
    return v;
  }
  return std::nullopt;
}

// The first match of "[A-Za-z]{1,2}", from `from` on (anchored at `from` when `anchored`).
std::optional<Text> letters(TextView s, bool anchored) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (isAsciiLetter(s[i])) {
      // Two letters are taken where they stand together: "vt0" gives "vt", "v0" gives "v".
      const size_t n = i + 1 < s.size() && isAsciiLetter(s[i + 1]) ? 2 : 1;
      return Text(s.substr(i, n));
    }
    if (anchored) break;
  }
  return std::nullopt;
}

// ---- The operand expression ----
//
// vc\[([vof][acostdip]?)(\d*)?(\.[xyzw](\+\d{1,3})?)?\](\.[xyzw]{1,4})?|([vof][acostdip]?)(\d*)?(\.[xyzw]{1,4})?
// with flags "gi". No part can gain by backtracking (each optional part is followed
// by characters it cannot hold), so taking every part greedily matches exactly the
// same texts.

// Past "(\.[xyzw]{1,4})?" at i.
size_t skipComponents(TextView s, size_t i) {
  // A dot with no component letter after it is not consumed; the register before it still counts
  // as a match.
  if (i + 1 < s.size() && s[i] == u'.' && isOneOfI(s[i + 1], u"xyzw")) {
    size_t j = i + 2;
    while (j < s.size() && j - i - 1 < 4 && isOneOfI(s[j], u"xyzw")) ++j;
    return j;
  }
  return i;
}

// Past "[vof][acostdip]?(\d*)?" at i, or npos.
size_t skipRegister(TextView s, size_t i) {
  if (i >= s.size() || !isOneOfI(s[i], u"vof")) return TextView::npos;
  ++i;
  // The letter set is wider than the real names: "fa" passes here and is refused later, when
  // assemble() finds no such register.
  if (i < s.size() && isOneOfI(s[i], u"acostdip")) ++i;
  while (i < s.size() && isAsciiDigit(s[i])) ++i;
  return i;
}

// Gives the position just past an indirect operand such as "vc[va0.x+12].xy" that starts at i, or
// npos. The form matches whole or not at all; matchOperands then tries the same position as a
// plain register, so an unclosed "vc[" still yields the operand "vc".
size_t matchIndirect(TextView s, size_t i) {
  if (i + 2 >= s.size() || lower(s[i]) != u'v' || lower(s[i + 1]) != u'c' || s[i + 2] != u'[')
    return TextView::npos;
  size_t j = skipRegister(s, i + 3);
  if (j == TextView::npos) return j;
  // The component is optional at this stage: "vc[va0]" matches, and assemble() then refuses it for
  // its missing select.
  if (j + 1 < s.size() && s[j] == u'.' && isOneOfI(s[j + 1], u"xyzw")) {
    j += 2;
    if (j + 1 < s.size() && s[j] == u'+' && isAsciiDigit(s[j + 1])) {
      // At most three digits are taken; with a fourth, the test for "]" below fails and the
      // indirect form does not match.
      size_t k = j + 1;
      while (k < s.size() && k - j - 1 < 3 && isAsciiDigit(s[k])) ++k;
      j = k;
    }
  }
  if (j >= s.size() || s[j] != u']') return TextView::npos;
  return skipComponents(s, j + 1);
}

std::vector<Text> matchOperands(TextView s) {
  std::vector<Text> found;
  for (size_t i = 0; i < s.size();) {
    // The indirect form must be tried first: the plain one would take "vc" alone and then find
    // "va0.x" as an operand of its own.
    size_t end = matchIndirect(s, i);
    if (end == TextView::npos) {
      end = skipRegister(s, i);
      if (end != TextView::npos) end = skipComponents(s, end);
    }
    if (end == TextView::npos) {
      // Commas, spaces and other characters that start no operand are passed over in silence; a
      // misspelt operand therefore tends to show up as a wrong operand count. A match holds at
      // least one character, so the scan moves on either way.
      ++i;
      continue;
    }
    found.emplace_back(s.substr(i, end - i));
    i = end;
  }
  return found;
}

// x 0, y 1, z 2, anything else (w included) 3.
uint32_t componentCode(char16_t c) {
  // The letter w stands just before x, so its difference is -1 and it falls to the 3 along with
  // everything else out of range.
  const int v = int(c) - int(u'x');
  return v >= 0 && v <= 2 ? uint32_t(v) : 3u;
}

// Little-endian writes into the result.
struct Writer {
  std::vector<uint8_t> bytes;
  // Keeps the low eight bits, which lets the wider writes pass a shifted value as it is:
  // shortValue(0x1234) writes 34 and then 12.
  void byte(uint32_t v) { bytes.push_back(uint8_t(v)); }
  void shortValue(uint32_t v) {
    byte(v);
    byte(v >> 8);
  }
  void unsignedInt(uint32_t v) {
    for (int s = 0; s < 32; s += 8) byte(v >> s);
  }
};

}  // namespace

const host::ClassInfo& GASMMiniAssembler::staticClassInfo() {
  static const host::ClassInfo info(
      "com.hostkit.utils::GASMMiniAssembler", &host::Object::staticClassInfo(),
      host::ClassKind::Sealed, [](host::PropertyTable& t) {
        t.add("error", &GASMMiniAssembler::error);
        t.add("debugEnabled", &GASMMiniAssembler::debugEnabled,
              &GASMMiniAssembler::setDebugEnabled);
        t.add("verbose", &GASMMiniAssembler::verbose, &GASMMiniAssembler::setVerbose);
      });
  return info;
}

const host::ClassInfo& GASMMiniAssembler::classInfo() const { return staticClassInfo(); }

GASMMiniAssembler::GASMMiniAssembler(bool debugging) : _debugEnabled(debugging) {
  if (!initialized) init();
}

void GASMMiniAssembler::init() {
  initialized = true;
  struct OpRow {
    std::string_view name;
    uint32_t emitCode, numRegister, flags;
  };
  // Flags shared by the six branch opcodes, from IFE to EIF. Having no destination, they get zero
  // bytes where one would stand.
  const uint32_t v2 = OP_SCALAR | OP_NO_DEST | OP_VERSION2;
  // The code in the second column goes into the output unchanged. Names must have exactly three
  // characters, as assemble() looks up just the first three of a line; a name without a row here
  // is traced as a bad line.
  const OpRow ops[] = {
      {MOV, 0x00, 2, 0},
      {ADD, 0x01, 3, 0},
      {SUB, 0x02, 3, 0},
      {MUL, 0x03, 3, 0},
      {DIV, 0x04, 3, 0},
      {RCP, 0x05, 2, 0},
      {MIN, 0x06, 3, 0},
      {MAX, 0x07, 3, 0},
      {FRC, 0x08, 2, 0},
      {SQT, 0x09, 2, 0},
      {RSQ, 0x0A, 2, 0},
      {POW, 0x0B, 3, 0},
      {LOG, 0x0C, 2, 0},
      {EXP, 0x0D, 2, 0},
      {NRM, 0x0E, 2, 0},
      {SIN, 0x0F, 2, 0},
      {COS, 0x10, 2, 0},
      {CRS, 0x11, 3, 0},
      {DP3, 0x12, 3, 0},
      {DP4, 0x13, 3, 0},
      {ABS, 0x14, 2, 0},
      {NEG, 0x15, 2, 0},
      {SAT, 0x16, 2, 0},
      {M33, 0x17, 3, OP_SPECIAL_MATRIX},
      {M44, 0x18, 3, OP_SPECIAL_MATRIX},
      {M34, 0x19, 3, OP_SPECIAL_MATRIX},
      {DDX, 0x1A, 2, OP_VERSION2 | OP_FRAG_ONLY},
      {DDY, 0x1B, 2, OP_VERSION2 | OP_FRAG_ONLY},
      {IFE, 0x1C, 2, v2 | OP_INCNEST},
      {INE, 0x1D, 2, v2 | OP_INCNEST},
      {IFG, 0x1E, 2, v2 | OP_INCNEST},
      {IFL, 0x1F, 2, v2 | OP_INCNEST},
      {ELS, 0x20, 0, v2 | OP_INCNEST | OP_DECNEST},
      {EIF, 0x21, 0, v2 | OP_DECNEST},
      {KIL, 0x27, 1, OP_NO_DEST | OP_FRAG_ONLY},
      {TEX, 0x28, 3, OP_SPECIAL_TEX | OP_FRAG_ONLY},
      {SGE, 0x29, 3, 0},
      {SLT, 0x2A, 3, 0},
      {SGN, 0x2B, 2, 0},
      {SEQ, 0x2C, 3, 0},
      {SNE, 0x2D, 3, 0},
  };
  // The record holds numRegister before emitCode, the reverse of the row, so the fields are passed
  // in the record's order.
  for (const OpRow& r : ops)
    opmap()[std::string(r.name)] = OpCode{std::string(r.name), r.numRegister, r.emitCode, r.flags};

  // Options with the same shift share a field and exclude one another, so of several in one
  // instruction the last wins; the SAMPLER_SPECIAL_SHIFT rows are the exception and add up. Some
  // rows are synonyms, such as "nomip" and "mipnone", or "wrap" and "repeat".
  const Sampler samplers[] = {
      {"rgba", SAMPLER_TYPE_SHIFT, 0},
      {"dxt1", SAMPLER_TYPE_SHIFT, 1},
      {"dxt5", SAMPLER_TYPE_SHIFT, 2},
      {"video", SAMPLER_TYPE_SHIFT, 3},
      {"2d", SAMPLER_DIM_SHIFT, 0},
      {"3d", SAMPLER_DIM_SHIFT, 2},
      {"cube", SAMPLER_DIM_SHIFT, 1},
      {"mipnearest", SAMPLER_MIPMAP_SHIFT, 1},
      {"miplinear", SAMPLER_MIPMAP_SHIFT, 2},
      {"mipnone", SAMPLER_MIPMAP_SHIFT, 0},
      {"nomip", SAMPLER_MIPMAP_SHIFT, 0},
      {"nearest", SAMPLER_FILTER_SHIFT, 0},
      {"linear", SAMPLER_FILTER_SHIFT, 1},
      {"anisotropic2x", SAMPLER_FILTER_SHIFT, 2},
      {"anisotropic4x", SAMPLER_FILTER_SHIFT, 3},
      {"anisotropic8x", SAMPLER_FILTER_SHIFT, 4},
      {"anisotropic16x", SAMPLER_FILTER_SHIFT, 5},
      {"centroid", SAMPLER_SPECIAL_SHIFT, 1},
      {"single", SAMPLER_SPECIAL_SHIFT, 2},
      {"ignoresampler", SAMPLER_SPECIAL_SHIFT, 4},
      {"repeat", SAMPLER_REPEAT_SHIFT, 1},
      {"wrap", SAMPLER_REPEAT_SHIFT, 1},
      {"clamp", SAMPLER_REPEAT_SHIFT, 0},
      {"clamp_u_repeat_v", SAMPLER_REPEAT_SHIFT, 2},
      {"repeat_u_clamp_v", SAMPLER_REPEAT_SHIFT, 3},
  };
  for (const Sampler& s : samplers) samplemap()[s.name] = s;
}

void GASMMiniAssembler::initregmap(uint32_t version, bool ignorelimits) {
  const bool v1 = version == 1;
  // The highest index for a register: for "vc" it is 127 in version 1 and 249 in others, while
  // ignorelimits raises it to 1024 for all ten.
  auto range = [&](uint32_t inVersion1, uint32_t otherwise) {
    return ignorelimits ? 1024u : v1 ? inVersion1 : otherwise;
  };
  std::array<Register, 10>& r = registers();
  // The aliases below pick their records by position (3 is "vo", 4 "vi", 8 "fo", 9 "fd"), so
  // inserting or moving a row means changing those indexes too.
  r = {Register{"va", "vertex attribute", 0, range(7, 7), REG_VERT | REG_READ},
       Register{"vc", "vertex constant", 1, range(127, 249), REG_VERT | REG_READ},
       Register{"vt", "vertex temporary", 2, range(7, 25), REG_VERT | REG_WRITE | REG_READ},
       Register{"vo", "vertex output", 3, range(0, 0), REG_VERT | REG_WRITE},
       Register{"vi", "varying", 4, range(7, 9), REG_VERT | REG_FRAG | REG_READ | REG_WRITE},
       Register{"fc", "fragment constant", 1, range(27, 63), REG_FRAG | REG_READ},
       Register{"ft", "fragment temporary", 2, range(7, 25), REG_FRAG | REG_WRITE | REG_READ},
       Register{"fs", "texture sampler", 5, range(7, 7), REG_FRAG | REG_READ},
       Register{"fo", "fragment output", 3, range(0, 3), REG_FRAG | REG_WRITE},
       Register{"fd", "fragment depth output", 6, range(4294967295u, 0), REG_FRAG | REG_WRITE}};
  auto& map = regmap();
  map.clear();
  for (const Register& reg : r) map[reg.name] = &reg;
  // An alias shares its target's record and with it the flags, range and code. The record keeps
  // its own name, which assemble() has to allow for when it cuts the name off an operand.
  map["op"] = &r[3];
  map["i"] = &r[4];
  map["v"] = &r[4];
  map["oc"] = &r[8];
  map["od"] = &r[9];
  map["fi"] = &r[4];
}

host::Ref<host::gpu::GpuProgram> GASMMiniAssembler::assemble2(
    const host::Ref<host::gpu::GpuContext>& ctx3d, uint32_t version, const std::string& vertexsrc,
    const std::string& fragmentsrc) {
  // Held in a reference of its own, because the next assemble() call puts a new array into
  // _gasmcode.
  host::Ref<host::utils::ByteArray> vertex =
      assemble(std::string(VERTEX), vertexsrc, version, false);
  host::Ref<host::utils::ByteArray> fragment =
      assemble(std::string(FRAGMENT), fragmentsrc, version, false);
  host::Ref<host::gpu::GpuProgram> program = host::notNull(ctx3d.get())->createProgram();
  program->upload(*vertex, *fragment);
  return program;
}

host::Ref<host::utils::ByteArray> GASMMiniAssembler::assemble(const std::string& mode,
                                                              const std::string& source,
                                                              uint32_t version, bool ignorelimits) {
  const int32_t start = host::utils::getTimer();
  // A new array for each call, so that results handed out earlier keep their content.
  _gasmcode = host::make<host::utils::ByteArray>();
  _error.clear();

  const bool isFrag = mode == FRAGMENT;
  // With _error set here the loop over the lines does not start, and the error path at the end
  // reports the bad mode.
  if (!isFrag && mode != VERTEX)
    _error = "ERROR: mode needs to be \"fragment\" or \"vertex\" but is \"" + mode + "\".";

  Writer out;
  // The header takes seven bytes: for a fragment program of version 1 it is a0 01 00 00 00 a1 01.
  out.byte(0xA0);
  out.unsignedInt(version);
  out.byte(0xA1);
  out.byte(isFrag ? 1 : 0);
  // Needed before any operand is looked up, as the shared table may still hold the limits of
  // another version.
  initregmap(version, ignorelimits);

  const std::vector<Text> lines = splitLines(host::toUtf16(source));
  uint32_t nops = 0;
  // Declared outside the loop, because the error report at the end names the line where the loop
  // stopped.
  size_t i = 0;
  for (; i < lines.size() && _error.empty(); ++i) {
    Text line = trimOuterSpaces(lines[i]);
    if (const size_t comment = line.find(u"//"); comment != Text::npos) line.resize(comment);

    std::vector<Text> opts;
    // Everything from the "<" on is taken for options and cut off before the operands are matched;
    // otherwise a word such as "video" would yield the operands "vi" and "o".
    if (const size_t optsAt = findOptions(line); optsAt != Text::npos) {
      opts = optionRuns(TextView(line).substr(optsAt));
      line.resize(optsAt);
    }

    // "^\w{3}" (gi), looked up exactly.
    const OpCode* opFound = nullptr;
    if (line.size() >= 3 && isWordChar(line[0]) && isWordChar(line[1]) && isWordChar(line[2])) {
      auto it = opmap().find(utf8(TextView(line).substr(0, 3)));
      if (it != opmap().end()) opFound = &it->second;
    }
    if (_debugEnabled) host::trace(opFound ? opFound->toString() : std::string("undefined"));
    if (!opFound) {
      // Blank lines and pure comments are shorter than three characters by now and pass without a
      // warning. An unknown opcode is traced but sets no error: its line adds nothing to the
      // output and assembly goes on.
      if (line.size() >= 3)
        host::trace("warning: bad line " + num(double(i)) + ": " + utf8(lines[i]));
      continue;
    }
    // The name was matched at the start of the line, so find gives 0 and the rest begins at the
    // fourth character.
    const Text rest = line.substr(line.find(host::toUtf16(opFound->name)) + opFound->name.size());

    if ((opFound->flags & OP_VERSION2) && version < 2) {
      _error = "error: opcode requires version 2.";
      break;
    }
    if ((opFound->flags & OP_VERT_ONLY) && isFrag) {
      _error = "error: opcode is only allowed in vertex programs.";
      break;
    }
    if ((opFound->flags & OP_FRAG_ONLY) && !isFrag) {
      _error = "error: opcode is only allowed in fragment programs.";
      break;
    }
    if (_verbose) host::trace("emit opcode=" + opFound->toString());

    out.unsignedInt(opFound->emitCode);
    // Tested before the count goes up, so exactly MAX_OPCODES instructions are accepted. The
    // opcode already written for the one too many is discarded with the other output by the error
    // path.
    if (nops == MAX_OPCODES) {
      _error = "error: too many opcodes. maximum is 2048.";
      break;
    }
    ++nops;

    const std::vector<Text> regs = matchOperands(rest);
    if (regs.size() != opFound->numRegister) {
      _error = "error: wrong number of operands. found " + num(double(regs.size())) +
               " but expected " + num(opFound->numRegister) + ".";
      break;
    }

    bool badreg = false;
    // Counts the bits still unwritten of the 160 that follow an opcode. A destination takes 32, a
    // source or sampler 64: "mov" with one of each leaves 160 - 32 - 64 = 64, filled with eight
    // zero bytes, while "add" leaves none. An instruction thus takes 24 bytes, its opcode
    // included.
    uint32_t pad = 160;
    for (size_t j = 0; j < regs.size(); ++j) {
      Text operand = regs[j];
      // "\[.*\]": the bracketed part, replaced by "0".
      Text bracket;
      bool isRelative = false;
      if (const size_t open = operand.find(u'['); open != Text::npos) {
        const size_t close = operand.rfind(u']');
        if (close != Text::npos && close > open) {
          bracket = operand.substr(open, close - open + 1);
          // "vc[va0.x+3].xy" becomes "vc0.xy", so the search for the operand's own components
          // cannot stop at the ".x" of the index; that one is read from bracket.
          operand.replace(open, bracket.size(), u"0");
          isRelative = true;
          if (_verbose) host::trace("IS REL");
        }
      }
      const std::string operandText = utf8(operand);
      const std::string jText = num(double(j));

      // "^\b[A-Za-z]{1,2}" (gi).
      const std::optional<Text> name = letters(operand, true);
      if (!name) {
        _error = "error: could not parse operand " + jText + " (" + operandText + ").";
        badreg = true;
        break;
      }
      // Matching the operands ignored case, but this lookup does not: "VT0" gets this far and is
      // refused as an unknown register.
      auto found = regmap().find(utf8(*name));
      const Register* regFound = found == regmap().end() ? nullptr : found->second;
      if (_debugEnabled) host::trace(regFound ? regFound->toString() : std::string("undefined"));
      if (!regFound) {
        _error =
            "error: could not find register name for operand " + jText + " (" + operandText + ").";
        badreg = true;
        break;
      }
      if (isFrag) {
        if (!(regFound->flags & REG_FRAG)) {
          _error = "error: register operand " + jText + " (" + operandText +
                   ") only allowed in vertex programs.";
          badreg = true;
          break;
        }
        if (isRelative) {
          _error = "error: register operand " + jText + " (" + operandText +
                   ") relative adressing not allowed in fragment programs.";
          badreg = true;
          break;
        }
      } else if (!(regFound->flags & REG_VERT)) {
        _error = "error: register operand " + jText + " (" + operandText +
                 ") only allowed in fragment programs.";
        badreg = true;
        break;
      }

      // The text after the register's name: the search for an alias's record name
      // finds nothing (-1), so the text loses only its first character.
      const size_t at = operand.find(host::toUtf16(regFound->name));
      // For "vt3" the name is found at 0, the cut is 2 and "3" is left. For "v3" the record's name
      // is "vi", which is not found, so the cut is -1 + 2 = 1 and again leaves "3". For "oc2" the
      // same cut leaves "c2", where firstNumber still finds the 2.
      const long cut = (at == Text::npos ? -1L : long(at)) + long(regFound->name.size());
      const Text after = operand.substr(size_t(std::max(0L, cut)));
      // For an indirect operand this is the index of the register in the brackets: "vc[va2.x+5]"
      // gives 2, and the 5 is read later as the offset. An operand without digits, such as "op",
      // has index 0.
      const double regidx =
          firstNumber(isRelative ? TextView(bracket) : TextView(after)).value_or(0);
      if (regidx > regFound->range) {
        // The range becomes a double before the 1 is added, as 4294967295 + 1 would wrap to 0 in
        // 32 bits.
        _error = "error: register operand " + jText + " (" + utf8(after) +
                 ") index exceeds limit of " + num(double(regFound->range) + 1) + ".";
        badreg = true;
        break;
      }

      const std::optional<Text> components = findComponents(operand, 4);
      // When the opcode has no destination, operand 0 is encoded as a source like the others.
      const bool isDest = j == 0 && !(opFound->flags & OP_NO_DEST);
      const bool isSampler = j == 2 && (opFound->flags & OP_SPECIAL_TEX);
      if (isRelative && isDest) {
        _error = "error: relative can not be destination";
        badreg = true;
        break;
      }

      uint32_t regmask = 0;
      if (components) {
        uint32_t cv = 0;
        const size_t count = components->size() - 1;
        // A destination gets one bit for each component, so ".xz" gives 1 | 4 = 5. A source gets
        // two bits for each position, the first lowest, so that order counts: ".zx" starts with 2
        // and then 0.
        for (size_t k = 1; k <= count; ++k) {
          cv = componentCode((*components)[k]);
          regmask |= isDest ? 1u << cv : cv << (2 * (k - 1));
        }
        // A short source selection repeats its last component up to four: ".xy" is read as x, y,
        // y, y, which gives 0x54.
        if (!isDest)
          for (size_t k = count + 1; k <= 4; ++k) regmask |= cv << (2 * (k - 1));
      } else {
        // Without components a destination writes all four, and a source reads each in its own
        // place: 0xE4 holds 0, 1, 2, 3 in pairs of bits from the lowest up.
        regmask = isDest ? 0x0F : 0xE4;
      }

      uint32_t reloffset = 0, relreg = 0, relsel = 0;
      // Reached in vertex programs and for sources alone, as the tests above refuse the other
      // cases.
      if (isRelative) {
        // Not anchored, because the text starts with "[": "[va0.x+12]" gives "va".
        const std::optional<Text> indexName = letters(bracket, false);
        auto relFound = indexName ? regmap().find(utf8(*indexName)) : regmap().end();
        if (relFound == regmap().end()) {
          _error = "error: bad index register";
          badreg = true;
          break;
        }
        relreg = relFound->second->emitCode;
        const std::optional<Text> select = findComponents(bracket, 1);
        if (!select) {
          _error = "error: bad index register select";
          badreg = true;
          break;
        }
        relsel = componentCode((*select)[1]);
        // "\+\d{1,3}" (gi), read as an integer.
        double offset = 0;
        // "[va0.x+12]" gives 12, and without a "+" the offset stays 0. Three digits can reach 999
        // but the offset is written as one byte, hence the limit of 255 below.
        for (size_t k = 0; k + 1 < bracket.size(); ++k)
          if (bracket[k] == u'+' && isAsciiDigit(bracket[k + 1])) {
            offset = 0;
            for (size_t d = k + 1; d < bracket.size() && d <= k + 3 && isAsciiDigit(bracket[d]);
                 ++d)
              offset = offset * 10 + (bracket[d] - u'0');
            break;
          }
        if (offset < 0 || offset > 255) {
          _error = "error: index offset " + num(offset) + " out of bounds. [0..255]";
          badreg = true;
          break;
        }
        reloffset = uint32_t(offset);
        if (_verbose)
          host::trace("RELATIVE: type=" + num(relreg) + "==" + utf8(*indexName) +
                      " sel=" + num(relsel) + "==" + utf8(*select) + " idx=" + num(regidx) +
                      " offset=" + num(reloffset));
      }

      if (_verbose)
        host::trace("  emit argcode=" + regFound->toString() + "[" + num(regidx) + "][" +
                    num(regmask) + "]");
      const uint32_t number = host::toUint32(regidx);
      if (isDest) {
        // A destination takes four bytes: the index in two, the write mask and the register's
        // code.
        out.shortValue(number);
        out.byte(regmask);
        out.byte(regFound->emitCode);
        pad -= 32;
      } else if (isSampler) {
        if (_verbose) host::trace("  emit sampler");
        // Starts as 5, the code of "fs" in initregmap, and the options are merged into it; the
        // trace below subtracts it again to show the options alone.
        uint32_t samplerbits = 5;
        double bias = 0;
        for (const Text& opt : opts) {
          const std::string optText = utf8(opt);
          if (_verbose) host::trace("    opt: " + optText);
          auto known = samplemap().find(optText);
          if (known != samplemap().end()) {
            const Sampler& s = known->second;
            // An ordinary option first clears its four-bit field, so after "linear" a later
            // "nearest" wins. Special options skip this and combine: "centroid" with "single"
            // gives 1 | 2 = 3.
            if (s.flag != SAMPLER_SPECIAL_SHIFT) samplerbits &= ~(0xFu << s.flag);
            samplerbits |= s.mask << s.flag;
          } else {
            // An option that is not in the table is read as the bias; with several, the last one
            // counts.
            bias = host::toNumber(optText);
            if (_verbose) host::trace("    bias: " + num(bias));
          }
        }
        out.shortValue(number);
        // The bias is stored in eighths as a signed byte: -0.5 becomes -4, written as fc.
        out.byte(uint32_t(host::toInt32(bias * 8)));
        out.byte(0);
        out.unsignedInt(samplerbits);
        if (_verbose) host::trace("    bits: " + num(double(samplerbits - 5)));
        pad -= 64;
      } else {
        if (j == 0) {
          // Four zero bytes stand in for the missing destination, so that the first source begins
          // at the same place in each instruction.
          out.unsignedInt(0);
          pad -= 32;
        }
        out.shortValue(number);
        out.byte(reloffset);
        out.byte(regmask);
        out.byte(regFound->emitCode);
        out.byte(relreg);
        // Bit 15 marks an indirect operand and the low bits name the component of the index
        // register: a select of ".y" gives 0x8001. A direct operand has 0 here.
        out.shortValue(isRelative ? relsel | (1u << 15) : 0);
        pad -= 64;
      }
    }
    for (uint32_t k = 0; k < pad; k += 8) out.byte(0);
    // Leaves before i goes up, so that the report names the faulty line; the loop's own test of
    // _error would come one line too late.
    if (badreg) break;
  }

  if (!_error.empty()) {
    const size_t at = std::min(i, lines.size() - 1);
    _error += "\n  at line " + num(double(at)) + " " + utf8(lines[at]);
    // Drops the header too, so a failed call hands back an array with no bytes at all.
    out.bytes.clear();
    host::trace(_error);
  }
  // The bytes are already in this order; the setting matters to a caller who reads whole numbers
  // back from the array.
  _gasmcode->setEndian(host::utils::Endian::LITTLE_ENDIAN_);
  _gasmcode->writeBytes(out.bytes);

  if (_debugEnabled) {
    std::string dump = "generated bytecode:";
    char hex[3];
    for (size_t b = 0; b < out.bytes.size(); ++b) {
      // Sixteen bytes to a row, in groups of four, so that a group shows one 32-bit word in its
      // byte order.
      if (b % 16 == 0) dump += "\n";
      if (b % 4 == 0) dump += " ";
      std::snprintf(hex, sizeof hex, "%02x", out.bytes[b]);
      dump += hex;
    }
    host::trace(dump);
  }
  if (_verbose)
    host::trace("GASMMiniAssembler.assemble time: " +
                num((host::utils::getTimer() - start) / 1000.0) + "s");
  return _gasmcode;
}

}  // namespace com::hostkit::utils
