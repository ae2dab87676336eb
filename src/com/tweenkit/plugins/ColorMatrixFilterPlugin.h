// "colorMatrixFilter": turns a description (brightness, contrast, hue, saturation, threshold,
// colorize, or a raw matrix) into a 20-number colour matrix and tweens the filter's matrix
// element by element. The static operations compose matrices: each returns the matrix that
// applies the given one first and its own effect after it.
#pragma once

#include "com/tweenkit/plugins/EndArrayPlugin.h"
#include "com/tweenkit/plugins/FilterPlugin.h"
#include "host/core/Array.h"

namespace com::tweenkit::plugins {

class ColorMatrixFilterPlugin : public FilterPlugin {
 public:
  static constexpr double API = 1.0;
  // Luminance weights of red, green and blue.
  static constexpr double _lumR = 0.212671;
  static constexpr double _lumG = 0.71516;
  static constexpr double _lumB = 0.072169;
  // A new copy of the identity matrix.
  static host::Ref<host::Array> idMatrix();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  ColorMatrixFilterPlugin();
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
  void setChangeFactor(double n) override;

  // Each returns a new matrix, or `m` itself when its number is NaN. A null matrix stands for
  // a value that is no list.
  static host::Ref<host::Array> colorize(const host::Ref<host::Array>& m, double color,
                                         double amount = 1);
  static host::Ref<host::Array> setThreshold(const host::Ref<host::Array>& m, double n);
  static host::Ref<host::Array> setHue(const host::Ref<host::Array>& m, double n);
  static host::Ref<host::Array> setBrightness(const host::Ref<host::Array>& m, double n);
  static host::Ref<host::Array> setSaturation(const host::Ref<host::Array>& m, double n);
  static host::Ref<host::Array> setContrast(const host::Ref<host::Array>& m, double n);
  // `m2` first, then `m` (its offsets truncated to whole numbers); `m2` unchanged when either
  // is null.
  static host::Ref<host::Array> applyMatrix(const host::Ref<host::Array>& m,
                                            const host::Ref<host::Array>& m2);

 private:
  host::Ref<host::Array> _matrix;
  host::Ref<EndArrayPlugin> _matrixTween;
};

}  // namespace com::tweenkit::plugins
