// A native display object that only shows vector drawing (graphics).
#pragma once

#include "host/display/DisplayObject.h"
#include "host/display/Graphics.h"

namespace host::display {

class Shape : public DisplayObject {
 public:
  Shape();

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  Graphics& graphics() { return mGraphics; }
  const Graphics& graphics() const { return mGraphics; }

  // internal:
  geom::Rectangle contentBounds() const override;
  void drawContent(NativeCanvas& canvas, const geom::Matrix& toCanvas, double alpha) const override;

 private:
  Graphics mGraphics;
};

}  // namespace host::display
