/*
 * Hides list items outside the scrolled window and tells drags from taps by listening to the
 * container's own events. A scroll event both marks that the list has scrolled since the last
 * touch began and runs updateShowItems; a later touch move turns that mark into the scrolling
 * state. Adding an item gives it a link back to this list, and removing it clears the link. The
 * item count is kept beside the list and must change with it.
 */
#include "tovan/engine/display/ScrollContainer.h"

#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchPhase.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/display/ScrollContainerItem.h"
#include "tovan/util/CollisionUtils.h"
#include "widgets/events/WidgetEventType.h"

namespace tovan::engine::display {

ScrollContainer::ScrollContainer() {
  addEventListener(::engine::events::Event::SCROLL,
                   host::Function(this, &ScrollContainer::onScroll));
  addEventListener(::widgets::events::WidgetEventType::SCROLL_COMPLETE,
                   host::Function(this, &ScrollContainer::onScrollComplete));
  addEventListener(::engine::events::TouchEvent::TOUCH,
                   host::Function(this, &ScrollContainer::onTouch));
}

const host::ClassInfo& ScrollContainer::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.display::ScrollContainer",
                                    &::widgets::controls::ScrollContainer::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr,
                                    &host::makeInstance<ScrollContainer>);
  return info;
}
const host::ClassInfo& ScrollContainer::classInfo() const { return staticClassInfo(); }

void ScrollContainer::addScrollContainerItem(const host::Ref<ScrollContainerItem>& item) {
  addChild(item);
  _itemList.push_back(item);
  ++_itemCount;
  item->setScrollContainer(this);
}

void ScrollContainer::removeScrollContainerItem(const host::Ref<ScrollContainerItem>& item,
                                                bool dispose) {
  auto found = std::find(_itemList.begin(), _itemList.end(), item);
  if (found == _itemList.end()) return;
  // Held here: the list may hold the last reference.
  host::Ref<ScrollContainerItem> held = item;
  // The argument may refer into the list itself, as when reset passes front(); after the erase it
  // would name another element, so only held is used from here on.
  _itemList.erase(found);
  --_itemCount;
  held->removeFromParent(dispose);
  held->setScrollContainer(nullptr);
}

void ScrollContainer::reset(bool dispose) {
  while (!_itemList.empty()) removeScrollContainerItem(_itemList.front(), dispose);
}

void ScrollContainer::updateShowItems() {
  _viewPort2 = host::geom::Rectangle(horizontalScrollPosition(), verticalScrollPosition(), width(),
                                     height());
  // By index, each item held while its hooks run: a hook may change the list.
  for (int32_t i = 0; i < _itemCount && i < static_cast<int32_t>(_itemList.size()); ++i) {
    host::Ref<ScrollContainerItem> item = _itemList[static_cast<size_t>(i)];
    const bool meets = util::CollisionUtils::isIntersectingRect(&item->viewPort(), &_viewPort2);
    if (meets) {
      // The hooks run before the flag and the visibility change, so inside inView the item still
      // reports being out of view. At vertical position 300 and height 200 the window spans 300 to
      // 500: an item from 480 to 530 meets it vertically, one starting at 510 does not.
      if (!item->isInView()) item->inView();
      item->setInView(true);
    } else {
      if (item->isInView()) item->outView();
      item->setInView(false);
    }
    item->setVisible(meets);
  }
}

std::vector<host::Ref<ScrollContainerItem>> ScrollContainer::inViewItem() const {
  std::vector<host::Ref<ScrollContainerItem>> shown;
  for (const auto& item : _itemList) {
    // Goes by the visible flag that updateShowItems writes, not by isInView, so a visibility set
    // by other code counts as well.
    if (item->visible()) shown.push_back(item);
  }
  return shown;
}

std::vector<host::Ref<::engine::display::DisplayObject>> ScrollContainer::items() const {
  return {_itemList.begin(), _itemList.end()};
}

void ScrollContainer::onTouch(::engine::events::TouchEvent* event) {
  using ::engine::events::TouchPhase;
  for (const auto& touch : event->touches()) {
    const std::string& phase = touch->phase();
    // From rest, the sequence began, moved, scroll, moved turns scrolling true only at the second
    // move, as the first one precedes the scroll. A tap without a scroll leaves the state alone.
    if (phase == TouchPhase::BEGAN) {
      _scrolled = false;
    } else if (phase == TouchPhase::MOVED && _scrolled) {
      _scrolling = true;
    }
  }
}

void ScrollContainer::onScroll() {
  _scrolled = true;
  updateShowItems();
}

void ScrollContainer::onScrollComplete() { _scrolling = false; }

}  // namespace tovan::engine::display
