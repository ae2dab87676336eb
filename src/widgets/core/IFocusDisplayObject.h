// A display object that a focus manager may give keyboard focus to, and the manager itself.
// No class of the library implements IFocusManager: an application supplies one.
#pragma once

#include "engine/display/DisplayObjectContainer.h"
#include "widgets/core/IWidgetDisplayObject.h"

namespace widgets::core {

class IFocusDisplayObject;

class IFocusManager : public virtual host::Object {
 public:
  virtual bool isEnabled() const = 0;
  virtual void setIsEnabled(bool value) = 0;
  // The object that has focus, or null.
  virtual IFocusDisplayObject* focus() const = 0;
  virtual void setFocus(const host::Ref<IFocusDisplayObject>& value) = 0;
  virtual engine::display::DisplayObjectContainer* root() const = 0;
};

class IFocusDisplayObject : public virtual IWidgetDisplayObject {
 public:
  virtual IFocusManager* focusManager() const = 0;
  virtual void setFocusManager(const host::Ref<IFocusManager>& value) = 0;
  virtual bool isFocusEnabled() const = 0;
  virtual void setIsFocusEnabled(bool value) = 0;
  virtual IFocusDisplayObject* nextTabFocus() const = 0;
  virtual void setNextTabFocus(const host::Ref<IFocusDisplayObject>& value) = 0;
  virtual IFocusDisplayObject* previousTabFocus() const = 0;
  virtual void setPreviousTabFocus(const host::Ref<IFocusDisplayObject>& value) = 0;
  virtual IFocusDisplayObject* focusOwner() const = 0;
  virtual void setFocusOwner(const host::Ref<IFocusDisplayObject>& value) = 0;
  virtual void showFocus() = 0;
  virtual void hideFocus() = 0;
};

}  // namespace widgets::core
