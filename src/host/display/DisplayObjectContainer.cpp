/*
 * Keeps an ordered list of children in step with their parent pointers and sends the events for
 * joining and leaving. Additions go through addChildAt and removals through removeChildAt, and a
 * child that has another parent is first removed from there. Joining changes the tree before its
 * events are sent, while leaving sends them first, so listeners see the child in place both times.
 * Those listeners may change the tree themselves, which is why the state is checked again after
 * each dispatch.
 */
#include "host/display/DisplayObjectContainer.h"

#include <algorithm>

#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "host/display/Stage.h"
#include "host/events/Event.h"

namespace host::display {

namespace {

// The object and its descendants, parents first; held for the walk, so listeners may change
// the tree meanwhile.
void collect(const Ref<DisplayObject>& object, std::vector<Ref<DisplayObject>>& out) {
  out.push_back(object);
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(object.get())) {
    for (const Ref<DisplayObject>& child : container->children()) collect(child, out);
  }
}

void broadcast(const Ref<DisplayObject>& object, std::string_view type) {
  std::vector<Ref<DisplayObject>> targets;
  collect(object, targets);
  // The targets were fixed beforehand, so an object that a listener takes away midway still gets
  // its event. Each target receives a fresh event object.
  for (const Ref<DisplayObject>& target : targets)
    target->dispatchEvent(make<events::Event>(std::string(type)));
}

}  // namespace

const ClassInfo& DisplayObjectContainer::staticClassInfo() {
  static const ClassInfo info(
      "host.display::DisplayObjectContainer", &InteractiveObject::staticClassInfo(),
      ClassKind::Sealed,
      [](PropertyTable& t) { t.add("numChildren", &DisplayObjectContainer::numChildren); });
  return info;
}
const ClassInfo& DisplayObjectContainer::classInfo() const { return staticClassInfo(); }

Ref<DisplayObject> DisplayObjectContainer::addChild(const Ref<DisplayObject>& child) {
  if (!child) throw runtime_errors::nullReference();
  // A child already here is taken out before it is put back, so the last index is one lower: among
  // three children it is 2, not 3.
  return addChildAt(child, numChildren() - (child->parent() == this ? 1 : 0));
}

Ref<DisplayObject> DisplayObjectContainer::addChildAt(const Ref<DisplayObject>& child,
                                                      int32_t index) {
  if (!child) throw runtime_errors::nullReference();
  // contains also counts the container itself, so adding it to itself is refused too. A cycle
  // would make the walks up the parent chain endless.
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(child.get());
      container && container->contains(this))
    throw runtime_errors::childOfItself();
  const bool moving = child->parent() == this;
  const int32_t limit = numChildren() - (moving ? 1 : 0);
  // The index may equal the limit, which appends. With three children a new one may go to 0 to 3,
  // one being moved to 0 to 2.
  if (index < 0 || index > limit) throw runtime_errors::indexOutOfRange(index, limit + 1);

  // A move within the list sends no events. The index counts in the list without the child: moving
  // A to 2 in A, B, C gives B, C, A.
  if (moving) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    mChildren.erase(it);
    mChildren.insert(mChildren.begin() + index, child);
    invalidate();
    return child;
  }
  if (DisplayObjectContainer* old = child->parent()) {
    old->removeChild(child);
    // A listener of the removal may have changed this list.
    index = std::min(index, numChildren());
  }
  mChildren.insert(mChildren.begin() + index, child);
  // Set before the dispatch, so that listeners of ADDED already find the new parent and stage.
  child->setParent(this);
  invalidate();
  child->dispatchEvent(make<events::Event>(std::string(ADDED), true));
  // Skipped when a listener of ADDED has taken the child away again.
  if (child->parent() == this && stage()) broadcast(child, ADDED_TO_STAGE);
  return child;
}

Ref<DisplayObject> DisplayObjectContainer::removeChild(const Ref<DisplayObject>& child) {
  if (!child) throw runtime_errors::nullReference();
  return removeChildAt(getChildIndex(child.get()));
}

Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int32_t index) {
  if (index < 0 || index >= numChildren())
    throw runtime_errors::indexOutOfRange(index, numChildren());
  // This own reference keeps the child alive after the list lets go of it.
  const Ref<DisplayObject> child = mChildren[static_cast<size_t>(index)];
  // A listener of this removal that moves the child elsewhere removes it once more: that
  // inner removal sends nothing, so the events are not repeated without end.
  if (!child->isLeaving()) {
    child->setLeaving(true);
    // Clears the flag through the destructor, so a listener that throws cannot leave the child
    // marked as leaving.
    struct Reset {
      DisplayObject& child;
      ~Reset() { child.setLeaving(false); }
    } reset{*child};
    child->dispatchEvent(make<events::Event>(std::string(REMOVED), true));
    if (stage()) broadcast(child, REMOVED_FROM_STAGE);
  }
  // Listeners may have moved the child; it leaves this list only if it is still here.
  auto it = std::find(mChildren.begin(), mChildren.end(), child);
  if (it != mChildren.end()) {
    invalidate();
    mChildren.erase(it);
    // The pointer is cleared only while it still names this container, so a parent set in the
    // meantime is kept.
    if (child->parent() == this) child->setParent(nullptr);
  }
  return child;
}

Ref<DisplayObject> DisplayObjectContainer::getChildAt(int32_t index) const {
  if (index < 0 || index >= numChildren())
    throw runtime_errors::indexOutOfRange(index, numChildren());
  return mChildren[static_cast<size_t>(index)];
}

int32_t DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  if (!child) throw runtime_errors::nullReference();
  for (size_t i = 0; i < mChildren.size(); ++i) {
    if (mChildren[i].get() == child) return static_cast<int32_t>(i);
  }
  throw runtime_errors::notAChild();
}

bool DisplayObjectContainer::contains(const DisplayObject* child) const {
  // Starts at the object itself, so a container contains itself; null gives false.
  for (const DisplayObject* o = child; o; o = o->parent()) {
    if (o == this) return true;
  }
  return false;
}

Ref<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view name) const {
  // Looks at direct children only and returns the first match in list order.
  for (const Ref<DisplayObject>& child : mChildren) {
    if (child->name() == name) return child;
  }
  return nullptr;
}

void DisplayObjectContainer::removeChildren(int32_t beginIndex, int32_t endIndex) {
  if (mChildren.empty() && beginIndex == 0) return;
  // endIndex is inclusive and cut to the last child. With five children, 1 to 2 removes index 2,
  // then 1, and leaves the former 0, 3 and 4.
  const int32_t last = std::min(endIndex, numChildren() - 1);
  if (beginIndex < 0 || beginIndex >= numChildren() || last < beginIndex)
    throw runtime_errors::indexOutOfRange(beginIndex, numChildren());
  // From the top down, so the indices of the rest stay put; listeners may move children.
  for (int32_t i = last; i >= beginIndex; --i) {
    // Listeners may have shortened the list, so an index now past its end is passed over instead
    // of throwing.
    if (i < numChildren()) removeChildAt(i);
  }
}

}  // namespace host::display
