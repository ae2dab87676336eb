// What every control offers beyond a validating display object: size bounds, the enabled
// flag, style names and provider, and setSize.
#pragma once

#include <string>

#include "host/core/Object.h"
#include "widgets/core/IValidating.h"

namespace host::geom {
class Rectangle;
}

namespace widgets::skins {
class IStyleProvider;
}

namespace widgets::core {

class TokenList;

class IWidgetControl : public virtual IValidating {
 public:
  // Both bounds are plain doubles read and written separately, so an implementer has to settle for
  // itself what happens when a minimum exceeds its maximum.
  virtual double minWidth() const = 0;
  virtual void setMinWidth(double value) = 0;
  virtual double minHeight() const = 0;
  virtual void setMinHeight(double value) = 0;
  virtual double maxWidth() const = 0;
  virtual void setMaxWidth(double value) = 0;
  virtual double maxHeight() const = 0;
  virtual void setMaxHeight(double value) = 0;
  virtual bool isEnabled() const = 0;
  // showStateIcon passes the owner's flag on to an icon that is a control, on each call and not
  // just when the icon changes, so a setter should expect repeated equal values.
  virtual void setIsEnabled(bool value) = 0;
  virtual bool isInitialized() const = 0;
  virtual bool isCreated() const = 0;
  virtual TokenList* nameList() const = 0;
  virtual TokenList* styleNameList() const = 0;
  virtual std::string styleName() const = 0;
  virtual void setStyleName(const std::string& value) = 0;
  // Returned as a bare pointer although the setter takes a Ref: a caller that keeps the provider
  // needs a Ref of its own.
  virtual skins::IStyleProvider* styleProvider() const = 0;
  virtual void setStyleProvider(const host::Ref<skins::IStyleProvider>& value) = 0;
  virtual void setSize(double width, double height) = 0;
};

}  // namespace widgets::core
