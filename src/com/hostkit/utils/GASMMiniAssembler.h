// Assembles GASM shader source into the GASM bytecode that GpuProgram::upload takes.
// One call assembles one vertex or fragment program; mistakes in the source are
// reported through error() and an empty result, never thrown.
//
// The source is taken apart by hand, character by character, in UTF-16 code units
// as the runtime's strings count them; each step accepts and rejects exactly what
// the regular expression it stands for would (the expressions are quoted where they
// are emulated, in GASMMiniAssembler.cpp).
//
// The opcode and sampler tables are built once per process; the register table is
// shared and rebuilt by every assemble() for its version and limits. Not reentrant.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"
#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuProgram.h"
#include "host/utils/ByteArray.h"

namespace com::hostkit::utils {

class GASMMiniAssembler : public host::Object {
 public:
  static constexpr uint32_t MAX_OPCODES = 2048;
  static constexpr uint32_t MAX_NESTING = 4;  // declared, never checked
  static constexpr std::string_view FRAGMENT = "fragment";
  static constexpr std::string_view VERTEX = "vertex";

  static constexpr uint32_t SAMPLER_TYPE_SHIFT = 8;
  static constexpr uint32_t SAMPLER_DIM_SHIFT = 12;
  static constexpr uint32_t SAMPLER_SPECIAL_SHIFT = 16;
  static constexpr uint32_t SAMPLER_REPEAT_SHIFT = 20;
  static constexpr uint32_t SAMPLER_MIPMAP_SHIFT = 24;
  static constexpr uint32_t SAMPLER_FILTER_SHIFT = 28;

  static constexpr uint32_t REG_WRITE = 1;
  static constexpr uint32_t REG_READ = 2;
  static constexpr uint32_t REG_FRAG = 32;
  static constexpr uint32_t REG_VERT = 64;

  static constexpr uint32_t OP_SCALAR = 1;
  static constexpr uint32_t OP_SPECIAL_TEX = 8;
  static constexpr uint32_t OP_SPECIAL_MATRIX = 16;
  static constexpr uint32_t OP_FRAG_ONLY = 32;
  static constexpr uint32_t OP_VERT_ONLY = 64;
  static constexpr uint32_t OP_NO_DEST = 128;
  static constexpr uint32_t OP_VERSION2 = 256;
  static constexpr uint32_t OP_INCNEST = 512;
  static constexpr uint32_t OP_DECNEST = 1024;

  // Opcode names.
  static constexpr std::string_view MOV = "mov", ADD = "add", SUB = "sub", MUL = "mul", DIV = "div",
                                    RCP = "rcp", MIN = "min", MAX = "max", FRC = "frc", SQT = "sqt",
                                    RSQ = "rsq", POW = "pow", LOG = "log", EXP = "exp", NRM = "nrm",
                                    SIN = "sin", COS = "cos", CRS = "crs", DP3 = "dp3", DP4 = "dp4",
                                    ABS = "abs", NEG = "neg", SAT = "sat", M33 = "m33", M44 = "m44",
                                    M34 = "m34", DDX = "ddx", DDY = "ddy", IFE = "ife", INE = "ine",
                                    IFG = "ifg", IFL = "ifl", ELS = "els", EIF = "eif", TED = "ted",
                                    KIL = "kil", TEX = "tex", SGE = "sge", SLT = "slt", SGN = "sgn",
                                    SEQ = "seq", SNE = "sne";
  // Register names.
  static constexpr std::string_view VA = "va", VC = "vc", VT = "vt", VO = "vo", VI = "vi",
                                    FC = "fc", FT = "ft", FS = "fs", FO = "fo", FD = "fd";
  // Sampler option names.
  static constexpr std::string_view D2 = "2d", D3 = "3d", CUBE = "cube", MIPNEAREST = "mipnearest",
                                    MIPLINEAR = "miplinear", MIPNONE = "mipnone", NOMIP = "nomip",
                                    NEAREST = "nearest", LINEAR = "linear",
                                    ANISOTROPIC2X = "anisotropic2x",
                                    ANISOTROPIC4X = "anisotropic4x",
                                    ANISOTROPIC8X = "anisotropic8x",
                                    ANISOTROPIC16X = "anisotropic16x", CENTROID = "centroid",
                                    SINGLE = "single", IGNORESAMPLER = "ignoresampler",
                                    REPEAT = "repeat", WRAP = "wrap", CLAMP = "clamp",
                                    REPEAT_U_CLAMP_V = "repeat_u_clamp_v",
                                    CLAMP_U_REPEAT_V = "clamp_u_repeat_v", RGBA = "rgba",
                                    DXT1 = "dxt1", DXT5 = "dxt5", VIDEO = "video";

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  explicit GASMMiniAssembler(bool debugging = false);

  // "" after a successful assemble(), else the error text with its line.
  const std::string& error() const { return _error; }
  // The result of the last assemble() (a new array per call).
  const host::Ref<host::utils::ByteArray>& gasmcode() const { return _gasmcode; }
  // With debugging: traces the records looked up and a hex dump of each result.
  bool debugEnabled() const { return _debugEnabled; }
  void setDebugEnabled(bool value) { _debugEnabled = value; }
  // Traces every field written.
  bool verbose() const { return _verbose; }
  void setVerbose(bool value) { _verbose = value; }

  // Assembles both sources with `version` (limits enforced), creates a program on
  // the context and uploads the two results, vertex first.
  host::Ref<host::gpu::GpuProgram> assemble2(const host::Ref<host::gpu::GpuContext>& ctx3d,
                                             uint32_t version, const std::string& vertexsrc,
                                             const std::string& fragmentsrc);
  // mode "vertex" or "fragment". Returns the bytecode, or an empty array after an
  // error (then error() holds the text).
  host::Ref<host::utils::ByteArray> assemble(const std::string& mode, const std::string& source,
                                             uint32_t version = 1, bool ignorelimits = false);

 private:
  static void init();
  void initregmap(uint32_t version, bool ignorelimits);

  host::Ref<host::utils::ByteArray> _gasmcode;
  std::string _error;
  bool _debugEnabled;
  bool _verbose = false;
};

}  // namespace com::hostkit::utils
