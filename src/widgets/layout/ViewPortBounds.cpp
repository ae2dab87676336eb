/*
 * Supplies the runtime class descriptions for the two data holders of a layout pass: the space
 * offered and the sizes reported. Each description is a function-local static, built on the first
 * call and handed out by reference afterwards, so its address can serve as the class's identity.
 */
#include "widgets/layout/ViewPortBounds.h"

namespace widgets::layout {

const host::ClassInfo& ViewPortBounds::staticClassInfo() {
  static const host::ClassInfo info("widgets.layout::ViewPortBounds",
                                    &host::Object::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<ViewPortBounds>);
  return info;
}
const host::ClassInfo& ViewPortBounds::classInfo() const { return staticClassInfo(); }

const host::ClassInfo& LayoutBoundsResult::staticClassInfo() {
  static const host::ClassInfo info("widgets.layout::LayoutBoundsResult",
                                    &host::Object::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<LayoutBoundsResult>);
  return info;
}
const host::ClassInfo& LayoutBoundsResult::classInfo() const { return staticClassInfo(); }

}  // namespace widgets::layout
