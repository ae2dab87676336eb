/*
 * Stores the bevel's settings, publishes them by name and copies them; no drawing is computed
 * here. The values enter through the constructor or the setters, and clone sends them through the
 * constructor again, so a copy shares nothing with its source.
 */
#include "host/filters/BevelFilter.h"

#include <utility>

#include "host/core/ClassInfo.h"

namespace host::filters {

// Both colours lose their top eight bits, as in the setters: 0xFF336699 is kept as 0x336699. The
// other values are stored unchecked.
BevelFilter::BevelFilter(double distance, double angle, uint32_t highlightColor,
                         double highlightAlpha, uint32_t shadowColor, double shadowAlpha,
                         double blurX, double blurY, double strength, int32_t quality,
                         std::string type, bool knockout)
    : mDistance(distance),
      mAngle(angle),
      mHighlightColor(highlightColor & 0xFFFFFF),
      mHighlightAlpha(highlightAlpha),
      mShadowColor(shadowColor & 0xFFFFFF),
      mShadowAlpha(shadowAlpha),
      mBlurX(blurX),
      mBlurY(blurY),
      mStrength(strength),
      mQuality(quality),
      mType(std::move(type)),
      mKnockout(knockout) {}

const ClassInfo& BevelFilter::staticClassInfo() {
  // Each name is tied to a getter and setter pair, so a write by name gets the same colour masking
  // as a direct call. A new setting needs an entry here as well as a place in the constructor and
  // in clone.
  static const ClassInfo info("host.filters::BevelFilter", &BitmapFilter::staticClassInfo(),
                              ClassKind::Sealed, [](PropertyTable& t) {
                                using B = BevelFilter;
                                t.add("distance", &B::distance, &B::setDistance);
                                t.add("angle", &B::angle, &B::setAngle);
                                t.add("highlightColor", &B::highlightColor, &B::setHighlightColor);
                                t.add("highlightAlpha", &B::highlightAlpha, &B::setHighlightAlpha);
                                t.add("shadowColor", &B::shadowColor, &B::setShadowColor);
                                t.add("shadowAlpha", &B::shadowAlpha, &B::setShadowAlpha);
                                t.add("blurX", &B::blurX, &B::setBlurX);
                                t.add("blurY", &B::blurY, &B::setBlurY);
                                t.add("strength", &B::strength, &B::setStrength);
                                t.add("quality", &B::quality, &B::setQuality);
                                t.add("type", &B::type, &B::setType);
                                t.add("knockout", &B::knockout, &B::setKnockout);
                              });
  return info;
}
// Virtual, so a filter held as a BitmapFilter still reports its own class.
const ClassInfo& BevelFilter::classInfo() const { return staticClassInfo(); }

Ref<BitmapFilter> BevelFilter::clone() const {
  // The arguments must follow the constructor's order exactly: many neighbours are doubles, so a
  // swapped pair would compile and give a wrong copy.
  return make<BevelFilter>(mDistance, mAngle, mHighlightColor, mHighlightAlpha, mShadowColor,
                           mShadowAlpha, mBlurX, mBlurY, mStrength, mQuality, mType, mKnockout);
}

}  // namespace host::filters
