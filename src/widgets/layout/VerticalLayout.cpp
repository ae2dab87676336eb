/*
 * Describes the column layout to the runtime: the property table it shares with the row layout,
 * plus two properties of its own. The setter for even distribution lives here too.
 */
#include "widgets/layout/VerticalLayout.h"

#include "widgets/layout/linearLayoutProperties.h"

namespace widgets::layout {

const host::ClassInfo& VerticalLayout::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.layout::VerticalLayout", &EventDispatcher::staticClassInfo(),
      host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        addLinearLayoutProperties(t);
        t.add("distributeHeights", &VerticalLayout::distributeHeights,
              &VerticalLayout::setDistributeHeights);
        t.add("scrollPositionVerticalAlign", &VerticalLayout::scrollPositionVerticalAlign,
              &VerticalLayout::setScrollPositionVerticalAlign);
      },
      &host::makeInstance<VerticalLayout>);
  return info;
}
const host::ClassInfo& VerticalLayout::classInfo() const { return staticClassInfo(); }

void VerticalLayout::setDistributeHeights(bool value) {
  // An unchanged value returns before the event. Otherwise the field is written first, so a
  // listener to "change" already reads the new value.
  if (_distribute == value) return;
  _distribute = value;
  dispatchEventWith("change");
}

}  // namespace widgets::layout
