/*
 * Tracks where a list item lies in its parent, so that its container can judge whether it shows.
 * Position and size come by separate paths: the setters copy x and y and ask the container to
 * check again, while stage entry and child changes measure the size through addToStage. The
 * container is held weakly, and the setters lock it before calling it.
 */
#include "tovan/engine/display/ScrollContainerItem.h"

#include "host/core/ClassInfo.h"
#include "tovan/engine/display/ScrollContainer.h"

namespace tovan::engine::display {

using ::engine::display::DisplayObject;

ScrollContainerItem::ScrollContainerItem() {
  addEventListener(::engine::events::Event::ADDED_TO_STAGE,
                   host::Function(this, &ScrollContainerItem::addToStage));
}

const host::ClassInfo& ScrollContainerItem::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.display::ScrollContainerItem",
                                    &Sprite::staticClassInfo(), host::ClassKind::Sealed, nullptr,
                                    &host::makeInstance<ScrollContainerItem>);
  return info;
}
const host::ClassInfo& ScrollContainerItem::classInfo() const { return staticClassInfo(); }

void ScrollContainerItem::setX(double value) {
  Sprite::setX(value);
  _viewPort.x = value;
  // The rectangle is written before this call, so a check made during it finds the new x. The lock
  // keeps the container alive until the call returns.
  if (host::Ref<ScrollContainer> container = _scrollContainer.lock()) container->updateShowItems();
}

void ScrollContainerItem::setY(double value) {
  Sprite::setY(value);
  _viewPort.y = value;
  if (host::Ref<ScrollContainer> container = _scrollContainer.lock()) container->updateShowItems();
}

host::Ref<DisplayObject> ScrollContainerItem::addChildAt(const host::Ref<DisplayObject>& child,
                                                         int index) {
  host::Ref<DisplayObject> added = Sprite::addChildAt(child, index);
  // A null event is fine because addToStage never reads it. Without a parent there are no
  // coordinates to measure in; the size then waits for ADDED_TO_STAGE.
  if (parent()) addToStage(nullptr);
  return added;
}

host::Ref<DisplayObject> ScrollContainerItem::removeChildAt(int index, bool dispose) {
  host::Ref<DisplayObject> removed = Sprite::removeChildAt(index, dispose);
  if (parent()) addToStage(nullptr);
  return removed;
}

void ScrollContainerItem::dispose() {
  // Cleared first, so that a move during or after the sprite's disposal no longer reaches the
  // container.
  _scrollContainer = nullptr;
  Sprite::dispose();
}

void ScrollContainerItem::addToStage(::engine::events::Event*) {
  // Only the size: the rectangle starts at the item's x and y whatever its pivot or the
  // offset of its content.
  const host::geom::Rectangle bounds = getBounds(parent());
  _viewPort.width = bounds.width;
  _viewPort.height = bounds.height;
}

}  // namespace tovan::engine::display
