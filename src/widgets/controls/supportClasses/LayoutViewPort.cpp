/*
 * Works out how large the scrolled content is, where it begins and how much of it shows. Setters
 * store a value and invalidate, and the next draw brings the results up to date. With a layout
 * object, refreshViewPortBounds hands over the limits and scroll position, and draw copies the
 * answer out of _layoutResult. Without one, handleManualLayout measures the children and fills
 * both the fields and _layoutResult itself. In the explicit sizes NaN means that nothing is
 * imposed and the measured size counts.
 */
#include "widgets/controls/supportClasses/LayoutViewPort.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/core/Error.h"
#include "widgets/layout/ILayoutDisplayObject.h"

namespace widgets::controls::supportClasses {

using engine::display::DisplayObject;
using host::Ref;

// Infinity leaves the content without an upper limit, and NaN starts both axes in measuring mode.
LayoutViewPort::LayoutViewPort()
    : _maxVisibleWidth(std::numeric_limits<double>::infinity()),
      _explicitVisibleWidth(std::numeric_limits<double>::quiet_NaN()),
      _maxVisibleHeight(std::numeric_limits<double>::infinity()),
      _explicitVisibleHeight(std::numeric_limits<double>::quiet_NaN()) {}

const host::ClassInfo& LayoutViewPort::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.controls.supportClasses::LayoutViewPort", &LayoutGroup::staticClassInfo(),
      host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        using V = LayoutViewPort;
        t.add("minVisibleWidth", &V::minVisibleWidth, &V::setMinVisibleWidth);
        t.add("maxVisibleWidth", &V::maxVisibleWidth, &V::setMaxVisibleWidth);
        t.add("visibleWidth", &V::visibleWidth, &V::setVisibleWidth);
        t.add("minVisibleHeight", &V::minVisibleHeight, &V::setMinVisibleHeight);
        t.add("maxVisibleHeight", &V::maxVisibleHeight, &V::setMaxVisibleHeight);
        t.add("visibleHeight", &V::visibleHeight, &V::setVisibleHeight);
        // The content origin and the scroll steps are results, so they are registered without a
        // setter.
        t.add("contentX", &V::contentX);
        t.add("contentY", &V::contentY);
        t.add("horizontalScrollStep", &V::horizontalScrollStep);
        t.add("verticalScrollStep", &V::verticalScrollStep);
        t.add("horizontalScrollPosition", &V::horizontalScrollPosition,
              &V::setHorizontalScrollPosition);
        t.add("verticalScrollPosition", &V::verticalScrollPosition, &V::setVerticalScrollPosition);
      },
      &host::makeInstance<LayoutViewPort>);
  return info;
}
const host::ClassInfo& LayoutViewPort::classInfo() const { return staticClassInfo(); }

// ---- properties

void LayoutViewPort::setLimit(double& field, double value, const char* nanError) {
  // NaN equals nothing, so it always gets past this test to the check below. The throw comes
  // before the store, which leaves the old limit in place.
  if (field == value) return;
  if (std::isnan(value)) throw host::ArgumentError(nanError);
  field = value;
  invalidate(INVALIDATION_FLAG_SIZE);
}

void LayoutViewPort::setExplicitVisible(double& field, double value) {
  // NaN does not equal NaN, so the second test is needed. Without it, setting NaN again would
  // invalidate the size each time.
  if (field == value || (std::isnan(field) && std::isnan(value))) return;
  field = value;
  invalidate(INVALIDATION_FLAG_SIZE);
}

void LayoutViewPort::setScrollPosition(double& field, double value) {
  if (field == value) return;
  field = value;
  // Scrolling has its own flag, so a new position does not count as a change of size.
  invalidate(INVALIDATION_FLAG_SCROLL);
}

void LayoutViewPort::setMinVisibleWidth(double value) {
  setLimit(_minVisibleWidth, value, "minVisibleWidth cannot be NaN");
}
void LayoutViewPort::setMaxVisibleWidth(double value) {
  setLimit(_maxVisibleWidth, value, "maxVisibleWidth cannot be NaN");
}
void LayoutViewPort::setMinVisibleHeight(double value) {
  setLimit(_minVisibleHeight, value, "minVisibleHeight cannot be NaN");
}
void LayoutViewPort::setMaxVisibleHeight(double value) {
  setLimit(_maxVisibleHeight, value, "maxVisibleHeight cannot be NaN");
}

double LayoutViewPort::visibleWidth() const {
  // With nothing imposed this is the result of the last draw, and 0 before the first one.
  return std::isnan(_explicitVisibleWidth) ? _actualVisibleWidth : _explicitVisibleWidth;
}
void LayoutViewPort::setVisibleWidth(double value) {
  setExplicitVisible(_explicitVisibleWidth, value);
}
double LayoutViewPort::visibleHeight() const {
  return std::isnan(_explicitVisibleHeight) ? _actualVisibleHeight : _explicitVisibleHeight;
}
void LayoutViewPort::setVisibleHeight(double value) {
  setExplicitVisible(_explicitVisibleHeight, value);
}

double LayoutViewPort::horizontalScrollStep() const {
  // For an actual size of 300 by 200 both steps are 20.
  return std::min(actualWidth, actualHeight) / 10;
}
double LayoutViewPort::verticalScrollStep() const {
  return std::min(actualWidth, actualHeight) / 10;
}

void LayoutViewPort::setHorizontalScrollPosition(double value) {
  setScrollPosition(_horizontalScrollPosition, value);
}
void LayoutViewPort::setVerticalScrollPosition(double value) {
  setScrollPosition(_verticalScrollPosition, value);
}

// ---- measurement

void LayoutViewPort::draw() {
  // Read before the base draw, so the decision below rests on what was invalid when this pass
  // began.
  const bool layoutInvalid = isInvalid(INVALIDATION_FLAG_LAYOUT);
  const bool sizeInvalid = isInvalid(INVALIDATION_FLAG_SIZE);
  const bool scrollInvalid = isInvalid(INVALIDATION_FLAG_SCROLL);
  LayoutGroup::draw();
  // Without a layout, handleManualLayout has already set these four fields, and copying here would
  // replace a negative content origin with the 0 it puts in _layoutResult.
  if (_layout && (layoutInvalid || sizeInvalid || scrollInvalid)) {
    _contentX = _layoutResult->contentX;
    _contentY = _layoutResult->contentY;
    _actualVisibleWidth = _layoutResult->viewPortWidth;
    _actualVisibleHeight = _layoutResult->viewPortHeight;
  }
}

void LayoutViewPort::refreshViewPortBounds() {
  viewPortBounds->x = 0;
  viewPortBounds->y = 0;
  viewPortBounds->scrollX = _horizontalScrollPosition;
  viewPortBounds->scrollY = _verticalScrollPosition;
  viewPortBounds->explicitWidth = _explicitVisibleWidth;
  viewPortBounds->explicitHeight = _explicitVisibleHeight;
  viewPortBounds->minWidth = _minVisibleWidth;
  viewPortBounds->minHeight = _minVisibleHeight;
  viewPortBounds->maxWidth = _maxVisibleWidth;
  viewPortBounds->maxHeight = _maxVisibleHeight;
}

void LayoutViewPort::handleManualLayout() {
  // Starting at 0 keeps the origin inside the measured area, so contentX and contentY are never
  // positive. Children at x -20 (width 50) and x 100 (width 30) give minX -20, maxX 130 and a
  // content width of 150.
  double minX = 0;
  double minY = 0;
  // An imposed size is the least far edge: with 300 imposed and children ending at 130, the
  // content is still 300 wide, before the limits apply.
  double maxX = std::isnan(_explicitVisibleWidth) ? 0 : _explicitVisibleWidth;
  double maxY = std::isnan(_explicitVisibleHeight) ? 0 : _explicitVisibleHeight;
  {
    IgnoringChildChanges ignoring(*this);
    // The size is read again on each turn and the item is held by a Ref, so neither goes stale if
    // validating a child changes the list.
    for (size_t i = 0; i < _items.size(); ++i) {
      const Ref<DisplayObject> item = _items[i];
      // Validated first, so the width and height read below are up to date.
      validateIfValidating(item.get());
      const double x = item->x();
      const double y = item->y();
      // std::min and std::max keep the edge when the other value is NaN.
      minX = std::min(minX, x);
      minY = std::min(minY, y);
      maxX = std::max(maxX, x + item->width());
      maxY = std::max(maxY, y + item->height());
    }
  }
  _contentX = minX;
  _contentY = minY;
  double contentWidth = maxX - minX;
  // The limits apply to the content size. An empty list measures 0 here and is raised to the
  // minimum.
  if (contentWidth < _minVisibleWidth)
    contentWidth = _minVisibleWidth;
  else if (contentWidth > _maxVisibleWidth)
    contentWidth = _maxVisibleWidth;
  double contentHeight = maxY - minY;
  if (contentHeight < _minVisibleHeight)
    contentHeight = _minVisibleHeight;
  else if (contentHeight > _maxVisibleHeight)
    contentHeight = _maxVisibleHeight;
  // An imposed visible size is used as given, without the limits.
  _actualVisibleWidth = std::isnan(_explicitVisibleWidth) ? contentWidth : _explicitVisibleWidth;
  _actualVisibleHeight =
      std::isnan(_explicitVisibleHeight) ? contentHeight : _explicitVisibleHeight;
  _layoutResult->contentX = 0;
  _layoutResult->contentY = 0;
  _layoutResult->contentWidth = contentWidth;
  _layoutResult->contentHeight = contentHeight;
  _layoutResult->viewPortWidth = _actualVisibleWidth;
  _layoutResult->viewPortHeight = _actualVisibleHeight;
}

}  // namespace widgets::controls::supportClasses
