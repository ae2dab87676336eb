// An object that the validation queue validates once per frame: controls and the slice and
// tiled images.
#pragma once

#include <cstdint>

#include "widgets/core/IWidgetDisplayObject.h"

namespace widgets::core {

class IValidating : public virtual IWidgetDisplayObject {
 public:
  // Steps from the stage; -1 off the stage.
  virtual int32_t depth() const = 0;
  virtual void validate() = 0;
};

}  // namespace widgets::core
