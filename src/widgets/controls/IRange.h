// A control showing a value between a minimum and a maximum, moved in steps.
#pragma once

#include "widgets/core/IWidgetControl.h"

namespace widgets::controls {

class IRange : public virtual core::IWidgetControl {
 public:
  virtual double minimum() const = 0;
  virtual void setMinimum(double value) = 0;
  virtual double maximum() const = 0;
  virtual void setMaximum(double value) = 0;
  virtual double value() const = 0;
  virtual void setValue(double value) = 0;
  virtual double step() const = 0;
  virtual void setStep(double value) = 0;
};

}  // namespace widgets::controls
