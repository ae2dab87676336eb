// The space a container offers a layout pass.
#pragma once

#include <limits>

#include "host/core/ClassInfo.h"

namespace widgets::layout {

class ViewPortBounds : public host::Object {
 public:
  ViewPortBounds() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  double x = 0;
  double y = 0;
  double scrollX = 0;
  double scrollY = 0;
  // NaN: the layout chooses.
  double explicitWidth = std::numeric_limits<double>::quiet_NaN();
  double explicitHeight = std::numeric_limits<double>::quiet_NaN();
  double minWidth = 0;
  double minHeight = 0;
  double maxWidth = std::numeric_limits<double>::infinity();
  double maxHeight = std::numeric_limits<double>::infinity();
};

// What a layout pass reports: the view port's and the content's size.
class LayoutBoundsResult : public host::Object {
 public:
  LayoutBoundsResult() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  double contentX = 0;
  double contentY = 0;
  double viewPortWidth = std::numeric_limits<double>::quiet_NaN();
  double viewPortHeight = std::numeric_limits<double>::quiet_NaN();
  double contentWidth = std::numeric_limits<double>::quiet_NaN();
  double contentHeight = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace widgets::layout
