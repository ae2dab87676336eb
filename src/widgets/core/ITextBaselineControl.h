// A control that shows text and knows where its first line's baseline lies.
#pragma once

#include "widgets/core/IWidgetControl.h"

namespace widgets::core {

class ITextBaselineControl : public virtual IWidgetControl {
 public:
  // Distance from the control's top to the baseline of its first line of text.
  virtual double baseline() const = 0;
};

}  // namespace widgets::core
