// The scrolled content of a scroller. The scroller tells it how much of it is visible and
// where it is scrolled to; it reports its content size (its own width and height), the origin
// of its content (0 or negative) and the steps of a single scroll. It never moves its children
// to scroll: the scroller moves the whole view port.
#pragma once

#include "widgets/core/IWidgetControl.h"

namespace widgets::controls::supportClasses {

class IViewPort : public virtual core::IWidgetControl {
 public:
  // The visible size: the one imposed, or the measured one while the imposed one is NaN.
  virtual double visibleWidth() const = 0;
  virtual void setVisibleWidth(double value) = 0;
  virtual double minVisibleWidth() const = 0;
  virtual void setMinVisibleWidth(double value) = 0;
  virtual double maxVisibleWidth() const = 0;
  virtual void setMaxVisibleWidth(double value) = 0;
  virtual double visibleHeight() const = 0;
  virtual void setVisibleHeight(double value) = 0;
  virtual double minVisibleHeight() const = 0;
  virtual void setMinVisibleHeight(double value) = 0;
  virtual double maxVisibleHeight() const = 0;
  virtual void setMaxVisibleHeight(double value) = 0;
  virtual double contentX() const = 0;
  virtual double contentY() const = 0;
  virtual double horizontalScrollPosition() const = 0;
  virtual void setHorizontalScrollPosition(double value) = 0;
  virtual double verticalScrollPosition() const = 0;
  virtual void setVerticalScrollPosition(double value) = 0;
  virtual double horizontalScrollStep() const = 0;
  virtual double verticalScrollStep() const = 0;
};

}  // namespace widgets::controls::supportClasses
