/*
 * Checks how a touch keeps its positions and target chain, and how a touch event selects among its
 * touches and visits listeners. Setting a target captures the path from that object up to its
 * root, and the event's queries match an object against those captured paths, so the tree has to
 * be assembled before a touch gets its target. Dispatch is tested with hand-built chains, where
 * one event object remembers from call to call which objects it has already reached.
 */
#include "engine/events/Touch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../display/DisplayTestSupport.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "host/core/Array.h"
#include "host/core/Error.h"

namespace engine::events {
namespace {

using displaytest::Box;
using host::Ref;
using host::geom::Point;
using Chain = std::vector<Ref<EventDispatcher>>;

using XY = std::pair<double, double>;
XY xy(const Point& p) { return {p.x, p.y}; }

// Each coordinate is set once, so the touch has no earlier position. The parents that the target
// has at this call fix the bubble chain.
Ref<Touch> touchAt(int id, double x, double y, const char* phase,
                   display::DisplayObject* target = nullptr) {
  Ref<Touch> t = host::make<Touch>(id);
  t->setGlobalX(x);
  t->setGlobalY(y);
  t->setPhase(phase);
  t->setTarget(target);
  return t;
}

TEST(TouchTest, FirstPositionHasNoMovementAndLaterOnesReportItInTheSpace) {
  auto root = host::make<Box>();
  auto space = host::make<Box>();
  root->addChild(space);
  space->setX(10);
  space->setScaleX(2);
  Ref<Touch> t = host::make<Touch>(0);
  EXPECT_TRUE(std::isnan(t->previousGlobalX()));
  t->setGlobalX(50);
  t->setGlobalY(20);
  // A single position leaves nothing to measure from, and the movement must come out as zero
  // although the previous coordinate is not-a-number.
  EXPECT_EQ(xy(t->getMovement(space.get())), XY(0, 0));
  t->setGlobalX(70);
  t->setGlobalY(25);
  EXPECT_EQ(t->previousGlobalX(), 50);
  // Undoing the offset and scale of the space gives x = (70 - 10) / 2 = 30 now and (50 - 10) / 2 =
  // 20 before, while y passes unchanged. The movement is the difference of these local points, so
  // 20 global units become 10.
  EXPECT_EQ(xy(t->getLocation(space.get())), XY(30, 25));
  EXPECT_EQ(xy(t->getPreviousLocation(space.get())), XY(20, 20));
  Point result;
  EXPECT_EQ(xy(t->getMovement(space.get(), &result)), XY(10, 5));
  EXPECT_EQ(xy(result), XY(10, 5));
  EXPECT_THROW(t->getLocation(nullptr), host::TypeError);
}

TEST(TouchTest, TargetChainIsASnapshotRebuiltOnlyWhenTheTargetChanges) {
  auto root = host::make<Box>("root");
  auto sprite = host::make<Box>("sprite");
  auto child = host::make<Box>("child");
  root->addChild(sprite);
  sprite->addChild(child);
  Ref<Touch> t = touchAt(1, 0, 0, TouchPhase::BEGAN, child.get());
  EXPECT_EQ(t->bubbleChain(), (Chain{child, sprite, root}));
  EXPECT_TRUE(t->isTouching(root.get()));

  child->removeFromParent();
  EXPECT_TRUE(t->isTouching(sprite.get()));  // still the chain of when it was set
  t->setTarget(child.get());
  EXPECT_TRUE(t->isTouching(sprite.get()));  // same target: nothing rebuilt
  // Going through null makes the same object count as a new target. It has no parent by now, so
  // the rebuilt chain holds it alone.
  t->setTarget(nullptr);
  t->setTarget(child.get());
  EXPECT_EQ(t->bubbleChain(), (Chain{child}));

  Ref<Touch> copy = t->clone();
  EXPECT_NE(copy.get(), t.get());
  EXPECT_EQ(copy->target(), child.get());
  EXPECT_EQ(copy->phase(), TouchPhase::BEGAN);
  EXPECT_EQ(copy->bubbleChain(), (Chain{child}));
}

TEST(TouchTest, ToStringWritesIdPositionAndPhase) {
  EXPECT_EQ(touchAt(2, 10, 20, TouchPhase::MOVED)->toString(),
            "Touch 2: globalX=10, globalY=20, phase=moved");
  EXPECT_EQ(touchAt(0, 1.5, -3, TouchPhase::HOVER)->toString(),
            "Touch 0: globalX=1.5, globalY=-3, phase=hover");
}

// Two siblings under one parent: a touch on either also counts for the parent, but not for the
// other sibling. GoogleTest constructs the fixture anew for each test, so changes to the tree do
// not carry over.
class TouchEventTest : public testing::Test {
 protected:
  void SetUp() override {
    sprite->addChild(child);
    sprite->addChild(other);
  }
  Ref<Box> sprite = host::make<Box>("sprite");
  Ref<Box> child = host::make<Box>("child");
  Ref<Box> other = host::make<Box>("other");
};

TEST_F(TouchEventTest, QueriesSelectByTargetPhaseAndId) {
  Ref<Touch> onChild = touchAt(1, 0, 0, TouchPhase::STATIONARY, child.get());
  Ref<Touch> onSprite = touchAt(2, 0, 0, TouchPhase::MOVED, sprite.get());
  Ref<Touch> onOther = touchAt(3, 0, 0, TouchPhase::BEGAN, other.get());
  auto event = host::make<TouchEvent>(TouchEvent::TOUCH,
                                      std::vector<Ref<Touch>>{onChild, onSprite, onOther});

  // The parent is in the chain of all three touches, so the first one in the event's order is
  // returned.
  EXPECT_EQ(event->getTouch(sprite.get()), onChild);
  EXPECT_EQ(event->getTouch(child.get()), onChild);
  EXPECT_EQ(event->getTouch(sprite.get(), TouchPhase::MOVED), onSprite);
  EXPECT_EQ(event->getTouch(child.get(), TouchPhase::BEGAN), nullptr);
  // Empty braces leave the phase open and the id alone narrows the match. Touch 3 lies on the
  // sibling, hence null for the child.
  EXPECT_EQ(event->getTouch(sprite.get(), {}, 3), onOther);
  EXPECT_EQ(event->getTouch(child.get(), {}, 3), nullptr);
  EXPECT_EQ(event->getTouch(nullptr), nullptr);

  std::vector<Ref<Touch>> list{onOther};
  // Matches are appended in event order behind what the list already holds. The touch put there
  // beforehand therefore appears twice, as duplicates are not filtered.
  std::vector<Ref<Touch>> returned = event->getTouches(sprite.get(), {}, &list);
  EXPECT_EQ(list, (std::vector<Ref<Touch>>{onOther, onChild, onSprite, onOther}));
  EXPECT_EQ(returned, list);
  EXPECT_EQ(event->getTouches(child.get()), std::vector<Ref<Touch>>{onChild});

  Ref<host::Array> data = event->data().as<host::Array>();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->length(), 3u);
}

TEST_F(TouchEventTest, InteractsWithIgnoresEndedTouches) {
  struct Case {
    const char* phase;
    bool interacts;
  } cases[] = {{TouchPhase::ENDED, false},
               {TouchPhase::HOVER, true},
               {TouchPhase::BEGAN, true},
               {TouchPhase::STATIONARY, true}};
  for (const Case& c : cases) {
    auto event = host::make<TouchEvent>(
        TouchEvent::TOUCH, std::vector<Ref<Touch>>{touchAt(0, 0, 0, c.phase, child.get())});
    EXPECT_EQ(event->interactsWith(sprite.get()), c.interacts) << c.phase;
    // The sibling is outside the touch's chain, so the answer is false whatever the phase.
    EXPECT_FALSE(event->interactsWith(other.get())) << c.phase;
  }
}

TEST_F(TouchEventTest, TimestampIsTheLargestAndMinusOneWithoutAny) {
  Ref<Touch> a = touchAt(0, 0, 0, TouchPhase::BEGAN);
  Ref<Touch> b = touchAt(1, 0, 0, TouchPhase::BEGAN);
  EXPECT_EQ(host::make<TouchEvent>(TouchEvent::TOUCH, std::vector<Ref<Touch>>{a, b})->timestamp(),
            -1);
  a->setTimestamp(2.5);
  b->setTimestamp(1.0);
  // A second event is built after the timestamps are set, so the check holds whether the event
  // reads them at construction or on request. The largest is the first touch's, which rules out
  // simply taking the last one.
  EXPECT_EQ(host::make<TouchEvent>(TouchEvent::TOUCH, std::vector<Ref<Touch>>{a, b})->timestamp(),
            2.5);
}

// Records the name of each object whose listener ran.
struct Heard {
  std::vector<std::string> names;
  // The listener keeps references to this recorder and to the object, so both must outlive every
  // dispatch that can reach them.
  void listen(display::DisplayObject& object, bool stop = false) {
    object.addEventListener(TouchEvent::TOUCH, host::Function([this, &object, stop](Event* e) {
                              names.push_back(object.name());
                              if (stop) e->stopPropagation();
                            }));
  }
};

TEST_F(TouchEventTest, EachObjectHearsTheEventOnceOverSeveralChains) {
  auto a = host::make<Box>("a");
  auto b = host::make<Box>("b");
  auto root = host::make<Box>("root");
  auto c = host::make<Box>("c");
  Heard heard;
  for (display::DisplayObject* o : {static_cast<display::DisplayObject*>(a.get()),
                                    static_cast<display::DisplayObject*>(b.get()),
                                    static_cast<display::DisplayObject*>(root.get()),
                                    static_cast<display::DisplayObject*>(c.get())})
    heard.listen(*o);
  auto event = host::make<TouchEvent>(TouchEvent::TOUCH, std::vector<Ref<Touch>>{});
  event->setTarget(other.get());
  event->dispatch(Chain{a, b, root});
  // The second chain shares two objects with the first. They have heard this event already, so
  // only "c" is added.
  event->dispatch(Chain{c, b, root});
  EXPECT_EQ(heard.names, (std::vector<std::string>{"a", "b", "root", "c"}));
  EXPECT_EQ(event->target(), other.get());  // put back after each chain
}

TEST_F(TouchEventTest, AStopEndsOnlyTheChainItHappenedOn) {
  auto a = host::make<Box>("a");
  auto b = host::make<Box>("b");
  auto root = host::make<Box>("root");
  auto c = host::make<Box>("c");
  Heard heard;
  heard.listen(*a, /*stop=*/true);
  heard.listen(*b);
  heard.listen(*root);
  heard.listen(*c);
  auto event = host::make<TouchEvent>(TouchEvent::TOUCH, std::vector<Ref<Touch>>{});
  event->dispatch(Chain{a, b, root});
  EXPECT_EQ(heard.names, std::vector<std::string>{"a"});
  // The stop kept "b" and "root" from being reached, so they do not count as visited and still
  // hear the event here. The stop itself must not carry over, or "c" would stay silent too.
  event->dispatch(Chain{c, b, root});
  EXPECT_EQ(heard.names, (std::vector<std::string>{"a", "c", "b", "root"}));
}

TEST_F(TouchEventTest, ANonBubblingEventReachesOnlyTheFirstElement) {
  auto a = host::make<Box>("a");
  auto b = host::make<Box>("b");
  Heard heard;
  heard.listen(*a);
  heard.listen(*b);
  auto event = host::make<TouchEvent>(TouchEvent::TOUCH, std::vector<Ref<Touch>>{}, false, false,
                                      /*bubbles=*/false);
  event->dispatch(Chain{a, b});
  EXPECT_EQ(heard.names, std::vector<std::string>{"a"});
  // A null first element is rejected with an error instead of being skipped.
  EXPECT_THROW(event->dispatch(Chain{Ref<EventDispatcher>()}), host::TypeError);
}

}  // namespace
}  // namespace engine::events
