// Per-item layout data asking for a percentage of the available width or height (NaN: not
// set). The row layout reads HorizontalLayoutData, the column layout VerticalLayoutData.
// A write of a different value (NaN always counts as different) dispatches "change".
#pragma once

#include <limits>

#include "engine/events/EventDispatcher.h"
#include "widgets/layout/ILayoutData.h"

namespace widgets::layout {

class PercentLayoutData : public engine::events::EventDispatcher, public virtual ILayoutData {
 public:
  virtual double percentWidth() const { return _percentWidth; }
  virtual void setPercentWidth(double value);
  virtual double percentHeight() const { return _percentHeight; }
  virtual void setPercentHeight(double value);

 protected:
  PercentLayoutData(double percentWidth, double percentHeight)
      : _percentWidth(percentWidth), _percentHeight(percentHeight) {}

 private:
  double _percentWidth;
  double _percentHeight;
};

class HorizontalLayoutData : public PercentLayoutData {
 public:
  explicit HorizontalLayoutData(double percentWidth = std::numeric_limits<double>::quiet_NaN(),
                                double percentHeight = std::numeric_limits<double>::quiet_NaN())
      : PercentLayoutData(percentWidth, percentHeight) {}
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
};

class VerticalLayoutData : public PercentLayoutData {
 public:
  explicit VerticalLayoutData(double percentWidth = std::numeric_limits<double>::quiet_NaN(),
                              double percentHeight = std::numeric_limits<double>::quiet_NaN())
      : PercentLayoutData(percentWidth, percentHeight) {}
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
};

}  // namespace widgets::layout
