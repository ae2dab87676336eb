// A scroll bar that can lie either way: "horizontal" or "vertical".
#pragma once

#include <string>

#include "widgets/controls/IScrollBar.h"

namespace widgets::controls {

class IDirectionalScrollBar : public virtual IScrollBar {
 public:
  virtual const std::string& direction() const = 0;
  virtual void setDirection(const std::string& value) = 0;
};

}  // namespace widgets::controls
