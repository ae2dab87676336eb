// A separable gaussian blur: one shader pass per unit of blur in each direction, five texture
// reads per pass (reading between texels stands in for nine taps). With a uniform colour the
// last pass paints the blurred alpha in that colour, which makes a glow or a drop shadow.
// Both programs ("BF_n", "BF_t") are shared through the engine's program registry.
#pragma once

#include <array>
#include <cstdint>

#include "engine/filters/FragmentFilter.h"

namespace engine::filters {

class BlurFilter : public FragmentFilter {
 public:
  static constexpr const char* NORMAL_PROGRAM_NAME = "BF_n";
  static constexpr const char* TINTED_PROGRAM_NAME = "BF_t";
  // The gaussian sigma of one full pass.
  static constexpr double MAX_SIGMA = 2.0;

  explicit BlurFilter(double blurX = 1, double blurY = 1, double resolution = 1);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Mode "below", uniform colour on.
  static host::Ref<BlurFilter> createGlow(uint32_t color = 0xFFFF00, double alpha = 1.0,
                                          double blur = 1.0, double resolution = 0.5);
  // Mode "below", uniform colour on, output moved by `distance` at `angle` (radians).
  static host::Ref<BlurFilter> createDropShadow(double distance = 4.0, double angle = 0.785,
                                                uint32_t color = 0, double alpha = 0.5,
                                                double blur = 1.0, double resolution = 0.5);

  void setUniformColor(bool enable, uint32_t color = 0, double alpha = 1.0);
  double blurX() const { return mBlurX; }
  void setBlurX(double value);
  double blurY() const { return mBlurY; }
  void setBlurY(double value);

  // internal:
  const std::array<double, 4>& offsets() const { return mOffsets; }
  const std::array<double, 4>& weights() const { return mWeights; }
  // The constants of one pass for a pass texture of the given pixel size.
  void updateParameters(int pass, int textureWidth, int textureHeight);
  using FragmentFilter::marginX;
  using FragmentFilter::marginY;
  using FragmentFilter::numPasses;

 protected:
  void createPrograms() override;
  void activate(int pass, host::gpu::GpuContext& context, textures::Texture& texture) override;

 private:
  host::Ref<host::gpu::GpuProgram> createProgram(bool tinted);
  void updateMarginsAndPasses();

  host::Ref<host::gpu::GpuProgram> mNormalProgram;
  host::Ref<host::gpu::GpuProgram> mTintedProgram;
  std::array<double, 4> mOffsets = {0, 0, 0, 0};
  std::array<double, 4> mWeights = {0, 0, 0, 0};
  std::array<double, 4> mColor = {1, 1, 1, 1};
  double mBlurX;
  double mBlurY;
  bool mUniformColor = false;
  std::array<double, 5> sTmpWeights = {};
};

}  // namespace engine::filters
