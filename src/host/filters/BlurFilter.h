// A native blur: kept on a display object's filter list; the native list does not draw it.
#pragma once

#include <cstdint>

#include "host/filters/BitmapFilter.h"

namespace host::filters {

class BlurFilter : public BitmapFilter {
 public:
  explicit BlurFilter(double blurX = 4.0, double blurY = 4.0, int32_t quality = 1);
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  Ref<BitmapFilter> clone() const override;

  double blurX() const { return mBlurX; }
  void setBlurX(double value) { mBlurX = value; }
  double blurY() const { return mBlurY; }
  void setBlurY(double value) { mBlurY = value; }
  int32_t quality() const { return mQuality; }
  void setQuality(int32_t value) { mQuality = value; }

 private:
  double mBlurX, mBlurY;
  int32_t mQuality;
};

}  // namespace host::filters
