// A display object that a layout positions: its layout data and whether it takes part.
#pragma once

#include "widgets/core/IWidgetDisplayObject.h"

namespace widgets::layout {

class ILayoutData;

class ILayoutDisplayObject : public virtual core::IWidgetDisplayObject {
 public:
  virtual ILayoutData* layoutData() const = 0;
  virtual void setLayoutData(const host::Ref<ILayoutData>& value) = 0;
  virtual bool includeInLayout() const = 0;
  virtual void setIncludeInLayout(bool value) = 0;
};

}  // namespace widgets::layout
