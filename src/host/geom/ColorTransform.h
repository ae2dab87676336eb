// A colour transform: each channel becomes channel × multiplier + offset
// (offsets in channel units, -255 to 255). `color` is written only: it sets
// the red, green and blue offsets to a 0xRRGGBB colour and their multipliers
// to 0, leaving alpha alone.
#pragma once

#include <cstdint>

#include "host/core/Object.h"

namespace host::geom {

class ColorTransform : public Object {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  explicit ColorTransform(double redMultiplier = 1, double greenMultiplier = 1,
                          double blueMultiplier = 1, double alphaMultiplier = 1,
                          double redOffset = 0, double greenOffset = 0, double blueOffset = 0,
                          double alphaOffset = 0);

  double redMultiplier() const { return mRedMultiplier; }
  void setRedMultiplier(double v) { mRedMultiplier = v; }
  double greenMultiplier() const { return mGreenMultiplier; }
  void setGreenMultiplier(double v) { mGreenMultiplier = v; }
  double blueMultiplier() const { return mBlueMultiplier; }
  void setBlueMultiplier(double v) { mBlueMultiplier = v; }
  double alphaMultiplier() const { return mAlphaMultiplier; }
  void setAlphaMultiplier(double v) { mAlphaMultiplier = v; }
  double redOffset() const { return mRedOffset; }
  void setRedOffset(double v) { mRedOffset = v; }
  double greenOffset() const { return mGreenOffset; }
  void setGreenOffset(double v) { mGreenOffset = v; }
  double blueOffset() const { return mBlueOffset; }
  void setBlueOffset(double v) { mBlueOffset = v; }
  double alphaOffset() const { return mAlphaOffset; }
  void setAlphaOffset(double v) { mAlphaOffset = v; }
  void setColor(uint32_t rgb);

  Ref<ColorTransform> clone() const;

 private:
  double mRedMultiplier, mGreenMultiplier, mBlueMultiplier, mAlphaMultiplier;
  double mRedOffset, mGreenOffset, mBlueOffset, mAlphaOffset;
};

}  // namespace host::geom
