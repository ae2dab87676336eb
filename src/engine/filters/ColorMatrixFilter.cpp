/*
 * Keeps a colour matrix that can be extended step by step and hands it to a one-pass shader. Each
 * adjustment builds 20 values and sends them through `concatValues` to `concat`, which multiplies
 * them onto the current matrix, while `setMatrix` replaces it. Both end in `updateShaderMatrix`,
 * whose rearranged copy is what `activate` uploads. The order of chained calls matters, since each
 * step works on the result of the one before.
 */
#include "engine/filters/ColorMatrixFilter.h"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/utils/Color.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuProgram.h"

namespace engine::filters {

using host::Ref;

namespace {

constexpr const char* kColorMatrixShader =
    "tex ft0, v0,  fs0 <2d, clamp, linear, mipnone>  \n"
    "max ft0, ft0, fc5              \n"  // alpha at least 0.0001: the division is safe
    "div ft0.xyz, ft0.xyz, ft0.www  \n"  // un-premultiply
    "m44 ft0, ft0, fc0              \n"  // the four factor rows
    "add ft0, ft0, fc4              \n"  // the offsets
    "mul ft0.xyz, ft0.xyz, ft0.www  \n"  // premultiply again
    "mov oc, ft0                    \n";

// Scratch values shared by all these filters, so their contents count only within a single
// `concat` call.
std::array<double, 20> sTmpMatrix1;
std::vector<double> sTmpMatrix2;

}  // namespace

// A fully transparent pixel would otherwise be divided by zero. Raised to alpha 0.0001 its colour
// stays 0, and a colour offset added later nearly vanishes when multiplied by that alpha.
const std::array<double, 4> ColorMatrixFilter::MIN_COLOR = {0, 0, 0, 0.0001};
const std::vector<double> ColorMatrixFilter::IDENTITY = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                                         0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

ColorMatrixFilter::ColorMatrixFilter(const std::vector<double>* matrix) : FragmentFilter(1, 1.0) {
  setMatrix(matrix);
}

const host::ClassInfo& ColorMatrixFilter::staticClassInfo() {
  static const host::ClassInfo info("engine.filters::ColorMatrixFilter",
                                    &FragmentFilter::staticClassInfo());
  return info;
}

const host::ClassInfo& ColorMatrixFilter::classInfo() const { return staticClassInfo(); }

void ColorMatrixFilter::setMatrix(const std::vector<double>* value) {
  if (value != nullptr && value->size() != 20)
    throw host::ArgumentError("Invalid matrix length: must be 20");
  mUserMatrix = value != nullptr ? *value : IDENTITY;
  updateShaderMatrix();
}

ColorMatrixFilter& ColorMatrixFilter::reset() {
  setMatrix(nullptr);
  return *this;
}

ColorMatrixFilter& ColorMatrixFilter::invert() {
  // Each colour becomes 255 minus itself, so 200 turns into 55; alpha is kept.
  return concatValues({-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0});
}

ColorMatrixFilter& ColorMatrixFilter::adjustSaturation(double sat) {
  // 0 gives the identity and -1 turns every colour row into the luma factors, which is greyscale.
  // Each row adds up to 1, so greys keep their value at any setting.
  const double s = sat + 1;
  const double i = 1 - s;
  const double r = i * LUMA_R, g = i * LUMA_G, b = i * LUMA_B;
  return concatValues({r + s, g, b, 0, 0, r, g + s, b, 0, 0, r, g, b + s, 0, 0, 0, 0, 0, 1, 0});
}

ColorMatrixFilter& ColorMatrixFilter::adjustContrast(double value) {
  // The offset keeps 128 fixed: for 0.5, s is 1.5 and o is -64, so 128 stays 128 while 200 becomes
  // 236.
  const double s = value + 1;
  const double o = 128 * (1 - s);
  return concatValues({s, 0, 0, 0, o, 0, s, 0, 0, o, 0, 0, s, 0, o, 0, 0, 0, 1, 0});
}

ColorMatrixFilter& ColorMatrixFilter::adjustBrightness(double value) {
  // The value is a fraction of the full range: 0.2 adds 51 to each colour.
  const double v = value * 255;
  return concatValues({1, 0, 0, 0, v, 0, 1, 0, 0, v, 0, 0, 1, 0, v, 0, 0, 0, 1, 0});
}

ColorMatrixFilter& ColorMatrixFilter::adjustHue(double value) {
  // A value of 1 is half a turn and 0 gives the identity. The factors in each colour row add up to
  // 1, so greys do not shift.
  const double angle = value * std::numbers::pi;
  const double cs = std::cos(angle), sn = std::sin(angle);
  const double lr = LUMA_R, lg = LUMA_G, lb = LUMA_B;
  return concatValues({lr + cs * (1 - lr) - sn * lr,
                       lg - cs * lg - sn * lg,
                       lb - cs * lb + sn * (1 - lb),
                       0,
                       0,
                       lr - cs * lr + 0.143 * sn,
                       lg + cs * (1 - lg) + 0.14 * sn,
                       lb - cs * lb - 0.283 * sn,
                       0,
                       0,
                       lr - cs * lr - sn * (1 - lr),
                       lg - cs * lg + sn * lg,
                       lb + cs * (1 - lb) + sn * lb,
                       0,
                       0,
                       0,
                       0,
                       0,
                       1,
                       0});
}

ColorMatrixFilter& ColorMatrixFilter::tint(uint32_t color, double amount) {
  const double r = utils::Color::getRed(color) / 255.0;
  const double g = utils::Color::getGreen(color) / 255.0;
  const double b = utils::Color::getBlue(color) / 255.0;
  // Blends between the identity at amount 0 and the pixel's luminance times the colour at amount
  // 1. Full tinting with 0xFF0000 leaves the luminance in red and zero in green and blue.
  const double q = 1 - amount;
  const double rA = amount * r, gA = amount * g, bA = amount * b;
  return concatValues({q + rA * LUMA_R,
                       rA * LUMA_G,
                       rA * LUMA_B,
                       0,
                       0,
                       gA * LUMA_R,
                       q + gA * LUMA_G,
                       gA * LUMA_B,
                       0,
                       0,
                       bA * LUMA_R,
                       bA * LUMA_G,
                       q + bA * LUMA_B,
                       0,
                       0,
                       0,
                       0,
                       0,
                       1,
                       0});
}

ColorMatrixFilter& ColorMatrixFilter::concatValues(std::initializer_list<double> values) {
  sTmpMatrix2.assign(values);
  return concat(sTmpMatrix2);
}

ColorMatrixFilter& ColorMatrixFilter::concat(const std::vector<double>& matrix) {
  if (matrix.size() != 20) throw host::ArgumentError("Invalid matrix length: must be 20");
  // The product is gathered in scratch space because the old matrix is read until the last cell is
  // done, and the argument may be that same matrix.
  const std::vector<double>& user = mUserMatrix;
  for (size_t y = 0; y < 4; ++y) {
    for (size_t x = 0; x < 5; ++x) {
      // Only the offset column takes the new matrix's own offset. Brightness 0.2 followed by
      // contrast 0.5 gives 1.5 * 51 - 64 = 12.5, so 100 becomes 162.5, the same as applying both
      // in turn.
      sTmpMatrix1[5 * y + x] = matrix[5 * y] * user[x] + matrix[5 * y + 1] * user[x + 5] +
                               matrix[5 * y + 2] * user[x + 10] + matrix[5 * y + 3] * user[x + 15] +
                               (x == 4 ? matrix[5 * y + 4] : 0.0);
    }
  }
  mUserMatrix.assign(sTmpMatrix1.begin(), sTmpMatrix1.end());
  updateShaderMatrix();
  return *this;
}

void ColorMatrixFilter::updateShaderMatrix() {
  const std::vector<double>& m = mUserMatrix;
  // The 16 factors come first, row by row, and then the four offsets, divided by 255 because the
  // shader works with colours from 0 to 1. Values written through `matrix()` reach the shader when
  // this next runs.
  mShaderMatrix = {m[0],  m[1],  m[2],       m[3],       m[5],        m[6],       m[7],
                   m[8],  m[10], m[11],      m[12],      m[13],       m[15],      m[16],
                   m[17], m[18], m[4] / 255, m[9] / 255, m[14] / 255, m[19] / 255};
}

void ColorMatrixFilter::createPrograms() {
  core::Engine* engine = host::notNull(core::Engine::current());
  if (engine->hasProgram(PROGRAM_NAME))
    mShaderProgram = engine->getProgram(PROGRAM_NAME);
  else
    mShaderProgram =
        engine->registerProgramFromSource(PROGRAM_NAME, STD_VERTEX_SHADER, kColorMatrixShader);
}

void ColorMatrixFilter::activate(int, host::gpu::GpuContext& context, textures::Texture&) {
  // The 20 values fill fragment registers 0 to 4, which leaves register 5 for the minimum colour.
  context.setProgramConstantsFromVector("fragment", 0, mShaderMatrix);
  context.setProgramConstantsFromVector("fragment", 5, MIN_COLOR);
  context.setProgram(mShaderProgram);
}

}  // namespace engine::filters
