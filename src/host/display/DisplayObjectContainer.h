// A native display object with ordered children, drawn first to last.
//
// Adding a child sends it "added" (bubbling) and, when the container is on
// the stage, "addedToStage" to it and to each of its descendants; removing
// sends "removed" and "removedFromStage" the same way, before the child
// leaves the list. A child that a listener moved elsewhere in the meantime
// keeps its new place.
#pragma once

#include <cstdint>
#include <vector>

#include "host/display/InteractiveObject.h"

namespace host::display {

class DisplayObjectContainer : public InteractiveObject {
 public:
  static constexpr std::string_view ADDED = "added";
  static constexpr std::string_view ADDED_TO_STAGE = "addedToStage";
  static constexpr std::string_view REMOVED = "removed";
  static constexpr std::string_view REMOVED_FROM_STAGE = "removedFromStage";

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  int32_t numChildren() const { return static_cast<int32_t>(mChildren.size()); }
  // Appends the child, first taking it from its old parent. ArgumentError when the child is
  // this container or one of its ancestors; the null-reference error for null.
  Ref<DisplayObject> addChild(const Ref<DisplayObject>& child);
  // RangeError for an index outside 0 to numChildren.
  Ref<DisplayObject> addChildAt(const Ref<DisplayObject>& child, int32_t index);
  // ArgumentError when `child` is not a child of this container.
  Ref<DisplayObject> removeChild(const Ref<DisplayObject>& child);
  // RangeError for an index outside the list.
  Ref<DisplayObject> removeChildAt(int32_t index);
  Ref<DisplayObject> getChildAt(int32_t index) const;
  // ArgumentError when `child` is not a child of this container.
  int32_t getChildIndex(const DisplayObject* child) const;
  // Whether `child` is this container or inside it.
  bool contains(const DisplayObject* child) const;
  // The first child of that name, or null.
  Ref<DisplayObject> getChildByName(std::string_view name) const;
  // Removes the children from beginIndex to endIndex, both included (to the last child when
  // endIndex is past it); RangeError for a range that does not lie in the list.
  void removeChildren(int32_t beginIndex = 0, int32_t endIndex = 0x7FFFFFFF);
  // False: mouse events on the children target this container instead.
  bool mouseChildren() const { return mMouseChildren; }
  void setMouseChildren(bool value) { mMouseChildren = value; }

  // internal:
  const std::vector<Ref<DisplayObject>>& children() const { return mChildren; }

 protected:
  DisplayObjectContainer() = default;

 private:
  std::vector<Ref<DisplayObject>> mChildren;
  bool mMouseChildren = true;
};

}  // namespace host::display
