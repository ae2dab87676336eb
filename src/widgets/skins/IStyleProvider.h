// Sets the styles of a control once, when the control is initialised.
#pragma once

#include "host/core/Object.h"

namespace widgets::core {
class IWidgetControl;
}

namespace widgets::skins {

class IStyleProvider : public virtual host::Object {
 public:
  virtual void applyStyles(core::IWidgetControl* target) = 0;
};

}  // namespace widgets::skins
