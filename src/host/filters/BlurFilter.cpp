/*
 * Keeps two blur sizes and a quality, exposes them as named properties and copies them on clone;
 * no blurring is done here.
 */
#include "host/filters/BlurFilter.h"

#include "host/core/ClassInfo.h"

namespace host::filters {

// The values are stored as given, with no clamping of negative sizes or quality.
BlurFilter::BlurFilter(double blurX, double blurY, int32_t quality)
    : mBlurX(blurX), mBlurY(blurY), mQuality(quality) {}

const ClassInfo& BlurFilter::staticClassInfo() {
  // Built once on first use, with a getter and setter for each value.
  static const ClassInfo info("host.filters::BlurFilter", &BitmapFilter::staticClassInfo(),
                              ClassKind::Sealed, [](PropertyTable& t) {
                                t.add("blurX", &BlurFilter::blurX, &BlurFilter::setBlurX);
                                t.add("blurY", &BlurFilter::blurY, &BlurFilter::setBlurY);
                                t.add("quality", &BlurFilter::quality, &BlurFilter::setQuality);
                              });
  return info;
}
const ClassInfo& BlurFilter::classInfo() const { return staticClassInfo(); }

// The copy is independent: later writes to either filter leave the other alone.
Ref<BitmapFilter> BlurFilter::clone() const { return make<BlurFilter>(mBlurX, mBlurY, mQuality); }

}  // namespace host::filters
