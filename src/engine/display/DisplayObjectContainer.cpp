#include "engine/display/DisplayObjectContainer.h"

#include <cstdint>
#include <cstring>

#include <cmath>
#include <limits>

#include "engine/core/RenderSupport.h"
#include "engine/events/Event.h"
#include "engine/filters/FragmentFilter.h"
#include "engine/utils/MatrixUtil.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"

namespace engine::display {

using host::Ref;
using host::geom::Matrix;
using host::geom::Point;
using host::geom::Rectangle;
using utils::MatrixUtil;

namespace {

const char* const kContainerCycleMessage =
    "An object cannot be added as a child to itself or one of its children (or children's "
    "children, etc.)";

// Shared by all broadcasts; each broadcast works above its own start index, so one started
// inside a listener leaves the outer one intact.
std::vector<Ref<DisplayObject>>& broadcastListeners() {
  static std::vector<Ref<DisplayObject>> sBroadcastListeners;
  return sBroadcastListeners;
}

// Puts the shared list back to its length at the start of a broadcast, also when a listener
// throws.
struct BroadcastScope {
  size_t from;
  ~BroadcastScope() { broadcastListeners().resize(from); }
};

void mergeSort(std::vector<Ref<DisplayObject>>& input,
               const std::function<double(DisplayObject*, DisplayObject*)>& compare,
               size_t startIndex, size_t length, std::vector<Ref<DisplayObject>>& buffer) {
  if (length < 2) return;
  size_t halfLength = length / 2;
  mergeSort(input, compare, startIndex, halfLength, buffer);
  mergeSort(input, compare, startIndex + halfLength, length - halfLength, buffer);
  size_t left = startIndex, leftEnd = startIndex + halfLength;
  size_t right = leftEnd, rightEnd = startIndex + length;
  for (size_t i = 0; i < length; ++i) {
    // A result of not-a-number counts as "greater": the right element is taken.
    if (left < leftEnd &&
        (right == rightEnd || compare(input[left].get(), input[right].get()) <= 0))
      buffer[i] = input[left++];
    else
      buffer[i] = input[right++];
  }
  for (size_t i = 0; i < length; ++i) input[startIndex + i] = buffer[i];
}

// The child's index in a container's own list, whatever a subclass makes getChildIndex report
// (a container may present another object's children as its own); -1 when absent.
int indexIn(const std::vector<Ref<DisplayObject>>& children, const DisplayObject* child) {
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i].get() == child) return static_cast<int>(i);
  return -1;
}

}  // namespace

DisplayObjectContainer::DisplayObjectContainer() = default;

DisplayObjectContainer::~DisplayObjectContainer() {
  // Children that outlive their container are detached.
  for (Ref<DisplayObject>& child : mChildren)
    if (child->parent() == this) child->setParentLink(nullptr);
}

const host::ClassInfo& DisplayObjectContainer::staticClassInfo() {
  static const host::ClassInfo info("engine.display::DisplayObjectContainer",
                                    &DisplayObject::staticClassInfo(), host::ClassKind::Sealed,
                                    [](host::PropertyTable& t) {
                                      t.add("numChildren", &DisplayObjectContainer::numChildren);
                                      t.add("touchGroup", &DisplayObjectContainer::touchGroup,
                                            &DisplayObjectContainer::setTouchGroup);
                                    });
  return info;
}

const host::ClassInfo& DisplayObjectContainer::classInfo() const { return staticClassInfo(); }

void DisplayObjectContainer::refuseCycle(const DisplayObject* child) const {
  for (const DisplayObject* ancestor = this; ancestor != nullptr; ancestor = ancestor->parent())
    if (ancestor == child) throw host::ArgumentError(kContainerCycleMessage);
}

void DisplayObjectContainer::checkIndex(int index, int count) const {
  if (index < 0 || index >= count) throw host::RangeError("Invalid child index");
}

// --- Adding and removing -----------------------------------------------------------------------

Ref<DisplayObject> DisplayObjectContainer::addChild(const Ref<DisplayObject>& child) {
  return addChildAt(child, numChildren());
}

Ref<DisplayObject> DisplayObjectContainer::addChildAt(const Ref<DisplayObject>& childArg,
                                                      int index) {
  Ref<DisplayObject> child = host::notNull(childArg);
  int length = static_cast<int>(mChildren.size());
  if (index < 0 || index > length) throw host::RangeError("Invalid child index");
  refuseCycle(child.get());

  if (child->parent() == this) {
    setChildIndex(child, index);
    return child;
  }
  child->removeFromParent();
  // A "removed" listener may have put the child somewhere else again: take it out quietly so
  // that it is never held by two lists.
  if (DisplayObjectContainer* other = child->parent()) other->removeQuickChild(child);
  // Listeners may also have changed this list: an index past its end appends.
  if (index >= length || index >= static_cast<int>(mChildren.size()))
    mChildren.push_back(child);
  else
    mChildren.insert(mChildren.begin() + index, child);
  child->setParent(this);

  child->dispatchEventWith(events::Event::ADDED, true);
  if (stage() != nullptr) {
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(child.get()))
      container->broadcastEventWith(events::Event::ADDED_TO_STAGE);
    else
      child->dispatchEventWith(events::Event::ADDED_TO_STAGE);
  }
  return child;
}

Ref<DisplayObject> DisplayObjectContainer::removeChild(const Ref<DisplayObject>& child,
                                                       bool dispose) {
  int index = getChildIndex(child);
  if (index != -1) return removeChildAt(index, dispose);
  return child;
}

Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int index, bool dispose) {
  checkIndex(index, numChildren());
  checkIndex(index, static_cast<int>(mChildren.size()));
  Ref<DisplayObject> child = mChildren[static_cast<size_t>(index)];

  child->dispatchEventWith(events::Event::REMOVED, true);
  if (stage() != nullptr) {
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(child.get()))
      container->broadcastEventWith(events::Event::REMOVED_FROM_STAGE);
    else
      child->dispatchEventWith(events::Event::REMOVED_FROM_STAGE);
  }
  // A listener may have moved the child into another container already; its link stays then.
  if (child->parent() == this) child->setParentLink(nullptr);
  index = indexIn(mChildren, child.get());
  if (index >= 0) mChildren.erase(mChildren.begin() + index);
  if (dispose) child->dispose();
  return child;
}

void DisplayObjectContainer::removeChildren(int beginIndex, int endIndex, bool dispose) {
  if (endIndex < 0 || endIndex >= numChildren()) endIndex = numChildren() - 1;
  for (int i = beginIndex; i <= endIndex; ++i) removeChildAt(beginIndex, dispose);
}

// --- Lookup and order --------------------------------------------------------------------------

Ref<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
  checkIndex(index, numChildren());
  checkIndex(index, static_cast<int>(mChildren.size()));
  return mChildren[static_cast<size_t>(index)];
}

Ref<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view name) const {
  for (const Ref<DisplayObject>& child : mChildren)
    if (child->name() == name) return child;
  return nullptr;
}

int DisplayObjectContainer::getChildIndex(const Ref<DisplayObject>& child) const {
  return indexIn(mChildren, child.get());
}

void DisplayObjectContainer::setChildIndex(const Ref<DisplayObject>& child, int index) {
  int oldIndex = indexIn(mChildren, child.get());
  if (oldIndex == index) return;
  if (oldIndex == -1) throw host::ArgumentError("Not a child of this container");
  Ref<DisplayObject> moved = mChildren[static_cast<size_t>(oldIndex)];
  mChildren.erase(mChildren.begin() + oldIndex);
  // The list insert's rules: a negative index counts from the end (at least 0), an index past
  // the end appends.
  int length = static_cast<int>(mChildren.size());
  if (index < 0) index = std::max(length + index, 0);
  if (index > length) index = length;
  mChildren.insert(mChildren.begin() + index, moved);
}

void DisplayObjectContainer::swapChildren(const Ref<DisplayObject>& child1,
                                          const Ref<DisplayObject>& child2) {
  int index1 = getChildIndex(child1);
  int index2 = getChildIndex(child2);
  if (index1 == -1 || index2 == -1) throw host::ArgumentError("Not a child of this container");
  swapChildrenAt(index1, index2);
}

void DisplayObjectContainer::swapChildrenAt(int index1, int index2) {
  checkIndex(index1, static_cast<int>(mChildren.size()));
  checkIndex(index2, static_cast<int>(mChildren.size()));
  Ref<DisplayObject> child1 = mChildren[static_cast<size_t>(index1)];
  Ref<DisplayObject> child2 = mChildren[static_cast<size_t>(index2)];
  mChildren[static_cast<size_t>(index1)] = child2;
  mChildren[static_cast<size_t>(index2)] = child1;
}

void DisplayObjectContainer::sortChildren(
    const std::function<double(DisplayObject*, DisplayObject*)>& compareFunction) {
  // Sorted on a copy: a comparison that throws leaves the list as it was. A game sorts a layer
  // every frame, so the copy and the merge buffer are kept for the next sort (emptied, so they
  // hold no child); a sort inside a comparison uses vectors of its own.
  static std::vector<Ref<DisplayObject>> sKeptSorted, sKeptBuffer;
  static bool sInUse = false;
  std::vector<Ref<DisplayObject>> ownSorted, ownBuffer;
  const bool kept = !sInUse;
  std::vector<Ref<DisplayObject>>& sorted = kept ? sKeptSorted : ownSorted;
  std::vector<Ref<DisplayObject>>& buffer = kept ? sKeptBuffer : ownBuffer;
  sInUse = true;
  struct Release {
    std::vector<Ref<DisplayObject>>& sorted;
    std::vector<Ref<DisplayObject>>& buffer;
    bool kept;
    ~Release() {
      sorted.clear();
      buffer.clear();
      if (kept) sInUse = false;
    }
  } release{sorted, buffer, kept};
  sorted.assign(mChildren.begin(), mChildren.end());
  buffer.resize(sorted.size());
  mergeSort(sorted, compareFunction, 0, sorted.size(), buffer);
  mChildren.swap(sorted);
}

bool DisplayObjectContainer::contains(const Ref<DisplayObject>& child) const {
  for (const DisplayObject* current = child.get(); current != nullptr; current = current->parent())
    if (current == this) return true;
  return false;
}

// --- Broadcasts --------------------------------------------------------------------------------

void DisplayObjectContainer::getChildEventListeners(DisplayObject* object,
                                                    std::string_view eventType,
                                                    std::vector<Ref<DisplayObject>>& listeners) {
  if (object->hasEventListener(eventType)) listeners.emplace_back(object);
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(object)) {
    // By index with the length read each time: collection runs no listener, but a subclass's
    // collection might.
    for (size_t i = 0; i < container->mChildren.size(); ++i) {
      Ref<DisplayObject> child = container->mChildren[i];
      getChildEventListeners(child.get(), eventType, listeners);
    }
  }
}

void DisplayObjectContainer::broadcastEvent(const host::Ref<events::Event>& event) {
  host::notNull(event);
  if (event->bubbles()) throw host::ArgumentError("Broadcast of bubbling events is prohibited");
  std::vector<Ref<DisplayObject>>& listeners = broadcastListeners();
  BroadcastScope scope{listeners.size()};
  getChildEventListeners(this, event->type(), listeners);
  size_t to = listeners.size();
  // The shared list may grow (and move) during a nested broadcast: read by index, keep a Ref.
  for (size_t i = scope.from; i < to; ++i) {
    Ref<DisplayObject> target = broadcastListeners()[i];
    target->dispatchEvent(event);
  }
}

void DisplayObjectContainer::broadcastEventWith(std::string_view type, const host::Value& data) {
  host::Ref<events::Event> event = events::Event::fromPool(type, false, data);
  broadcastEvent(event);
  events::Event::toPool(event);
}

// --- Drawing, hit tests, bounds ----------------------------------------------------------------

namespace {

constexpr size_t kPrefetchAhead = 4;
constexpr int kPrefetchLines = 8;

// Asks for the first bytes of an object (where a display object keeps what drawing reads).
inline void prefetchForDrawing(const void* object) {
  const char* p = static_cast<const char*>(object);
  for (int line = 0; line < kPrefetchLines; ++line) __builtin_prefetch(p + line * 64);
}

}  // namespace

void DisplayObjectContainer::render(core::RenderSupport& support, double parentAlpha) {
  double alpha = parentAlpha * this->alpha();
  std::string blendMode = support.blendMode();
  // Each child is drawn with this container's matrix, kept here, with the child's
  // transformation prepended: the matrix a push and transformMatrix(child) would give, set
  // without copying to and from the stack; this container's matrix is put back at the end.
  const Matrix ownMatrix = support.modelViewMatrix();
  for (size_t i = 0; i < mChildren.size(); ++i) {
    // The children of a large container lie far apart in memory: the fields drawing reads of a
    // child a few places ahead are asked for now, so that they have arrived when its turn comes.
    if (i + kPrefetchAhead < mChildren.size())
      prefetchForDrawing(mChildren[i + kPrefetchAhead].get());
    Ref<DisplayObject> child = mChildren[i];
    if (!child->hasVisibleArea()) continue;
    filters::FragmentFilter* filter = child->filter();
    Matrix childMatrix = ownMatrix;
    MatrixUtil::prependMatrix(childMatrix, child->transformationMatrix());
    support.setModelViewMatrix(childMatrix);
    // Most children keep the mode in force ("auto"): the mode is set for the others, and put
    // back when it changed.
    const std::string& childBlendMode = child->blendMode();
    const bool keepsBlendMode =
        childBlendMode.size() == 4 && std::memcmp(childBlendMode.data(), "auto", 4) == 0;
    if (!keepsBlendMode) support.setBlendMode(childBlendMode);
    const uint64_t blendModeChanges = support.blendModeChanges();
    if (filter != nullptr)
      filter->render(*child, support, alpha);
    else
      child->render(support, alpha);
    if (!keepsBlendMode || support.blendModeChanges() != blendModeChanges)
      support.setBlendMode(blendMode);
  }
  support.setModelViewMatrix(ownMatrix);
}

Ref<DisplayObject> DisplayObjectContainer::hitTest(const Point& localPoint, bool forTouch) {
  if (forTouch && (!visible() || !touchable())) return nullptr;
  for (size_t i = mChildren.size(); i-- > 0;) {
    if (i >= mChildren.size()) continue;
    Ref<DisplayObject> child = mChildren[i];
    Matrix matrix = getTransformationMatrix(child.get());
    Point local = MatrixUtil::transformCoords(matrix, localPoint.x, localPoint.y);
    Ref<DisplayObject> target = child->hitTest(local, forTouch);
    if (target) return forTouch && mTouchGroup ? Ref<DisplayObject>(this) : target;
  }
  return nullptr;
}

Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetSpace,
                                            Rectangle* resultRect) const {
  Rectangle result;
  size_t count = mChildren.size();
  if (count == 0) {
    Matrix matrix = getTransformationMatrix(targetSpace);
    Point origin = MatrixUtil::transformCoords(matrix, 0.0, 0.0);
    result.setTo(origin.x, origin.y, 0, 0);
  } else if (count == 1) {
    result = mChildren[0]->getBounds(targetSpace);
  } else {
    double minX = std::numeric_limits<double>::max(), maxX = -minX;
    double minY = minX, maxY = -minX;
    for (const Ref<DisplayObject>& child : mChildren) {
      Rectangle r = child->getBounds(targetSpace);
      if (minX > r.x) minX = r.x;
      if (maxX < r.right()) maxX = r.right();
      if (minY > r.y) minY = r.y;
      if (maxY < r.bottom()) maxY = r.bottom();
    }
    result.setTo(minX, minY, maxX - minX, maxY - minY);
  }
  if (resultRect != nullptr) *resultRect = result;
  return result;
}

void DisplayObjectContainer::dispose() {
  for (size_t i = mChildren.size(); i-- > 0;) {
    if (i >= mChildren.size()) continue;
    Ref<DisplayObject> child = mChildren[i];
    child->dispose();
  }
  DisplayObject::dispose();
}

// --- Quick operations --------------------------------------------------------------------------

void DisplayObjectContainer::addQuickChild(const Ref<DisplayObject>& childArg) {
  Ref<DisplayObject> child = host::notNull(childArg);
  refuseCycle(child.get());
  if (DisplayObjectContainer* oldParent = child->parent()) oldParent->removeQuickChild(child);
  mChildren.push_back(child);
  child->setParentLink(this);
}

Ref<DisplayObject> DisplayObjectContainer::addQuickChildAt(const Ref<DisplayObject>& childArg,
                                                           int index) {
  Ref<DisplayObject> child = host::notNull(childArg);
  int length = static_cast<int>(mChildren.size());
  if (index < 0 || index > length) throw host::RangeError("Invalid child index");
  refuseCycle(child.get());
  if (DisplayObjectContainer* oldParent = child->parent()) oldParent->removeQuickChild(child);
  // Removing it from this very list may have shortened it.
  if (index >= static_cast<int>(mChildren.size()))
    mChildren.push_back(child);
  else
    mChildren.insert(mChildren.begin() + index, child);
  child->setParent(this);
  return child;
}

void DisplayObjectContainer::removeQuickChild(const Ref<DisplayObject>& child) {
  int index = indexIn(mChildren, child.get());
  if (index == -1) return;
  Ref<DisplayObject> removed = mChildren[static_cast<size_t>(index)];
  removed->setParentLink(nullptr);
  mChildren.erase(mChildren.begin() + index);
}

void DisplayObjectContainer::clearChild() {
  // The list keeps its storage: clips clear and refill it on every frame without allocating.
  // The children are held until their links are cleared, so none dies while still linked.
  for (Ref<DisplayObject>& child : mChildren) child->setParentLink(nullptr);
  mChildren.clear();
}

}  // namespace engine::display
