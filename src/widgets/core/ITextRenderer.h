// A control that shows read-only text, as button labels use it. The default renderer is made
// by WidgetControl::defaultTextRendererFactory.
#pragma once

#include <string>

#include "host/geom/Point.h"
#include "widgets/core/ITextBaselineControl.h"

namespace widgets::core {

class ITextRenderer : public virtual ITextBaselineControl {
 public:
  virtual std::string text() const = 0;
  virtual void setText(const std::string& value) = 0;
  virtual bool wordWrap() const = 0;
  virtual void setWordWrap(bool value) = 0;
  // The width (x) and height (y) the renderer wants, written into `result` when given.
  virtual host::geom::Point measureText(host::geom::Point* result = nullptr) = 0;
};

}  // namespace widgets::core
