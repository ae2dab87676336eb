/*
 * Exercises a container's child list: adding, removing, reordering, sorting, bounds, broadcasts
 * and the quick operations that bypass events. Most tests build small trees of named boxes, act on
 * them, and compare the list of names or a log of "name:event" entries with the expected order.
 * Parent links are checked along with the lists, since the two must change together. Several tests
 * let listeners or comparisons call back into containers in the middle of an operation, to show
 * that the outer operation still finishes correctly.
 */
#include "engine/display/DisplayObjectContainer.h"

#include <gtest/gtest.h>

#include <functional>

#include "DisplayTestSupport.h"
#include "engine/display/Quad.h"
#include "host/core/Error.h"

namespace engine::display {
namespace {

using displaytest::Box;
using displaytest::EngineTest;
using displaytest::EventLog;
using events::Event;
using host::Ref;
using host::geom::Point;
using host::geom::Rectangle;
using Log = std::vector<std::string>;

using DisplayObjectContainerTest = EngineTest;

const char* const kAllTreeEvents[] = {Event::ADDED, Event::ADDED_TO_STAGE, Event::REMOVED,
                                      Event::REMOVED_FROM_STAGE};

// Objects given the same log write to one list, which makes the order of events across different
// objects comparable.
void listenAll(EventLog& log, DisplayObject& object) {
  for (const char* type : kAllTreeEvents) object.addEventListener(type, log.listener());
}

// Reads through the virtual getChildAt, so a container that redirects its lookups would report the
// names of the other container's children.
std::vector<std::string> names(const DisplayObjectContainer& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.numChildren(); ++i) out.push_back(c.getChildAt(i)->name());
  return out;
}

Ref<Box> boxWithChildren(std::vector<std::string> childNames) {
  auto box = host::make<Box>("box");
  for (const std::string& n : childNames) box->addChild(host::make<Box>(n));
  return box;
}

TEST_F(DisplayObjectContainerTest, EventOrderWhenMovingBetweenContainersOnStage) {
  auto a = host::make<Box>("A");
  auto b = host::make<Box>("B");
  auto object = host::make<Box>("obj");
  auto inner = host::make<Box>("inner");
  object->addChild(inner);
  stage->addChild(a);
  stage->addChild(b);
  a->addChild(object);

  EventLog log;
  for (DisplayObject* o :
       {static_cast<DisplayObject*>(a.get()), static_cast<DisplayObject*>(b.get()),
        static_cast<DisplayObject*>(object.get()), static_cast<DisplayObject*>(inner.get())})
    listenAll(log, *o);
  // One call does a complete removal from A and then a complete addition to B. "removed" and
  // "added" bubble, hence the entries for A and B, while the stage events go to the object and its
  // descendants. Both containers are on the stage, yet the stage events are still sent for the
  // move.
  b->addChild(object);
  EXPECT_EQ(log.entries,
            (Log{"obj:removed", "A:removed", "obj:removedFromStage", "inner:removedFromStage",
                 "obj:added", "B:added", "obj:addedToStage", "inner:addedToStage"}));
  EXPECT_EQ(object->parent(), b.get());
  EXPECT_EQ(a->numChildren(), 0);

  // Off the stage, only "added" and "removed" are sent.
  log.entries.clear();
  auto offStage = host::make<Box>("off");
  listenAll(log, *offStage);
  // The object leaves the stage here, so the removal half is complete, but its new parent is not
  // on the stage and the addition stops at "added".
  offStage->addChild(object);
  EXPECT_EQ(log.entries, (Log{"obj:removed", "B:removed", "obj:removedFromStage",
                              "inner:removedFromStage", "obj:added", "off:added"}));
}

TEST_F(DisplayObjectContainerTest, AddingAChildAgainMovesItToTheTopWithoutEvents) {
  auto box = boxWithChildren({"a", "b", "c"});
  EventLog log;
  listenAll(log, *box->getChildAt(0));
  box->addChild(box->getChildAt(0));
  EXPECT_EQ(names(*box), (Log{"b", "c", "a"}));
  // "a" sits at index 2 after the previous move; it is taken out and put back at 0, which restores
  // the first order.
  box->addChildAt(box->getChildAt(2), 0);
  EXPECT_EQ(names(*box), (Log{"a", "b", "c"}));
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(DisplayObjectContainerTest, IndexChecks) {
  auto box = boxWithChildren({"a", "b"});
  auto extra = host::make<Box>("x");
  struct Row {
    const char* name;
    // With two children, insertion accepts 0 to 2 while lookup, removal and swapping accept 0 to
    // 1; the rows probe just outside these ranges.
    std::function<void()> call;
  } rows[] = {
      {"addChildAt past the end", [&] { box->addChildAt(extra, 3); }},
      {"addChildAt negative", [&] { box->addChildAt(extra, -1); }},
      {"getChildAt -1", [&] { box->getChildAt(-1); }},
      {"getChildAt numChildren", [&] { box->getChildAt(2); }},
      {"removeChildAt numChildren", [&] { box->removeChildAt(2); }},
      {"swapChildrenAt out of range", [&] { box->swapChildrenAt(0, 5); }},
      {"removeChildren from -1", [&] { box->removeChildren(-1); }},
      {"addQuickChildAt past the end", [&] { box->addQuickChildAt(extra, 3); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    try {
      r.call();
      ADD_FAILURE() << "no error";
    } catch (const host::RangeError& e) {
      EXPECT_EQ(e.message(), "Invalid child index");
    }
    // The rows share one box and one extra child, so a failed call must leave both untouched or
    // the following rows would start from a wrong state.
    EXPECT_EQ(names(*box), (Log{"a", "b"}));
    EXPECT_EQ(extra->parent(), nullptr);
  }
  box->addChildAt(extra, 2);  // numChildren appends
  EXPECT_EQ(names(*box), (Log{"a", "b", "x"}));
  auto lone = host::make<Box>();
  // Index 0 is valid in an empty container, where it equals numChildren.
  lone->addQuickChildAt(extra, 0);
  EXPECT_EQ(lone->numChildren(), 1);
}

TEST_F(DisplayObjectContainerTest, RemovingChildren) {
  auto box = boxWithChildren({"a", "b", "c", "d", "e"});
  EventLog log;
  for (int i = 0; i < 5; ++i) log.listen(*box->getChildAt(i), {Event::REMOVED});

  auto stranger = host::make<Box>("s");
  // Removing an object that is not a child returns it without an error and leaves the list alone.
  EXPECT_EQ(box->removeChild(stranger), stranger);
  EXPECT_EQ(box->numChildren(), 5);

  // The end index is inclusive, so 1 to 2 removes b and c, leaving a, d and e.
  box->removeChildren(1, 2);
  EXPECT_EQ(names(*box), (Log{"a", "d", "e"}));
  // Without arguments the whole list goes, from first to last, as the final three log entries
  // show.
  box->removeChildren();
  EXPECT_EQ(box->numChildren(), 0);
  EXPECT_EQ(log.entries, (Log{"b:removed", "c:removed", "a:removed", "d:removed", "e:removed"}));
}

// A child that records its parent link and the list it was in when it is disposed.
class DisposeProbe : public Quad {
 public:
  DisposeProbe() : Quad(1, 1) {}
  void dispose() override {
    ++disposals;
    // Read before the base class disposes, so it shows the link as the container left it.
    parentAtDispose = parent();
    Quad::dispose();
  }
  int disposals = 0;
  // Starts as a non-null marker that is compared but never dereferenced; a null found later
  // therefore proves that dispose ran and saw no parent.
  DisplayObjectContainer* parentAtDispose = reinterpret_cast<DisplayObjectContainer*>(1);
};

TEST_F(DisplayObjectContainerTest, RemoveWithDisposeAndDisposeOfTheContainer) {
  auto box = host::make<Box>();
  auto probe = host::make<DisposeProbe>();
  box->addChild(probe);
  // The flag asks for disposal, which must come after the child is detached. The test's own
  // reference keeps the probe alive so that it can be inspected afterwards.
  box->removeChildAt(0, true);
  EXPECT_EQ(probe->disposals, 1);
  EXPECT_EQ(probe->parentAtDispose, nullptr);
  EXPECT_EQ(box->numChildren(), 0);

  // Disposing a container disposes its children from the last to the first; they stay.
  std::vector<int> order;
  struct Ordered : Quad {
    Ordered(std::vector<int>& o, int i) : Quad(1, 1), order(o), index(i) {}
    void dispose() override {
      order.push_back(index);
      Quad::dispose();
    }
    std::vector<int>& order;
    int index;
  };
  for (int i = 0; i < 3; ++i) box->addChild(host::make<Ordered>(order, i));
  box->dispose();
  EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
  // Disposing is not removing: the three children remain listed and still point to the box as
  // their parent.
  EXPECT_EQ(box->numChildren(), 3);
  EXPECT_EQ(box->getChildAt(0)->parent(), box.get());
}

TEST_F(DisplayObjectContainerTest, OrderOperations) {
  auto box = boxWithChildren({"a", "b", "c", "d"});
  // Captures box by reference, so it looks in the new box each time the loop below replaces it.
  auto child = [&](const char* n) { return box->getChildByName(n); };
  struct Row {
    const char* name;
    int index;
    Log expected;
  } rows[] = {
      {"to the front", 0, {"c", "a", "b", "d"}},
      {"negative counts from the end", -1, {"a", "b", "c", "d"}},
      {"past the end appends", 10, {"a", "b", "d", "c"}},
      {"very negative goes to 0", -10, {"c", "a", "b", "d"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    box = boxWithChildren({"a", "b", "c", "d"});
    // The child is taken out before the index is applied. Moving c leaves a, b, d; -1 then means 3
    // - 1 = 2, just before d, so the order looks unchanged. An index of 10 is capped at the end,
    // and -10 at the start.
    box->setChildIndex(child("c"), r.index);
    EXPECT_EQ(names(*box), r.expected);
  }
  box = boxWithChildren({"a", "b", "c", "d"});
  box->swapChildren(child("a"), child("d"));
  EXPECT_EQ(names(*box), (Log{"d", "b", "c", "a"}));
  // The indices are those of the children just swapped, so this second swap undoes the first.
  box->swapChildrenAt(0, 3);
  EXPECT_EQ(names(*box), (Log{"a", "b", "c", "d"}));

  auto stranger = host::make<Box>("s");
  // Reordering insists on real children and throws for a stranger, unlike the lookups further
  // down, which report -1 or null.
  for (auto call : {std::function<void()>([&] { box->setChildIndex(stranger, 0); }),
                    std::function<void()>([&] { box->swapChildren(child("a"), stranger); })}) {
    try {
      call();
      ADD_FAILURE();
    } catch (const host::ArgumentError& e) {
      EXPECT_EQ(e.message(), "Not a child of this container");
    }
  }
  EXPECT_EQ(box->getChildIndex(stranger), -1);
  EXPECT_EQ(box->getChildByName("nobody"), nullptr);
  auto unnamed = host::make<Box>();
  box->addChild(unnamed);
  EXPECT_EQ(box->getChildByName(""), unnamed);
}

// A container that presents another container's children as its own through the lookups,
// as a scrolling container presents its content.
class Facade : public Box {
 public:
  explicit Facade(Ref<DisplayObjectContainer> content) : Box("facade"), mContent(content) {}
  // Only the lookups are redirected. numChildren and the list operations still refer to the
  // facade's own children, so an index from here must not be used on that list.
  int getChildIndex(const Ref<DisplayObject>& child) const override {
    return mContent->getChildIndex(child);
  }
  Ref<DisplayObject> getChildAt(int index) const override { return mContent->getChildAt(index); }

 private:
  Ref<DisplayObjectContainer> mContent;
};

TEST_F(DisplayObjectContainerTest, OwnListOperationsIgnoreRedirectedLookups) {
  auto content = boxWithChildren({"x", "y"});
  auto facade = host::make<Facade>(content);
  auto a = host::make<Box>("a"), b = host::make<Box>("b"), c = host::make<Box>("c");
  // numChildren counts the facade's own list, so the children land at 0, 1 and 2 in the order a,
  // b, c.
  for (const Ref<Box>& child : {a, b, c}) facade->addChildAt(child, facade->numChildren());
  // Own indices, whatever the lookups say.
  facade->setChildIndex(c, 0);
  // The list is c, a, b after the previous step, and swapping the last two gives c, b, a.
  facade->swapChildrenAt(1, 2);
  std::vector<DisplayObject*> own;
  // Naming the base class in the call skips the override and reads the facade's own list, which
  // names() could not do.
  auto ownList = [&] {
    own.clear();
    for (int i = 0; i < facade->numChildren(); ++i)
      own.push_back(facade->DisplayObjectContainer::getChildAt(i).get());
    return own;
  };
  EXPECT_EQ(ownList(), (std::vector<DisplayObject*>{c.get(), b.get(), a.get()}));
  // Taken by another container: it leaves this list, and the content keeps its children.
  auto other = host::make<Box>("other");
  // The redirected getChildIndex would answer -1 for b, so its removal from the facade has to
  // search the real list; otherwise b would stay listed in two containers.
  other->addChild(b);
  EXPECT_EQ(ownList(), (std::vector<DisplayObject*>{c.get(), a.get()}));
  EXPECT_EQ(names(*content), (Log{"x", "y"}));
  // Own index 1 is a, whereas the redirected getChildAt would return y from the content.
  facade->removeChildAt(1);
  EXPECT_EQ(ownList(), (std::vector<DisplayObject*>{c.get()}));
  EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(DisplayObjectContainerTest, SortChildrenIsStable) {
  auto box = boxWithChildren({"b2", "a1", "b1", "a2", "c1"});
  // Comparing everything as equal must leave the order alone, even though it is not alphabetical.
  box->sortChildren([](DisplayObject*, DisplayObject*) { return 0.0; });
  EXPECT_EQ(names(*box), (Log{"b2", "a1", "b1", "a2", "c1"}));
  // By first letter only: equal letters keep their order.
  box->sortChildren([](DisplayObject* a, DisplayObject* b) {
    return static_cast<double>(a->name()[0] - b->name()[0]);
  });
  // b2 stood before b1 at the start and still does, while a1 and a2 keep their order too.
  EXPECT_EQ(names(*box), (Log{"a1", "a2", "b2", "b1", "c1"}));
  // A comparison that throws leaves the list as it was.
  EXPECT_THROW(
      box->sortChildren([](DisplayObject*, DisplayObject*) -> double { throw host::Error("no"); }),
      host::Error);
  EXPECT_EQ(names(*box), (Log{"a1", "a2", "b2", "b1", "c1"}));
}

TEST_F(DisplayObjectContainerTest, SortChildrenInsideAComparisonAndKeepingNoChildAfterwards) {
  auto outer = boxWithChildren({"b", "a"});
  auto inner = boxWithChildren({"z", "y", "x"});
  const auto byName = [](DisplayObject* a, DisplayObject* b) {
    return a->name() < b->name() ? -1.0 : a->name() > b->name() ? 1.0 : 0.0;
  };
  // A comparison that sorts another container: both end sorted.
  outer->sortChildren([&](DisplayObject* a, DisplayObject* b) {
    // This runs while the outer sort is still in progress, so any working storage shared between
    // sorts must survive a nested use.
    inner->sortChildren(byName);
    return byName(a, b);
  });
  EXPECT_EQ(names(*outer), (Log{"a", "b"}));
  EXPECT_EQ(names(*inner), (Log{"x", "y", "z"}));
  // A sorted child taken out and dropped is gone: nothing of the sort holds it.
  host::Weak<DisplayObject> first(inner->getChildAt(0).get());
  // The container held the last strong reference to x, so the weak one turns null unless leftover
  // sort storage still keeps the child alive.
  inner->removeChildAt(0, true);
  EXPECT_EQ(first.get(), nullptr);
}

TEST_F(DisplayObjectContainerTest, Bounds) {
  auto box = host::make<Box>();
  box->setX(10);
  box->setY(20);
  auto parent = host::make<Box>();
  parent->addChild(box);
  // An empty container still reports its position in the target space, with zero width and height.
  EXPECT_TRUE(box->getBounds(parent.get()).equals(Rectangle(10, 20, 0, 0)));

  auto q1 = host::make<Quad>(10, 10);
  auto q2 = host::make<Quad>(5, 30);
  q2->setX(-5);
  box->addChild(q1);
  EXPECT_TRUE(box->getBounds(parent.get()).equals(Rectangle(10, 20, 10, 10)));
  box->addChild(q2);
  // In the box's space q2 covers x from -5 to 0 and y from 0 to 30. Joined with q1 that is x from
  // -5 to 10, a width of 15, and the box's offset of (10, 20) moves the corner to (5, 20).
  EXPECT_TRUE(box->getBounds(parent.get()).equals(Rectangle(5, 20, 15, 30)));
  EXPECT_TRUE(box->getBounds(box.get()).equals(Rectangle(-5, 0, 15, 30)));
}

TEST_F(DisplayObjectContainerTest, BroadcastsCollectTheirTargetsFirst) {
  auto top = host::make<Box>("top");
  auto left = host::make<Box>("left");
  auto leftChild = host::make<Box>("leftChild");
  auto right = host::make<Box>("right");
  top->addChild(left);
  left->addChild(leftChild);
  top->addChild(right);
  EventLog log;
  for (DisplayObject* o :
       {static_cast<DisplayObject*>(top.get()), static_cast<DisplayObject*>(left.get()),
        static_cast<DisplayObject*>(leftChild.get()), static_cast<DisplayObject*>(right.get())})
    log.listen(*o, {Event::FLATTEN});

  // A listener removes a collected object and adds a new listener object: the removed one
  // still hears this broadcast, the added one does not.
  auto late = host::make<Box>("late");
  log.listen(*late, {Event::FLATTEN});
  // By the time this runs, the targets have been gathered: right is already among them and late is
  // not, whatever happens to the tree.
  left->addEventListener(Event::FLATTEN, host::Function([&] {
                           right->removeFromParent();
                           top->addChild(late);
                         }));
  top->broadcastEventWith(Event::FLATTEN);
  EXPECT_EQ(log.entries,
            (Log{"top:flatten", "left:flatten", "leftChild:flatten", "right:flatten"}));

  // A broadcast inside a listener leaves the outer one intact.
  log.entries.clear();
  auto other = host::make<Box>("other");
  log.listen(*other, {"nested"});
  // The log does not listen to "outer" on top, so the first entry comes from the nested broadcast.
  // The outer one must then continue with left and leftChild, its own remaining targets.
  top->addEventListener("outer", host::Function([&] { other->broadcastEventWith("nested"); }));
  left->addEventListener("outer", log.listener());
  leftChild->addEventListener("outer", log.listener());
  top->broadcastEventWith("outer");
  EXPECT_EQ(log.entries, (Log{"other:nested", "left:outer", "leftChild:outer"}));

  try {
    // The second argument makes the event bubble, which a broadcast refuses.
    top->broadcastEvent(host::make<Event>("bubbly", true));
    ADD_FAILURE();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Broadcast of bubbling events is prohibited");
  }
  // A throwing listener leaves the shared list as it was: the next broadcast is clean.
  top->addEventListener("boom", host::Function([] { throw host::Error("boom"); }));
  EXPECT_THROW(top->broadcastEventWith("boom"), host::Error);
  log.entries.clear();
  // Nothing below top listens for "nested", since other is outside this tree; an entry here would
  // mean that targets of an earlier broadcast were left behind.
  top->broadcastEventWith("nested");
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(DisplayObjectContainerTest, QuickOperationsSendNoEvents) {
  auto a = host::make<Box>("A");
  auto b = host::make<Box>("B");
  stage->addChild(a);
  stage->addChild(b);
  auto object = host::make<Box>("obj");
  a->addChild(object);
  EventLog log;
  listenAll(log, *object);
  listenAll(log, *a);
  listenAll(log, *b);

  // The quick variant still takes the object out of its old container's list and updates the
  // parent link; what it leaves out is the events, even though both containers are on the stage.
  b->addQuickChild(object);
  EXPECT_EQ(object->parent(), b.get());
  EXPECT_EQ(a->numChildren(), 0);
  a->addQuickChildAt(object, 0);
  EXPECT_EQ(object->parent(), a.get());
  EXPECT_EQ(b->numChildren(), 0);
  a->removeQuickChild(object);
  EXPECT_EQ(object->parent(), nullptr);
  // Objects that are not children, and null, are ignored rather than reported.
  a->removeQuickChild(object);  // not a child: nothing
  a->removeQuickChild(nullptr);

  auto probe = host::make<DisposeProbe>();
  b->addQuickChild(object);
  b->addQuickChild(probe);
  // Clears the list and each child's parent link but does not dispose, so the children can be used
  // again.
  b->clearChild();
  EXPECT_EQ(b->numChildren(), 0);
  EXPECT_EQ(object->parent(), nullptr);
  EXPECT_EQ(probe->parent(), nullptr);
  EXPECT_EQ(probe->disposals, 0);
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(DisplayObjectContainerTest, CyclesAreRefused) {
  auto top = host::make<Box>("top");
  auto middle = host::make<Box>("middle");
  auto bottom = host::make<Box>("bottom");
  top->addChild(middle);
  middle->addChild(bottom);
  struct Row {
    const char* name;
    std::function<void()> call;
  } rows[] = {
      {"addChild self", [&] { bottom->addChild(bottom); }},
      {"addChild parent", [&] { bottom->addChild(middle); }},
      {"addChildAt grandparent", [&] { bottom->addChildAt(top, 0); }},
      {"addQuickChild ancestor", [&] { bottom->addQuickChild(top); }},
      {"addQuickChildAt self", [&] { middle->addQuickChildAt(middle, 0); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    try {
      // Each call would make an object its own ancestor, after which walks up the parents or down
      // the children would not end.
      r.call();
      ADD_FAILURE() << "no error";
    } catch (const host::ArgumentError& e) {
      EXPECT_EQ(e.message(),
                "An object cannot be added as a child to itself or one of its children (or "
                "children's children, etc.)");
    }
    // The refusal has to come before any detaching, or the object would already have lost its old
    // parent when the error is thrown.
    EXPECT_EQ(middle->parent(), top.get());
    EXPECT_EQ(bottom->parent(), middle.get());
    EXPECT_EQ(top->parent(), nullptr);
    EXPECT_EQ(bottom->numChildren(), 0);
    EXPECT_EQ(top->numChildren(), 1);
  }
  EXPECT_TRUE(top->contains(bottom));
  // An object counts as containing itself, which lets one test cover both adding to itself and
  // adding an ancestor.
  EXPECT_TRUE(top->contains(top));
  EXPECT_FALSE(bottom->contains(top));
  EXPECT_FALSE(top->contains(nullptr));
  EXPECT_THROW(top->addChild(nullptr), host::TypeError);
}

TEST_F(DisplayObjectContainerTest, ListenerThatReparentsTheRemovedChild) {
  auto a = host::make<Box>("A");
  auto b = host::make<Box>("B");
  auto object = host::make<Box>("obj");
  a->addChild(object);
  bool moved = false;
  object->addEventListener(Event::REMOVED, host::Function([&] {
                             // Lets the listener act once, so that a further "removed" sent during
                             // the move does not start the move again.
                             if (moved) return;
                             moved = true;
                             b->addChild(object);
                           }));
  // When the listener returns, the object already belongs to b. The interrupted removal must
  // notice this and neither clear the new parent link nor take something else out of a list.
  a->removeChild(object);
  EXPECT_EQ(object->parent(), b.get());
  EXPECT_EQ(a->numChildren(), 0);
  EXPECT_EQ(b->numChildren(), 1);
}

TEST_F(DisplayObjectContainerTest, ChildrenOutliveTheirContainer) {
  auto child = host::make<Quad>(1, 1);
  {
    // The box is destroyed at the end of this block while the test still holds the child.
    auto box = host::make<Box>();
    box->addChild(child);
  }
  // Children hold no ownership of their parent, so the dying container must clear the link;
  // otherwise it would dangle, and base(), which climbs the parents, would follow it.
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_EQ(child->base(), child.get());
}

}  // namespace
}  // namespace engine::display
