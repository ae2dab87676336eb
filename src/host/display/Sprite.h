// A native container with its own vector drawing (graphics), drawn beneath
// its children. The engine's native overlay is one.
#pragma once

#include "host/display/DisplayObjectContainer.h"
#include "host/display/Graphics.h"

namespace host::display {

class Sprite : public DisplayObjectContainer {
 public:
  Sprite();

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
