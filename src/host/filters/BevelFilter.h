// A native bevel (a highlight and a shadow on opposite sides of the edges): kept on a display
// object's filter list; the native list does not draw it.
#pragma once

#include <cstdint>
#include <string>

#include "host/filters/BitmapFilter.h"

namespace host::filters {

// A plain set of values with no link between them: setting one changes no other, and nothing is
// derived or cached.
class BevelFilter : public BitmapFilter {
 public:
  // Every argument has a default, so a filter can be made with none: a white highlight and a black
  // shadow, both opaque, at distance 4 and 45 degrees. `explicit` stops a bare number from turning
  // into a filter.
  explicit BevelFilter(double distance = 4.0, double angle = 45, uint32_t highlightColor = 0xFFFFFF,
                       double highlightAlpha = 1.0, uint32_t shadowColor = 0,
                       double shadowAlpha = 1.0, double blurX = 4.0, double blurY = 4.0,
                       double strength = 1, int32_t quality = 1, std::string type = "inner",
                       bool knockout = false);
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  Ref<BitmapFilter> clone() const override;

  double distance() const { return mDistance; }
  void setDistance(double value) { mDistance = value; }
  double angle() const { return mAngle; }
  void setAngle(double value) { mAngle = value; }
  uint32_t highlightColor() const { return mHighlightColor; }
  // Keeps the 0xRRGGBB part only, so the getter may return less than was written: 0x80FFFFFF reads
  // back as 0xFFFFFF.
  void setHighlightColor(uint32_t value) { mHighlightColor = value & 0xFFFFFF; }
  double highlightAlpha() const { return mHighlightAlpha; }
  void setHighlightAlpha(double value) { mHighlightAlpha = value; }
  uint32_t shadowColor() const { return mShadowColor; }
  // Masked like the highlight; the shadow's opacity is held apart, in mShadowAlpha.
  void setShadowColor(uint32_t value) { mShadowColor = value & 0xFFFFFF; }
  double shadowAlpha() const { return mShadowAlpha; }
  void setShadowAlpha(double value) { mShadowAlpha = value; }
  double blurX() const { return mBlurX; }
  void setBlurX(double value) { mBlurX = value; }
  double blurY() const { return mBlurY; }
  void setBlurY(double value) { mBlurY = value; }
  double strength() const { return mStrength; }
  void setStrength(double value) { mStrength = value; }
  int32_t quality() const { return mQuality; }
  void setQuality(int32_t value) { mQuality = value; }
  // "inner", "outer" or "full".
  const std::string& type() const { return mType; }
  // Any string is accepted and kept as given. The reference type() returned earlier refers to this
  // same member, so it shows the new text.
  void setType(std::string value) { mType = std::move(value); }
  bool knockout() const { return mKnockout; }
  void setKnockout(bool value) { mKnockout = value; }

 private:
  // Declared in the order of the constructor's initialiser list, which is the order members are
  // initialised in; keep the two in step when adding one.
  double mDistance, mAngle;
  uint32_t mHighlightColor;
  double mHighlightAlpha;
  uint32_t mShadowColor;
  double mShadowAlpha, mBlurX, mBlurY, mStrength;
  int32_t mQuality;
  std::string mType;
  bool mKnockout;
};

}  // namespace host::filters
