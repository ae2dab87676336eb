// Native bitmap filters. A display object keeps copies of the filters written to its list and
// hands out copies when the list is read, so a filter is a plain value object that `clone`s
// itself. Native text draws the glow and the drop shadow (a coloured copy of the text's blurred
// coverage, `CoverageFilter`); blur, bevel and colour-matrix filters are kept, not drawn.
// Blur sizes are in pixels; angles are in degrees.
#pragma once

#include <cstdint>

#include "host/core/Object.h"

namespace host::filters {

class BitmapFilter : public Object {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // A new filter of the same class holding the same values.
  virtual Ref<BitmapFilter> clone() const = 0;

 protected:
  BitmapFilter() = default;
};

// The glow and the drop shadow: the object's coverage blurred, coloured and drawn under it
// (or inside it), a shadow moved by its offset.
class CoverageFilter : public BitmapFilter {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  double blurX() const { return mBlurX; }
  void setBlurX(double value) { mBlurX = value; }
  double blurY() const { return mBlurY; }
  void setBlurY(double value) { mBlurY = value; }
  uint32_t color() const { return mColor; }
  void setColor(uint32_t value) { mColor = value & 0xFFFFFF; }
  double alpha() const { return mAlpha; }
  void setAlpha(double value) { mAlpha = value; }
  double strength() const { return mStrength; }
  void setStrength(double value) { mStrength = value; }
  int32_t quality() const { return mQuality; }
  void setQuality(int32_t value) { mQuality = value; }
  bool inner() const { return mInner; }
  void setInner(bool value) { mInner = value; }
  bool knockout() const { return mKnockout; }
  void setKnockout(bool value) { mKnockout = value; }
  // The shadow's offset: 0 for a glow.
  virtual double offsetX() const { return 0; }
  virtual double offsetY() const { return 0; }

 protected:
  CoverageFilter(uint32_t color, double alpha, double blurX, double blurY, double strength,
                 int32_t quality, bool inner, bool knockout);

 private:
  double mBlurX, mBlurY;
  uint32_t mColor;
  double mAlpha, mStrength;
  int32_t mQuality;
  bool mInner, mKnockout;
};

class GlowFilter : public CoverageFilter {
 public:
  explicit GlowFilter(uint32_t color = 0xFF0000, double alpha = 1.0, double blurX = 6.0,
                      double blurY = 6.0, double strength = 2, int32_t quality = 1,
                      bool inner = false, bool knockout = false);
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  Ref<BitmapFilter> clone() const override;
};

class DropShadowFilter : public CoverageFilter {
 public:
  explicit DropShadowFilter(double distance = 4.0, double angle = 45, uint32_t color = 0,
                            double alpha = 1.0, double blurX = 4.0, double blurY = 4.0,
                            double strength = 1.0, int32_t quality = 1, bool inner = false,
                            bool knockout = false, bool hideObject = false);
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  Ref<BitmapFilter> clone() const override;

  double distance() const { return mDistance; }
  void setDistance(double value) { mDistance = value; }
  double angle() const { return mAngle; }
  void setAngle(double value) { mAngle = value; }
  bool hideObject() const { return mHideObject; }
  void setHideObject(bool value) { mHideObject = value; }
  double offsetX() const override;
  double offsetY() const override;

 private:
  double mDistance, mAngle;
  bool mHideObject;
};

}  // namespace host::filters
