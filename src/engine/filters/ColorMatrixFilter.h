// Transforms every pixel's colour by a 4 × 5 colour matrix: rows for red, green, blue and alpha
// output, each the factors of input red, green, blue and alpha and an offset in 0-255 units,
// applied to the un-premultiplied colour. Helpers build common matrices (invert, saturation,
// contrast, brightness, hue, tint) and concatenate them; they return the filter for chaining.
// The program "CMF" is shared through the engine's program registry.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/filters/FragmentFilter.h"

namespace engine::filters {

class ColorMatrixFilter : public FragmentFilter {
 public:
  static constexpr const char* PROGRAM_NAME = "CMF";
  static constexpr double LUMA_R = 0.299;
  static constexpr double LUMA_G = 0.587;
  static constexpr double LUMA_B = 0.114;
  static const std::array<double, 4> MIN_COLOR;
  static const std::vector<double> IDENTITY;

  // Null: the identity.
  explicit ColorMatrixFilter(const std::vector<double>* matrix = nullptr);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  ColorMatrixFilter& invert();
  ColorMatrixFilter& adjustSaturation(double sat);
  ColorMatrixFilter& adjustContrast(double value);
  ColorMatrixFilter& adjustBrightness(double value);
  ColorMatrixFilter& adjustHue(double value);
  ColorMatrixFilter& tint(uint32_t color, double amount = 1.0);
  ColorMatrixFilter& reset();
  // The given matrix is applied after the current one.
  ColorMatrixFilter& concat(const std::vector<double>& matrix);

  // The live matrix, not a copy.
  std::vector<double>& matrix() { return mUserMatrix; }
  // ArgumentError "Invalid matrix length: must be 20" for another length (the matrix stays);
  // null resets to the identity.
  void setMatrix(const std::vector<double>* value);

  // internal:
  const std::vector<double>& shaderMatrix() const { return mShaderMatrix; }

 protected:
  void createPrograms() override;
  void activate(int pass, host::gpu::GpuContext& context, textures::Texture& texture) override;

 private:
  ColorMatrixFilter& concatValues(std::initializer_list<double> values);
  void updateShaderMatrix();

  host::Ref<host::gpu::GpuProgram> mShaderProgram;
  std::vector<double> mUserMatrix;
  std::vector<double> mShaderMatrix;
};

}  // namespace engine::filters
