/*
 * Redirects the ordinary child operations to the scrolled view port, while the raw ones briefly
 * clear displayListBypassEnabled and then call those same operations, which fall through to
 * Scroller and this object's real display list. The setters for layout and declared content just
 * store and invalidate; draw hands the stored values on before Scroller::draw measures and places
 * the view port. Code that needs the scroller's own parts has to use the raw operations, since the
 * plain calls land among the content.
 */
#include "widgets/controls/ScrollContainer.h"

#include "host/core/Error.h"
#include "host/errors/IllegalOperationError.h"

namespace widgets::controls {

using engine::display::DisplayObject;
using engine::display::DisplayObjectContainer;
using host::Ref;

host::Ref<skins::IStyleProvider> ScrollContainer::globalStyleProvider;

ScrollContainer::ScrollContainer() {
  // setViewPort adds the view port through addRawChildAt, so it lands in this object's own list
  // although the bypass is on.
  layoutViewPort = host::make<supportClasses::LayoutViewPort>();
  setViewPort(layoutViewPort);
}

const host::ClassInfo& ScrollContainer::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.controls::ScrollContainer", &Scroller::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        using C = ScrollContainer;
        t.add("numRawChildren", &C::numRawChildren);
      },
      &host::makeInstance<ScrollContainer>);
  return info;
}
const host::ClassInfo& ScrollContainer::classInfo() const { return staticClassInfo(); }

void ScrollContainer::resetForTests() { globalStyleProvider = nullptr; }

// ---- properties

void ScrollContainer::setLayout(const Ref<layout::ILayout>& value) {
  if (_layout == value) return;
  _layout = value;
  invalidate(INVALIDATION_FLAG_LAYOUT);
}

void ScrollContainer::setMarkupContent(const std::optional<layout::ItemList>& value) {
  if (_markupContent.replace(*this, value)) invalidate(INVALIDATION_FLAG_MARKUP_CONTENT);
}

void ScrollContainer::readjustLayout() {
  layoutViewPort->readjustLayout();
  // The size is invalidated too, because a new arrangement of the content can change both the
  // scroll range and the measured size.
  invalidate(INVALIDATION_FLAG_SIZE);
}

// ---- life cycle

void ScrollContainer::initialize() {
  Scroller::initialize();
  refreshMarkupContent();
}

void ScrollContainer::refreshMarkupContent() { _markupContent.addTo(*this); }

// Content and layout are handed over before Scroller::draw, which validates the view port; done
// afterwards, they would miss this pass's measurement.
void ScrollContainer::draw() {
  if (isInvalid(INVALIDATION_FLAG_MARKUP_CONTENT)) refreshMarkupContent();
  if (isInvalid(INVALIDATION_FLAG_LAYOUT)) {
    // A null layout, or one that is not virtual, makes the cast null and is passed on as it is.
    if (auto* virtualLayout = dynamic_cast<layout::IVirtualLayout*>(_layout.get()))
      virtualLayout->setUseVirtualLayout(false);
    layoutViewPort->setLayout(_layout);
  }
  Scroller::draw();
}

// ---- the content

DisplayObjectContainer& ScrollContainer::content() const {
  // A null view port and one that is not a container both yield null here and end in the
  // exception.
  auto* container = dynamic_cast<DisplayObjectContainer*>(viewPort());
  if (!container) {
    throw host::errors::IllegalOperationError(
        "A scroll container without a view port has no content to hold children.");
  }
  return *container;
}

int ScrollContainer::numChildren() const {
  // The two branches count different lists: with 20 items in the view port and one scroll bar, the
  // bypass gives 20, while a raw call counts the view port and the bar, 2.
  if (displayListBypassEnabled) return content().numChildren();
  return Scroller::numChildren();
}

Ref<DisplayObject> ScrollContainer::addChildAt(const Ref<DisplayObject>& child, int index) {
  if (displayListBypassEnabled) return content().addChildAt(child, index);
  return Scroller::addChildAt(child, index);
}

Ref<DisplayObject> ScrollContainer::removeChildAt(int index, bool dispose) {
  if (displayListBypassEnabled) return content().removeChildAt(index, dispose);
  return Scroller::removeChildAt(index, dispose);
}

Ref<DisplayObject> ScrollContainer::getChildAt(int index) const {
  if (displayListBypassEnabled) return content().getChildAt(index);
  return Scroller::getChildAt(index);
}

Ref<DisplayObject> ScrollContainer::getChildByName(std::string_view name) const {
  if (displayListBypassEnabled) return content().getChildByName(name);
  return Scroller::getChildByName(name);
}

int ScrollContainer::getChildIndex(const Ref<DisplayObject>& child) const {
  if (displayListBypassEnabled) return content().getChildIndex(child);
  return Scroller::getChildIndex(child);
}

void ScrollContainer::setChildIndex(const Ref<DisplayObject>& child, int index) {
  if (displayListBypassEnabled) return content().setChildIndex(child, index);
  Scroller::setChildIndex(child, index);
}

void ScrollContainer::swapChildrenAt(int index1, int index2) {
  if (displayListBypassEnabled) return content().swapChildrenAt(index1, index2);
  Scroller::swapChildrenAt(index1, index2);
}

void ScrollContainer::sortChildren(const CompareFunction& compareFunction) {
  if (displayListBypassEnabled) return content().sortChildren(compareFunction);
  Scroller::sortChildren(compareFunction);
}

// ---- raw children

int ScrollContainer::numRawChildren() const {
  // The return value is computed before the guard is destroyed, so the count comes from the real
  // list.
  Raw raw(*this);
  return numChildren();
}

Ref<DisplayObject> ScrollContainer::getRawChildByName(std::string_view name) const {
  Raw raw(*this);
  return getChildByName(name);
}

Ref<DisplayObject> ScrollContainer::getRawChildAt(int index) const {
  Raw raw(*this);
  return getChildAt(index);
}

int ScrollContainer::getRawChildIndex(const Ref<DisplayObject>& child) const {
  Raw raw(*this);
  return getChildIndex(child);
}

void ScrollContainer::setRawChildIndex(const Ref<DisplayObject>& child, int index) {
  Raw raw(*this);
  setChildIndex(child, index);
}

Ref<DisplayObject> ScrollContainer::addRawChild(const Ref<DisplayObject>& child) {
  Raw raw(*this);
  // A child already in this list is moved rather than added again; a null child goes on to
  // addChildAt.
  if (child && child->parent() == this)
    setChildIndex(child, numChildren());
  else
    addChildAt(child, numChildren());
  return child;
}

Ref<DisplayObject> ScrollContainer::addRawChildAt(const Ref<DisplayObject>& child, int index) {
  Raw raw(*this);
  return addChildAt(child, index);
}

Ref<DisplayObject> ScrollContainer::removeRawChild(const Ref<DisplayObject>& child, bool dispose) {
  Raw raw(*this);
  const int index = getChildIndex(child);
  // A negative index means the child is not in the raw list; removal is skipped, and with it any
  // disposal.
  if (index >= 0) removeChildAt(index, dispose);
  return child;
}

Ref<DisplayObject> ScrollContainer::removeRawChildAt(int index, bool dispose) {
  Raw raw(*this);
  return removeChildAt(index, dispose);
}

void ScrollContainer::swapRawChildren(const Ref<DisplayObject>& child1,
                                      const Ref<DisplayObject>& child2) {
  // Both indexes are looked up before anything moves, so a foreign child leaves the order
  // untouched. The raw calls set their own guards, hence none here.
  const int index1 = getRawChildIndex(child1);
  const int index2 = getRawChildIndex(child2);
  if (index1 < 0 || index2 < 0) throw host::ArgumentError("Not a child of this container");
  swapRawChildrenAt(index1, index2);
}

void ScrollContainer::swapRawChildrenAt(int index1, int index2) {
  Raw raw(*this);
  swapChildrenAt(index1, index2);
}

void ScrollContainer::sortRawChildren(const CompareFunction& compareFunction) {
  Raw raw(*this);
  sortChildren(compareFunction);
}

}  // namespace widgets::controls
