// A control with a selected flag, and one that knows the toggle group holding it.
#pragma once

#include "widgets/core/IWidgetControl.h"

namespace widgets::core {

class ToggleGroup;

class IToggle : public virtual IWidgetControl {
 public:
  virtual bool isSelected() const = 0;
  virtual void setIsSelected(bool value) = 0;
};

class IGroupedToggle : public virtual IToggle {
 public:
  virtual ToggleGroup* toggleGroup() const = 0;
  virtual void setToggleGroup(const host::Ref<ToggleGroup>& value) = 0;
};

}  // namespace widgets::core
