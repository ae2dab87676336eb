/*
 * Splits the blur into shader passes, horizontal ones first and then vertical ones, and supplies
 * the constants for each. The setters store an amount and at once recompute the pass count and
 * margins the base class works with. For each pass `activate` has `updateParameters` work out
 * weights and read offsets, uploads them to the registers the shader text reads, and then sets a
 * program. `createPrograms` therefore has to run before the first pass.
 */
#include "engine/filters/BlurFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "engine/core/Engine.h"
#include "engine/filters/FragmentFilterMode.h"
#include "engine/textures/Texture.h"
#include "engine/utils/Color.h"
#include "host/core/ClassInfo.h"
#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuProgram.h"

namespace engine::filters {

using host::Ref;

namespace {

// vc4 holds the near offset in xy and the far one in zw. v1 and v4 are the far reads on either
// side, v2 and v3 the near ones; the fragment weights must be paired the same way.
constexpr const char* kVertexShader =
    "m44 op, va0, vc0       \n"
    "mov v0, va1            \n"
    "sub v1, va1, vc4.zwxx  \n"
    "sub v2, va1, vc4.xyxx  \n"
    "add v3, va1, vc4.xyxx  \n"
    "add v4, va1, vc4.zwxx  \n";

// fc0 holds the centre weight in x, the near one in y and the far one in z. The last product stays
// in ft4, so each ending has to add it to ft5 itself.
constexpr const char* kBlurShader =
    "tex ft0,  v0, fs0 <2d, clamp, linear, mipnone>  \n"
    "mul ft5, ft0, fc0.xxxx                          \n"
    "tex ft1,  v1, fs0 <2d, clamp, linear, mipnone>  \n"
    "mul ft1, ft1, fc0.zzzz                          \n"
    "add ft5, ft5, ft1                               \n"
    "tex ft2,  v2, fs0 <2d, clamp, linear, mipnone>  \n"
    "mul ft2, ft2, fc0.yyyy                          \n"
    "add ft5, ft5, ft2                               \n"
    "tex ft3,  v3, fs0 <2d, clamp, linear, mipnone>  \n"
    "mul ft3, ft3, fc0.yyyy                          \n"
    "add ft5, ft5, ft3                               \n"
    "tex ft4,  v4, fs0 <2d, clamp, linear, mipnone>  \n"
    "mul ft4, ft4, fc0.zzzz                          \n";

constexpr const char* kNormalEnd = "add  oc, ft5, ft4                              \n";

// The colour becomes the uniform colour times the blurred alpha, and the whole pixel is scaled
// by the uniform alpha (premultiplied output).
constexpr const char* kTintedEnd =
    "add ft5, ft5, ft4                              \n"
    "mul ft5.xyz, fc1.xyz, ft5.www                  \n"
    "mul oc, ft5, fc1.wwww                          \n";

// Negative (or not-a-number) amounts count as no blur: they would make fewer than one pass and
// negative margins. Amounts past a million passes are cut there, where integers still hold them.
double blurAmount(double value) { return value > 0 ? std::min(value, 1e6) : 0.0; }

}  // namespace

BlurFilter::BlurFilter(double blurX, double blurY, double resolution)
    : FragmentFilter(1, resolution), mBlurX(blurAmount(blurX)), mBlurY(blurAmount(blurY)) {
  updateMarginsAndPasses();
}

const host::ClassInfo& BlurFilter::staticClassInfo() {
  static const host::ClassInfo info("engine.filters::BlurFilter",
                                    &FragmentFilter::staticClassInfo(), host::ClassKind::Sealed,
                                    [](host::PropertyTable& t) {
                                      t.add("blurX", &BlurFilter::blurX, &BlurFilter::setBlurX);
                                      t.add("blurY", &BlurFilter::blurY, &BlurFilter::setBlurY);
                                    });
  return info;
}

const host::ClassInfo& BlurFilter::classInfo() const { return staticClassInfo(); }

Ref<BlurFilter> BlurFilter::createGlow(uint32_t color, double alpha, double blur,
                                       double resolution) {
  Ref<BlurFilter> glow = host::make<BlurFilter>(blur, blur, resolution);
  glow->setMode(FragmentFilterMode::BELOW);
  glow->setUniformColor(true, color, alpha);
  return glow;
}

Ref<BlurFilter> BlurFilter::createDropShadow(double distance, double angle, uint32_t color,
                                             double alpha, double blur, double resolution) {
  Ref<BlurFilter> dropShadow = host::make<BlurFilter>(blur, blur, resolution);
  dropShadow->setOffsetX(std::cos(angle) * distance);
  dropShadow->setOffsetY(std::sin(angle) * distance);
  dropShadow->setMode(FragmentFilterMode::BELOW);
  dropShadow->setUniformColor(true, color, alpha);
  return dropShadow;
}

// The channels are scaled to 0 to 1 for the shader, so 0xFFFF00 becomes 1, 1, 0. The stored colour
// is overwritten even when `enable` is false.
void BlurFilter::setUniformColor(bool enable, uint32_t color, double alpha) {
  mColor[0] = utils::Color::getRed(color) / 255.0;
  mColor[1] = utils::Color::getGreen(color) / 255.0;
  mColor[2] = utils::Color::getBlue(color) / 255.0;
  mColor[3] = alpha;
  mUniformColor = enable;
}

void BlurFilter::setBlurX(double value) {
  mBlurX = blurAmount(value);
  updateMarginsAndPasses();
}

void BlurFilter::setBlurY(double value) {
  mBlurY = blurAmount(value);
  updateMarginsAndPasses();
}

void BlurFilter::updateMarginsAndPasses() {
  // Two zero amounts would give no pass at all, and the base needs at least one. The stored amount
  // itself changes, so `blurX` returns 0.001 afterwards.
  if (mBlurX == 0 && mBlurY == 0) mBlurX = 0.001;
  // Amounts of 1.5 and 1 give 2 + 1 = 3 passes; at resolution 0.5 the margins become 5 / 0.5 = 10
  // and 4 / 0.5 = 8.
  setNumPasses(int(std::ceil(mBlurX) + std::ceil(mBlurY)));
  setMarginX((std::ceil(mBlurX) + 3) / resolution());
  setMarginY((std::ceil(mBlurY) + 3) / resolution());
}

void BlurFilter::createPrograms() {
  mNormalProgram = createProgram(false);
  mTintedProgram = createProgram(true);
}

Ref<host::gpu::GpuProgram> BlurFilter::createProgram(bool tinted) {
  core::Engine* engine = host::notNull(core::Engine::current());
  const std::string name = tinted ? TINTED_PROGRAM_NAME : NORMAL_PROGRAM_NAME;
  // Looking the name up first lets further blur filters reuse the registered program.
  if (engine->hasProgram(name)) return engine->getProgram(name);
  const std::string fragment = std::string(kBlurShader) + (tinted ? kTintedEnd : kNormalEnd);
  return engine->registerProgramFromSource(name, kVertexShader, fragment);
}

void BlurFilter::activate(int pass, host::gpu::GpuContext& context, textures::Texture& texture) {
  updateParameters(pass, int(texture.nativeWidth()), int(texture.nativeHeight()));
  context.setProgramConstantsFromVector("vertex", 4, mOffsets);
  context.setProgramConstantsFromVector("fragment", 0, mWeights);
  // The tint waits for the last pass because its program multiplies by the uniform alpha: at alpha
  // 0.5, two tinted passes would leave a quarter.
  if (mUniformColor && pass == numPasses() - 1) {
    context.setProgramConstantsFromVector("fragment", 1, mColor);
    context.setProgram(mTintedProgram);
  } else {
    context.setProgram(mNormalProgram);
  }
}

void BlurFilter::updateParameters(int pass, int textureWidth, int textureHeight) {
  double sigma;
  double pixelSize;
  // With blurX 1.5 and blurY 1, passes 0 and 1 are horizontal with sigma 2 and 1, as the second
  // covers the remaining half. Pass 2 is vertical with sigma 2, counted from the rounded-up end of
  // the horizontal passes.
  const bool horizontal = pass < mBlurX;
  if (horizontal) {
    sigma = std::min(1.0, mBlurX - pass) * MAX_SIGMA;
    pixelSize = 1.0 / textureWidth;
  } else {
    sigma = std::min(1.0, mBlurY - (pass - std::ceil(mBlurX))) * MAX_SIGMA;
    pixelSize = 1.0 / textureHeight;
  }

  const double twoSigmaSq = 2 * sigma * sigma;
  const double multiplier = 1.0 / std::sqrt(twoSigmaSq * std::numbers::pi);
  for (int i = 0; i < 5; ++i) sTmpWeights[size_t(i)] = multiplier * std::exp(-i * i / twoSigmaSq);

  mWeights[0] = sTmpWeights[0];
  mWeights[1] = sTmpWeights[1] + sTmpWeights[2];
  mWeights[2] = sTmpWeights[3] + sTmpWeights[4];
  // The side weights count twice because each is read on both sides. For sigma 2 the sum is about
  // 0.977, and dividing by it gives roughly 0.204, 0.304 and 0.094, so a pass keeps the overall
  // brightness.
  const double weightSum = mWeights[0] + 2 * mWeights[1] + 2 * mWeights[2];
  const double invWeightSum = 1.0 / weightSum;
  mWeights[0] *= invWeightSum;
  mWeights[1] *= invWeightSum;
  mWeights[2] *= invWeightSum;

  const double offset1 =
      (pixelSize * sTmpWeights[1] + 2 * pixelSize * sTmpWeights[2]) / mWeights[1];
  const double offset2 =
      (3 * pixelSize * sTmpWeights[3] + 4 * pixelSize * sTmpWeights[4]) / mWeights[2];

  if (horizontal)
    mOffsets = {offset1, 0, offset2, 0};
  else
    mOffsets = {0, offset1, 0, offset2};
}

}  // namespace engine::filters
