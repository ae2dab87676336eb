#include "host/filters/BitmapFilter.h"

#include <cmath>

#include "host/core/ClassInfo.h"

namespace host::filters {

BitmapFilter::BitmapFilter(uint32_t color, double alpha, double blurX, double blurY,
                           double strength, int32_t quality, bool inner, bool knockout)
    : mBlurX(blurX),
      mBlurY(blurY),
      mColor(color & 0xFFFFFF),
      mAlpha(alpha),
      mStrength(strength),
      mQuality(quality),
      mInner(inner),
      mKnockout(knockout) {}

const ClassInfo& BitmapFilter::staticClassInfo() {
  static const ClassInfo info(
      "host.filters::BitmapFilter", &Object::staticClassInfo(), ClassKind::Sealed,
      [](PropertyTable& t) {
        t.add("blurX", &BitmapFilter::blurX, &BitmapFilter::setBlurX);
        t.add("blurY", &BitmapFilter::blurY, &BitmapFilter::setBlurY);
        t.add("color", &BitmapFilter::color, &BitmapFilter::setColor);
        t.add("alpha", &BitmapFilter::alpha, &BitmapFilter::setAlpha);
        t.add("strength", &BitmapFilter::strength, &BitmapFilter::setStrength);
        t.add("quality", &BitmapFilter::quality, &BitmapFilter::setQuality);
        t.add("inner", &BitmapFilter::inner, &BitmapFilter::setInner);
        t.add("knockout", &BitmapFilter::knockout, &BitmapFilter::setKnockout);
      });
  return info;
}
const ClassInfo& BitmapFilter::classInfo() const { return staticClassInfo(); }

GlowFilter::GlowFilter(uint32_t color, double alpha, double blurX, double blurY, double strength,
                       int32_t quality, bool inner, bool knockout)
    : BitmapFilter(color, alpha, blurX, blurY, strength, quality, inner, knockout) {}

const ClassInfo& GlowFilter::staticClassInfo() {
  static const ClassInfo info("host.filters::GlowFilter", &BitmapFilter::staticClassInfo());
  return info;
}
const ClassInfo& GlowFilter::classInfo() const { return staticClassInfo(); }

DropShadowFilter::DropShadowFilter(double distance, double angle, uint32_t color, double alpha,
                                   double blurX, double blurY, double strength, int32_t quality,
                                   bool inner, bool knockout, bool hideObject)
    : BitmapFilter(color, alpha, blurX, blurY, strength, quality, inner, knockout),
      mDistance(distance),
      mAngle(angle),
      mHideObject(hideObject) {}

const ClassInfo& DropShadowFilter::staticClassInfo() {
  static const ClassInfo info(
      "host.filters::DropShadowFilter", &BitmapFilter::staticClassInfo(), ClassKind::Sealed,
      [](PropertyTable& t) {
        t.add("distance", &DropShadowFilter::distance, &DropShadowFilter::setDistance);
        t.add("angle", &DropShadowFilter::angle, &DropShadowFilter::setAngle);
        t.add("hideObject", &DropShadowFilter::hideObject, &DropShadowFilter::setHideObject);
      });
  return info;
}
const ClassInfo& DropShadowFilter::classInfo() const { return staticClassInfo(); }

double DropShadowFilter::offsetX() const { return mDistance * std::cos(mAngle * M_PI / 180); }
double DropShadowFilter::offsetY() const { return mDistance * std::sin(mAngle * M_PI / 180); }

}  // namespace host::filters
