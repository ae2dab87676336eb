// A native display object that shows bitmap data at one pixel per point.
#pragma once

#include "host/display/BitmapData.h"
#include "host/display/DisplayObject.h"

namespace host::display {

class Bitmap : public DisplayObject {
 public:
  explicit Bitmap(const Ref<BitmapData>& bitmapData = nullptr, bool smoothing = false);

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  const Ref<BitmapData>& bitmapData() const { return mBitmapData; }
  void setBitmapData(const Ref<BitmapData>& value);
  bool smoothing() const { return mSmoothing; }
  void setSmoothing(bool value);

  // internal:
  // The bitmap's rectangle; empty without bitmap data or once it is disposed.
  geom::Rectangle contentBounds() const override;
  void drawContent(NativeCanvas& canvas, const geom::Matrix& toCanvas, double alpha) const override;

 private:
  Ref<BitmapData> mBitmapData;
  bool mSmoothing;
};

}  // namespace host::display
