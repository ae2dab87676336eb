// The abstract display object with an ordered list of children (index 0 is drawn first and hit
// last). It owns every change to the list: adding and removing with the "added",
// "addedToStage", "removed" and "removedFromStage" events, re-ordering and sorting, lookup, the
// broadcast of non-bubbling events to a subtree, and four quick operations that move children
// without any event. It draws its children in order, hit-tests them front to back and unites
// their bounds.
//
// Ownership: the list holds its children by Ref; disposing the container disposes them (they
// stay in the list). Listeners run inside add, remove and broadcast and may change the tree:
// every walk holds what it visits by Ref.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "host/core/Value.h"

namespace engine::display {

class DisplayObjectContainer : public DisplayObject {
 public:
  ~DisplayObjectContainer() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Appends at numChildren; a child already in the list moves to the top without events.
  virtual host::Ref<DisplayObject> addChild(const host::Ref<DisplayObject>& child);
  // index 0..list length, else RangeError "Invalid child index"; this container or one of its
  // ancestors is refused with ArgumentError before anything changes.
  virtual host::Ref<DisplayObject> addChildAt(const host::Ref<DisplayObject>& child, int index);
  // Returns the child; a child that is not in the list changes nothing.
  virtual host::Ref<DisplayObject> removeChild(const host::Ref<DisplayObject>& child,
                                               bool dispose = false);
  virtual host::Ref<DisplayObject> removeChildAt(int index, bool dispose = false);
  // Removes the inclusive range; an end below 0 or past the last child means the last child.
  virtual void removeChildren(int beginIndex = 0, int endIndex = -1, bool dispose = false);
  virtual host::Ref<DisplayObject> getChildAt(int index) const;
  // The first child of that name (an empty name finds the first child without a name).
  virtual host::Ref<DisplayObject> getChildByName(std::string_view name) const;
  virtual int getChildIndex(const host::Ref<DisplayObject>& child) const;
  // A negative index counts from the end; one past the end appends. No event.
  virtual void setChildIndex(const host::Ref<DisplayObject>& child, int index);
  virtual void swapChildren(const host::Ref<DisplayObject>& child1,
                            const host::Ref<DisplayObject>& child2);
  virtual void swapChildrenAt(int index1, int index2);
  // Stable sort; a result ≤ 0 keeps a before b.
  virtual void sortChildren(
      const std::function<double(DisplayObject* a, DisplayObject* b)>& compareFunction);
  // True for this container and its descendants.
  virtual bool contains(const host::Ref<DisplayObject>& child) const;
  // Dispatches a non-bubbling event to every object of the subtree that listens for its type,
  // parents before children; the targets are collected before any listener runs.
  virtual void broadcastEvent(const host::Ref<events::Event>& event);
  virtual void broadcastEventWith(std::string_view type, const host::Value& data = nullptr);
  virtual int numChildren() const { return static_cast<int>(mChildren.size()); }
  virtual bool touchGroup() const { return mTouchGroup; }
  virtual void setTouchGroup(bool value) { mTouchGroup = value; }
  // Appends every object of `object`'s subtree that listens for eventType.
  virtual void getChildEventListeners(DisplayObject* object, std::string_view eventType,
                                      std::vector<host::Ref<DisplayObject>>& listeners);

  // Quick operations: no events of any kind, nothing disposed.
  void addQuickChild(const host::Ref<DisplayObject>& child);
  host::Ref<DisplayObject> addQuickChildAt(const host::Ref<DisplayObject>& child, int index);
  void removeQuickChild(const host::Ref<DisplayObject>& child);
  void clearChild();

  void dispose() override;
  host::geom::Rectangle getBounds(const DisplayObject* targetSpace,
                                  host::geom::Rectangle* resultRect = nullptr) const override;
  host::Ref<DisplayObject> hitTest(const host::geom::Point& localPoint,
                                   bool forTouch = false) override;
  void render(core::RenderSupport& support, double parentAlpha) override;

 protected:
  DisplayObjectContainer();

 private:
  // Throws when child is this container or one of its ancestors.
  void refuseCycle(const DisplayObject* child) const;
  void checkIndex(int index, int count) const;

  std::vector<host::Ref<DisplayObject>> mChildren;
  bool mTouchGroup = false;
};

}  // namespace engine::display
