// The game's scrolling list: a scroll container of the UI library that keeps an ordered list
// of list items and shows only those that meet the visible window. On every "scroll" and on
// every x or y write of a listed item it compares each item's rectangle (its x and y, and the
// size taken from its bounds) with the window at the scroll positions; items that meet it
// (touching edges count) are shown, the others hidden, and an item entering or leaving the
// window is told so once. It does not lay items out: their owner places them.
//
// `scrolling` tells a drag from a tap: it turns true when a touch moves after the list has
// scrolled since that touch began, and false when the scrolling comes to rest
// ("scrollComplete"), which may be after the finger lifted.
//
// Ownership: items are children of the scrolled content and held by the list; an item
// disposed while listed stays in the list (and valid) until it is removed. An item added
// twice is listed twice.
#pragma once

#include <vector>

#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "host/geom/Rectangle.h"
#include "widgets/controls/ScrollContainer.h"

namespace tovan::engine::display {

class ScrollContainerItem;

class ScrollContainer : public ::widgets::controls::ScrollContainer {
 public:
  ScrollContainer();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Adds the item as the last child of the content and lists it; visibility is evaluated at
  // the next scroll or item move, not here.
  virtual void addScrollContainerItem(const host::Ref<ScrollContainerItem>& item);
  // Unlists the item and takes it off its parent, disposing it when asked; an item that is
  // not listed is left alone.
  virtual void removeScrollContainerItem(const host::Ref<ScrollContainerItem>& item,
                                         bool dispose = false);
  // Removes every item, first to last.
  virtual void reset(bool dispose = false);
  // Compares every listed item with the window, shows or hides it and calls inView or
  // outView on a change.
  virtual void updateShowItems();

  virtual bool scrolling() const { return _scrolling; }
  // New lists, in list order: the listed items that are visible, and all of them.
  virtual std::vector<host::Ref<ScrollContainerItem>> inViewItem() const;
  virtual std::vector<host::Ref<::engine::display::DisplayObject>> items() const;

 private:
  void onTouch(::engine::events::TouchEvent* event);
  void onScroll();
  void onScrollComplete();

  bool _scrolling = false;
  bool _scrolled = false;
  host::geom::Rectangle _viewPort2;
  std::vector<host::Ref<ScrollContainerItem>> _itemList;
  int32_t _itemCount = 0;
};

}  // namespace tovan::engine::display
