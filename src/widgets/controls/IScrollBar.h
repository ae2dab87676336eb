// What a scroller needs of a scroll bar: a range with a page size. A bar dispatches "change"
// when the user moves it and "beginInteraction" / "endInteraction" around a drag. Bars are
// controls (core::WidgetControl): the scroller places, shows and styles them through the
// control itself, by name for the styles.
#pragma once

#include "widgets/controls/IRange.h"

namespace widgets::controls {

class IScrollBar : public virtual IRange {
 public:
  virtual double page() const = 0;
  virtual void setPage(double value) = 0;
};

}  // namespace widgets::controls
