// An item of the game's scrolling lists (ScrollContainer): a sprite that knows its rectangle
// in the scrolled content — x and y as last written, width and height from its bounds, taken
// when it is added to the stage and whenever a child is added or removed while it has a
// parent — and whether it met the visible window at the last check. Moving a listed item
// makes its container check the whole list. inView and outView are hooks for subclasses,
// called when the item enters or leaves the window.
#pragma once

#include "engine/display/Sprite.h"
#include "engine/events/Event.h"
#include "host/geom/Rectangle.h"
#include "tovan/engine/display/ScrollContainer.h"

namespace tovan::engine::display {

class ScrollContainerItem : public ::engine::display::Sprite {
 public:
  ScrollContainerItem();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual void inView() {}
  virtual void outView() {}
  virtual bool isInView() const { return _isInView; }
  // The container whose list holds the item; null when none does (or it is gone).
  virtual ScrollContainer* scrollContainer() const { return _scrollContainer.get(); }

  void setX(double value) override;
  void setY(double value) override;
  host::Ref<::engine::display::DisplayObject> addChildAt(
      const host::Ref<::engine::display::DisplayObject>& child, int index) override;
  host::Ref<::engine::display::DisplayObject> removeChildAt(int index,
                                                            bool dispose = false) override;
  // Forgets its container, then disposes as a sprite; the container still lists it.
  void dispose() override;

  // internal:
  // The item's rectangle in its parent's coordinates.
  const host::geom::Rectangle& viewPort() const { return _viewPort; }
  void setInView(bool value) { _isInView = value; }
  void setScrollContainer(ScrollContainer* value) { _scrollContainer = host::Weak(value); }

 protected:
  // Takes the width and height of the item's bounds in its parent; `e` may be null.
  virtual void addToStage(::engine::events::Event* e);

 private:
  host::geom::Rectangle _viewPort;
  bool _isInView = false;
  host::Weak<ScrollContainer> _scrollContainer;
};

}  // namespace tovan::engine::display
