/*
 * Describes the horizontal layout to the host's class information, adding two properties of its
 * own to those from addLinearLayoutProperties, and implements the setter that announces a changed
 * distribution flag.
 */
#include "widgets/layout/HorizontalLayout.h"

#include "widgets/layout/linearLayoutProperties.h"

namespace widgets::layout {

const host::ClassInfo& HorizontalLayout::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.layout::HorizontalLayout", &EventDispatcher::staticClassInfo(),
      host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        addLinearLayoutProperties(t);
        t.add("distributeWidths", &HorizontalLayout::distributeWidths,
              &HorizontalLayout::setDistributeWidths);
        t.add("scrollPositionHorizontalAlign", &HorizontalLayout::scrollPositionHorizontalAlign,
              &HorizontalLayout::setScrollPositionHorizontalAlign);
      },
      &host::makeInstance<HorizontalLayout>);
  return info;
}
const host::ClassInfo& HorizontalLayout::classInfo() const { return staticClassInfo(); }

void HorizontalLayout::setDistributeWidths(bool value) {
  // Setting the same value dispatches nothing; otherwise the flag is stored first, so "change"
  // listeners read the new value.
  if (_distribute == value) return;
  _distribute = value;
  dispatchEventWith("change");
}

}  // namespace widgets::layout
