/*
 * Implements the filter base, the settings shared by glow and shadow, and those two filters.
 * CoverageFilter holds the common values; the glow adds none, while the shadow adds a distance and
 * an angle from which its offset is worked out. Each concrete filter clones itself by passing its
 * current values to its own constructor. The class infos form a chain matching the inheritance,
 * each built on first use after its parent's.
 */
#include "host/filters/BitmapFilter.h"

#include <cmath>

#include "host/core/ClassInfo.h"

namespace host::filters {

const ClassInfo& BitmapFilter::staticClassInfo() {
  static const ClassInfo info("host.filters::BitmapFilter", &Object::staticClassInfo());
  return info;
}
const ClassInfo& BitmapFilter::classInfo() const { return staticClassInfo(); }

// The colour is cut to 24 bits here and in setColor, so mColor never carries an alpha byte;
// opacity is mAlpha alone. Nothing else is range-checked.
CoverageFilter::CoverageFilter(uint32_t color, double alpha, double blurX, double blurY,
                               double strength, int32_t quality, bool inner, bool knockout)
    : mBlurX(blurX),
      mBlurY(blurY),
      mColor(color & 0xFFFFFF),
      mAlpha(alpha),
      mStrength(strength),
      mQuality(quality),
      mInner(inner),
      mKnockout(knockout) {}

const ClassInfo& CoverageFilter::staticClassInfo() {
  // Registers the shared properties once, on the class both filters name as their parent.
  static const ClassInfo info(
      "host.filters::CoverageFilter", &BitmapFilter::staticClassInfo(), ClassKind::Sealed,
      [](PropertyTable& t) {
        t.add("blurX", &CoverageFilter::blurX, &CoverageFilter::setBlurX);
        t.add("blurY", &CoverageFilter::blurY, &CoverageFilter::setBlurY);
        t.add("color", &CoverageFilter::color, &CoverageFilter::setColor);
        t.add("alpha", &CoverageFilter::alpha, &CoverageFilter::setAlpha);
        t.add("strength", &CoverageFilter::strength, &CoverageFilter::setStrength);
        t.add("quality", &CoverageFilter::quality, &CoverageFilter::setQuality);
        t.add("inner", &CoverageFilter::inner, &CoverageFilter::setInner);
        t.add("knockout", &CoverageFilter::knockout, &CoverageFilter::setKnockout);
      });
  return info;
}
const ClassInfo& CoverageFilter::classInfo() const { return staticClassInfo(); }

// Passes everything on: a glow differs from its base only in its defaults, its class info and its
// clone, and keeps the base's zero offset.
GlowFilter::GlowFilter(uint32_t color, double alpha, double blurX, double blurY, double strength,
                       int32_t quality, bool inner, bool knockout)
    : CoverageFilter(color, alpha, blurX, blurY, strength, quality, inner, knockout) {}

const ClassInfo& GlowFilter::staticClassInfo() {
  // No property table of its own, as the class has no fields beyond the inherited ones.
  static const ClassInfo info("host.filters::GlowFilter", &CoverageFilter::staticClassInfo());
  return info;
}
const ClassInfo& GlowFilter::classInfo() const { return staticClassInfo(); }

Ref<BitmapFilter> GlowFilter::clone() const {
  // The shared fields are private to CoverageFilter, so they are read through its getters, in the
  // constructor's order.
  return make<GlowFilter>(color(), alpha(), blurX(), blurY(), strength(), quality(), inner(),
                          knockout());
}

// Distance and angle come before the colour here, unlike in the glow's constructor, so the two
// argument lists can't be exchanged.
DropShadowFilter::DropShadowFilter(double distance, double angle, uint32_t color, double alpha,
                                   double blurX, double blurY, double strength, int32_t quality,
                                   bool inner, bool knockout, bool hideObject)
    : CoverageFilter(color, alpha, blurX, blurY, strength, quality, inner, knockout),
      mDistance(distance),
      mAngle(angle),
      mHideObject(hideObject) {}

const ClassInfo& DropShadowFilter::staticClassInfo() {
  // Adds only what the shadow has beyond CoverageFilter.
  static const ClassInfo info(
      "host.filters::DropShadowFilter", &CoverageFilter::staticClassInfo(), ClassKind::Sealed,
      [](PropertyTable& t) {
        t.add("distance", &DropShadowFilter::distance, &DropShadowFilter::setDistance);
        t.add("angle", &DropShadowFilter::angle, &DropShadowFilter::setAngle);
        t.add("hideObject", &DropShadowFilter::hideObject, &DropShadowFilter::setHideObject);
      });
  return info;
}
const ClassInfo& DropShadowFilter::classInfo() const { return staticClassInfo(); }

Ref<BitmapFilter> DropShadowFilter::clone() const {
  // hideObject goes last; a field left out here would silently fall back to its default in the
  // copy.
  return make<DropShadowFilter>(mDistance, mAngle, color(), alpha(), blurX(), blurY(), strength(),
                                quality(), inner(), knockout(), mHideObject);
}

double DropShadowFilter::offsetX() const { return mDistance * std::cos(mAngle * M_PI / 180); }
double DropShadowFilter::offsetY() const { return mDistance * std::sin(mAngle * M_PI / 180); }

}  // namespace host::filters
