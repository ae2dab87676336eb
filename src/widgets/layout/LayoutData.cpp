/*
 * Stores the percentages of an item, announces their changes and describes the two layout data
 * classes to the host. Both classes share one property table, which points at the same setters
 * that direct callers use. Each class record is a function static, built on the first request and
 * kept for the rest of the program.
 */
#include "widgets/layout/LayoutData.h"

#include "engine/events/Event.h"

namespace widgets::layout {

void PercentLayoutData::setPercentWidth(double value) {
  if (_percentWidth == value) return;
  // Stored before the dispatch, so a listener that reads the percentage back gets the new value.
  _percentWidth = value;
  dispatchEventWith(engine::events::Event::CHANGE);
}

void PercentLayoutData::setPercentHeight(double value) {
  if (_percentHeight == value) return;
  _percentHeight = value;
  dispatchEventWith(engine::events::Event::CHANGE);
}

namespace {
void percentProperties(host::PropertyTable& t) {
  t.add("percentWidth", &PercentLayoutData::percentWidth, &PercentLayoutData::setPercentWidth);
  t.add("percentHeight", &PercentLayoutData::percentHeight, &PercentLayoutData::setPercentHeight);
}
}  // namespace

const host::ClassInfo& HorizontalLayoutData::staticClassInfo() {
  static const host::ClassInfo info("widgets.layout::HorizontalLayoutData",
                                    &EventDispatcher::staticClassInfo(), host::ClassKind::Sealed,
                                    &percentProperties, &host::makeInstance<HorizontalLayoutData>);
  return info;
}
const host::ClassInfo& HorizontalLayoutData::classInfo() const { return staticClassInfo(); }

const host::ClassInfo& VerticalLayoutData::staticClassInfo() {
  // Apart from the name and the factory this matches the row's record, so layouts tell the two
  // apart by C++ type.
  static const host::ClassInfo info("widgets.layout::VerticalLayoutData",
                                    &EventDispatcher::staticClassInfo(), host::ClassKind::Sealed,
                                    &percentProperties, &host::makeInstance<VerticalLayoutData>);
  return info;
}
const host::ClassInfo& VerticalLayoutData::classInfo() const { return staticClassInfo(); }

}  // namespace widgets::layout
