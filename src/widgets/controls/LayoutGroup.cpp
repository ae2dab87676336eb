/*
 * Keeps _items in step with the display list through the child operations overridden here, and
 * turns changes into invalidation flags that draw works off together. A pass brings in declared
 * content, picks the background skin, measures through the layout object or by hand, sets the
 * group's size, stretches the skin to it, validates the children and updates the clip. Both ways
 * of measuring fill the same _layoutResult, so the sizing after them does not depend on which one
 * ran. Listeners on the children and on the layout object feed later changes back as layout
 * invalidations.
 */
#include "widgets/controls/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/RenderSupport.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "widgets/core/IValidating.h"
#include "widgets/events/WidgetEventType.h"
#include "widgets/layout/ILayoutDisplayObject.h"
#include "widgets/layout/ItemInterfaces.h"

namespace widgets::controls {

using engine::display::DisplayObject;
using engine::events::Event;
using engine::events::EventDispatcher;
using events::WidgetEventType;
using host::Ref;

host::Ref<skins::IStyleProvider> LayoutGroup::globalStyleProvider;

// Null is accepted, so validateChildren can pass the current background skin without checking that
// there is one.
void LayoutGroup::validateIfValidating(DisplayObject* object) {
  if (!object) return;
  if (auto* validating = layout::ItemInterfaces::of(*object).validating(*object))
    validating->validate();
}

// NaN marks the background size as not measured yet: refreshBackgroundSkin tests for it, and draw
// leaves a NaN out of its comparison. The bounds and result objects are made once here and
// refilled on each pass.
LayoutGroup::LayoutGroup()
    : viewPortBounds(host::make<layout::ViewPortBounds>()),
      _layoutResult(host::make<layout::LayoutBoundsResult>()),
      originalBackgroundWidth(std::numeric_limits<double>::quiet_NaN()),
      originalBackgroundHeight(std::numeric_limits<double>::quiet_NaN()) {}

// Built on the first call and then shared by every instance. Asking the base class for its info as
// an argument makes sure that one exists first.
const host::ClassInfo& LayoutGroup::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.controls::LayoutGroup", &WidgetControl::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        using G = LayoutGroup;
        t.add("clipContent", &G::clipContent, &G::setClipContent);
        t.add("backgroundSkin", &G::backgroundSkin, &G::setBackgroundSkin);
        t.add("backgroundDisabledSkin", &G::backgroundDisabledSkin, &G::setBackgroundDisabledSkin);
      },
      &host::makeInstance<LayoutGroup>);
  return info;
}
const host::ClassInfo& LayoutGroup::classInfo() const { return staticClassInfo(); }

void LayoutGroup::resetForTests() { globalStyleProvider = nullptr; }

// ---- properties

void LayoutGroup::setLayout(const Ref<layout::ILayout>& value) {
  if (_layout == value) return;
  // The old layout object may live on elsewhere, so it must stop calling this group. The function
  // built here has to name the same object and method as the one added below, or the listener
  // would stay.
  if (auto* old = dynamic_cast<EventDispatcher*>(_layout.get()))
    old->removeEventListener(Event::CHANGE,
                             host::Function(this, &LayoutGroup::layout_changeHandler));
  _layout = value;
  if (_layout) {
    // Virtual mode is switched off before the listener is added, so a change event from the switch
    // itself does not reach this group.
    if (auto* virtualLayout = dynamic_cast<layout::IVirtualLayout*>(_layout.get()))
      virtualLayout->setUseVirtualLayout(false);
    if (auto* dispatcher = dynamic_cast<EventDispatcher*>(_layout.get()))
      dispatcher->addEventListener(Event::CHANGE,
                                   host::Function(this, &LayoutGroup::layout_changeHandler));
  }
  // Needed for null as well: without a layout object the next pass has to measure the children by
  // hand.
  invalidate(INVALIDATION_FLAG_LAYOUT);
}

void LayoutGroup::setMarkupContent(const std::optional<layout::ItemList>& value) {
  if (_markupContent.replace(*this, value)) invalidate(INVALIDATION_FLAG_MARKUP_CONTENT);
}

void LayoutGroup::setClipContent(bool value) {
  if (_clipContent == value) return;
  _clipContent = value;
  invalidate(INVALIDATION_FLAG_CLIPPING);
}

// Only stores the reference. Which skin is in use is decided in refreshBackgroundSkin at the next
// pass, so both setters can share this code whatever the enabled state is.
void LayoutGroup::setSkin(Ref<DisplayObject>& field, const Ref<DisplayObject>& value) {
  if (field == value) return;
  field = value;
  invalidate(INVALIDATION_FLAG_SKIN);
}

void LayoutGroup::setBackgroundSkin(const Ref<DisplayObject>& value) {
  setSkin(_backgroundSkin, value);
}

void LayoutGroup::setBackgroundDisabledSkin(const Ref<DisplayObject>& value) {
  setSkin(_backgroundDisabledSkin, value);
}

void LayoutGroup::readjustLayout() { invalidate(INVALIDATION_FLAG_LAYOUT); }

// ---- child operations

void LayoutGroup::listenToChild(DisplayObject* child) {
  // Resolved by class because this runs before addChildAt has kept the child's interfaces. A child
  // that is neither a control nor a layout object gets no listener, so after moving or resizing
  // one the caller has to use readjustLayout.
  const layout::ItemInterfaces& interfaces = layout::ItemInterfaces::ofClass(*child);
  if (interfaces.isControl())
    child->addEventListener(WidgetEventType::RESIZE,
                            host::Function(this, &LayoutGroup::child_resizeHandler));
  if (interfaces.layoutObject(*child))
    child->addEventListener(WidgetEventType::LAYOUT_DATA_CHANGE,
                            host::Function(this, &LayoutGroup::child_layoutDataChangeHandler));
}

void LayoutGroup::stopListeningToChild(DisplayObject* child) {
  const layout::ItemInterfaces& interfaces = layout::ItemInterfaces::ofClass(*child);
  if (interfaces.isControl())
    child->removeEventListener(WidgetEventType::RESIZE,
                               host::Function(this, &LayoutGroup::child_resizeHandler));
  if (interfaces.layoutObject(*child))
    child->removeEventListener(WidgetEventType::LAYOUT_DATA_CHANGE,
                               host::Function(this, &LayoutGroup::child_layoutDataChangeHandler));
}

// Also moves a child that is already here. With items a, b, c, adding a at 2 finds oldIndex 0,
// leaves b, c after the erase and inserts at 2, giving b, c, a.
Ref<DisplayObject> LayoutGroup::addChildAt(const Ref<DisplayObject>& childArg, int index) {
  Ref<DisplayObject> child = host::notNull(childArg);
  listenToChild(child.get());
  auto found = std::find(_items.begin(), _items.end(), child);
  const int oldIndex = found == _items.end() ? -1 : static_cast<int>(found - _items.begin());
  // Already in place: the order stays as it is and no layout pass is asked for.
  if (oldIndex == index) return child;
  if (found != _items.end()) _items.erase(found);
  const auto insertAt = [this](int at, const Ref<DisplayObject>& object) {
    // The clamp keeps the insertion inside the list even for a bad index, which the display list
    // gets to judge afterwards. With 3 items, index 9 inserts at 3.
    const int length = static_cast<int>(_items.size());
    _items.insert(_items.begin() + std::clamp(at, 0, length), object);
  };
  // The item goes in before the display list takes the child, so code that runs during the base
  // call already finds it in _items.
  insertAt(index, child);
  invalidate(INVALIDATION_FLAG_LAYOUT);
  try {
    Ref<DisplayObject> added = WidgetControl::addChildAt(child, index);
    // The child's interfaces go with it while it is one of the items: a layout pass reads them
    // there instead of resolving them by its class.
    layout::ItemInterfaces::keep(*child);
    return added;
  } catch (...) {
    // The display list refused the child (a bad index, or the group itself or an ancestor):
    // the items go back to what they were, so they keep mirroring the children.
    _items.erase(std::find(_items.begin(), _items.end(), child));
    // A child that was here before keeps its listeners and returns to its old place; a new one
    // must lose the listeners given to it at the top.
    if (oldIndex >= 0)
      insertAt(oldIndex, child);
    else
      stopListeningToChild(child.get());
    throw;
  }
}

// The base call comes first: if it throws, the items and listeners are untouched. The local Ref
// keeps the child alive through the clean-up, even when no one else holds it.
Ref<DisplayObject> LayoutGroup::removeChildAt(int index, bool dispose) {
  Ref<DisplayObject> child = WidgetControl::removeChildAt(index, dispose);
  stopListeningToChild(child.get());
  layout::ItemInterfaces::drop(*child);
  // Found by identity: a "removed" listener may have re-ordered the children meanwhile.
  auto found = std::find(_items.begin(), _items.end(), child);
  if (found != _items.end()) _items.erase(found);
  invalidate(INVALIDATION_FLAG_LAYOUT);
  return child;
}

void LayoutGroup::setChildIndex(const Ref<DisplayObject>& child, int index) {
  WidgetControl::setChildIndex(child, index);
  auto found = std::find(_items.begin(), _items.end(), child);
  if (found == _items.end() || found - _items.begin() == index) return;
  _items.erase(found);
  // The display list's rules for the index: negative counts from the end, past the end
  // appends.
  const int length = static_cast<int>(_items.size());
  // The length is taken after the erase. Moving a to -1 in a, b, c, d leaves three items, so it
  // goes in at 3 - 1 = 2 and the order becomes b, c, a, d.
  int at = index < 0 ? std::max(length + index, 0) : std::min(index, length);
  _items.insert(_items.begin() + at, child);
  invalidate(INVALIDATION_FLAG_LAYOUT);
}

// The display list swaps first, so an exception from it leaves _items as it was. Both indices must
// be valid positions by the time _items is indexed.
void LayoutGroup::swapChildrenAt(int index1, int index2) {
  WidgetControl::swapChildrenAt(index1, index2);
  std::swap(_items[static_cast<size_t>(index1)], _items[static_cast<size_t>(index2)]);
  invalidate(INVALIDATION_FLAG_LAYOUT);
}

void LayoutGroup::sortChildren(
    const std::function<double(DisplayObject* a, DisplayObject* b)>& compareFunction) {
  WidgetControl::sortChildren(compareFunction);
  // The same stable sort over the same list gives the same order: take it over as it stands.
  for (size_t i = 0; i < _items.size(); ++i)
    _items[i] = WidgetControl::getChildAt(static_cast<int>(i));
  invalidate(INVALIDATION_FLAG_LAYOUT);
}

// ---- life cycle

void LayoutGroup::initialize() { refreshMarkupContent(); }

void LayoutGroup::dispose() {
  // Clearing the layout takes this group's listener off it; a layout object shared with others
  // would otherwise keep a callback to a disposed group.
  setLayout(nullptr);
  WidgetControl::dispose();
}

void LayoutGroup::draw() {
  bool layoutInvalid = isInvalid(INVALIDATION_FLAG_LAYOUT);
  bool sizeInvalid = isInvalid(INVALIDATION_FLAG_SIZE);
  const bool clippingInvalid = isInvalid(INVALIDATION_FLAG_CLIPPING);
  const bool scrollInvalid = isInvalid(INVALIDATION_FLAG_SCROLL);
  const bool skinInvalid = isInvalid(INVALIDATION_FLAG_SKIN);
  const bool stateInvalid = isInvalid(INVALIDATION_FLAG_STATE);
  const bool markupContentInvalid = isInvalid(INVALIDATION_FLAG_MARKUP_CONTENT);

  if (markupContentInvalid) refreshMarkupContent();
  // Scrolling alone does not move the children, unless the layout object says its result depends
  // on the scroll position.
  if (!layoutInvalid && scrollInvalid && _layout && _layout->requiresLayoutOnScroll())
    layoutInvalid = true;
  // The state flag counts too, since the choice of skin depends on whether the group is enabled.
  if (skinInvalid || stateInvalid) refreshBackgroundSkin();

  if (sizeInvalid || layoutInvalid || skinInvalid || stateInvalid) {
    refreshViewPortBounds();
    if (_layout) {
      // Laying out may resize children, and their resize events would invalidate the layout that
      // is just being worked out. The scope ends before the size is set.
      IgnoringChildChanges ignoring(*this);
      _layout->layout(_items, viewPortBounds.get(), _layoutResult.get());
    } else {
      handleManualLayout();
    }
    // The larger of content and first measured skin wins on each axis separately. Content of 80 by
    // 60 over a skin of 100 by 40 asks for 100 by 60.
    double width = _layoutResult->contentWidth;
    if (!std::isnan(originalBackgroundWidth) && originalBackgroundWidth > width)
      width = originalBackgroundWidth;
    double height = _layoutResult->contentHeight;
    if (!std::isnan(originalBackgroundHeight) && originalBackgroundHeight > height)
      height = originalBackgroundHeight;
    // A change of size found only here must still reach the clip rectangle below, hence the update
    // of the local flag.
    if (setSizeInternal(width, height, false)) sizeInvalid = true;
    // The skin is stretched after setSizeInternal because it takes the final actual size, not the
    // measured one.
    if (_currentBackgroundSkin) {
      _currentBackgroundSkin->setWidth(actualWidth);
      _currentBackgroundSkin->setHeight(actualHeight);
    }
    // Comes last because the layout and the stretching may have left the children or the skin in
    // need of another validation.
    validateChildren();
  }

  if (sizeInvalid || clippingInvalid) refreshClipRect();
}

void LayoutGroup::refreshBackgroundSkin() {
  _currentBackgroundSkin =
      !isEnabled() && _backgroundDisabledSkin ? _backgroundDisabledSkin : _backgroundSkin;
  // Measured once, from the first skin that becomes current. Later the skin carries the stretched
  // size, so measuring again would keep the group from ever shrinking. Validation comes first so
  // that a control used as a skin has its size when it is read.
  if (_currentBackgroundSkin &&
      (std::isnan(originalBackgroundWidth) || std::isnan(originalBackgroundHeight))) {
    validateIfValidating(_currentBackgroundSkin.get());
    originalBackgroundWidth = _currentBackgroundSkin->width();
    originalBackgroundHeight = _currentBackgroundSkin->height();
  }
}

// Refilled before each measurement, as the limits may have changed since. The origin and scroll
// position are zero because the group itself does not scroll.
void LayoutGroup::refreshViewPortBounds() {
  viewPortBounds->x = 0;
  viewPortBounds->y = 0;
  viewPortBounds->scrollX = 0;
  viewPortBounds->scrollY = 0;
  viewPortBounds->explicitWidth = explicitWidth;
  viewPortBounds->explicitHeight = explicitHeight;
  viewPortBounds->minWidth = minWidth();
  viewPortBounds->minHeight = minHeight();
  viewPortBounds->maxWidth = maxWidth();
  viewPortBounds->maxHeight = maxHeight();
}

// Finds the right and bottom edges of the children from the origin. An item at x 30 with width 50
// gives 80; an explicit width of 200 would stay 200. An item that lies wholly left of the origin
// adds nothing, as the edge starts at 0 or at the explicit size.
void LayoutGroup::handleManualLayout() {
  double maxX = std::isnan(viewPortBounds->explicitWidth) ? 0 : viewPortBounds->explicitWidth;
  double maxY = std::isnan(viewPortBounds->explicitHeight) ? 0 : viewPortBounds->explicitHeight;
  {
    IgnoringChildChanges ignoring(*this);
    // By index, each item held while it validates: a validation may change the child list.
    for (size_t i = 0; i < _items.size(); ++i) {
      const Ref<DisplayObject> item = _items[i];
      // Items that opt out of the layout are not measured here; validateChildren still validates
      // them later in the pass.
      if (auto* layoutItem = layout::ItemInterfaces::of(*item).layoutObject(*item);
          layoutItem && !layoutItem->includeInLayout())
        continue;
      validateIfValidating(item.get());
      // std::max keeps the edge when the other value is NaN.
      maxX = std::max(maxX, item->x() + item->width());
      maxY = std::max(maxY, item->y() + item->height());
    }
  }
  _layoutResult->contentX = 0;
  _layoutResult->contentY = 0;
  _layoutResult->contentWidth = maxX;
  _layoutResult->contentHeight = maxY;
  _layoutResult->viewPortWidth = maxX;
  _layoutResult->viewPortHeight = maxY;
}

void LayoutGroup::validateChildren() {
  validateIfValidating(_currentBackgroundSkin.get());
  for (size_t i = 0; i < _items.size(); ++i) {
    const Ref<DisplayObject> item = _items[i];
    validateIfValidating(item.get());
  }
}

void LayoutGroup::refreshMarkupContent() { _markupContent.addTo(*this); }

// Uses the actual size, so draw calls it after the size is settled. Null turns clipping off.
void LayoutGroup::refreshClipRect() {
  if (_clipContent) {
    host::geom::Rectangle clip(0, 0, actualWidth, actualHeight);
    setClipRect(&clip);
  } else {
    setClipRect(nullptr);
  }
}

// ---- listeners

void LayoutGroup::layout_changeHandler(Event*) { invalidate(INVALIDATION_FLAG_LAYOUT); }

// Ignored while the group itself is measuring, since the current pass already takes the new size
// into account.
void LayoutGroup::child_resizeHandler(Event*) {
  if (_ignoreChildChanges) return;
  invalidate(INVALIDATION_FLAG_LAYOUT);
}

void LayoutGroup::child_layoutDataChangeHandler(Event*) {
  if (_ignoreChildChanges) return;
  invalidate(INVALIDATION_FLAG_LAYOUT);
}

// ---- drawing and hit tests

void LayoutGroup::render(engine::core::RenderSupport& support, double parentAlpha) {
  // The skin has no parent to draw it, so its transformation and blend mode are applied here and
  // undone before the children are drawn.
  if (_currentBackgroundSkin && _currentBackgroundSkin->hasVisibleArea()) {
    support.pushMatrix();
    support.transformMatrix(*_currentBackgroundSkin);
    // Kept as a copy, because the next call replaces the mode that has to be restored.
    const std::string blendMode = support.blendMode();
    support.setBlendMode(_currentBackgroundSkin->blendMode());
    // The group's own alpha is multiplied in by hand: 0.5 under a parent at 0.5 draws the skin at
    // 0.25. The base call for the children takes the plain parentAlpha.
    _currentBackgroundSkin->render(support, alpha() * parentAlpha);
    support.setBlendMode(blendMode);
    support.popMatrix();
  }
  WidgetControl::render(support, parentAlpha);
}

Ref<DisplayObject> LayoutGroup::hitTest(const host::geom::Point& localPoint, bool forTouch) {
  // A hit on a child of a disabled group is reported as a hit on the group, so the child does not
  // become the target.
  if (Ref<DisplayObject> result = WidgetControl::hitTest(localPoint, forTouch))
    return isEnabled() ? result : Ref<DisplayObject>(this);
  // The base result was null, perhaps because the group is hidden or not touchable; without this
  // check the background would still catch the touch.
  if (forTouch && (!visible() || !touchable())) return nullptr;
  if (_currentBackgroundSkin && hitArea().containsPoint(localPoint))
    return Ref<DisplayObject>(this);
  return nullptr;
}

}  // namespace widgets::controls
