/*
 * Feeds queued input to a touch processor and checks which display objects hear about it, in which
 * order and with which touch phases. enqueue() only stores an entry; frame() calls advanceTime(),
 * which works through the queue in one or more passes and sends an event for each. The event
 * travels from a touch's target up to the stage, and the listeners on the way write to the log, so
 * an expected list reads as that path. The processor also reacts to key events on the stage and to
 * the application's deactivation, so it must be disposed of before the application is reset.
 */
#include "engine/events/TouchProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../display/DisplayTestSupport.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "engine/events/KeyboardEvent.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "host/core/Error.h"
#include "host/desktop/NativeApplication.h"

namespace engine::events {
namespace {

using displaytest::Box;
using host::Ref;
using Log = std::vector<std::string>;

// A 400 × 300 stage holding `group` with two 100 × 100 quads: `a` at (0, 0) and `b` at
// (200, 0). Every object's "touch" listener writes "<name> <id>:<phase> ..." with the touches
// that concern it ("<name> -" when none does), one entry per event heard.
class TouchProcessorTest : public testing::Test {
 protected:
  void SetUp() override {
    stage = host::make<display::Stage>(400, 300);
    stage->setName("stage");
    group = host::make<Box>("group");
    a = quad("a", 0, 0);
    b = quad("b", 200, 0);
    stage->addChild(group);
    group->addChild(a);
    group->addChild(b);
    // The casts give the list one element type; the four handles point to three different classes.
    for (display::DisplayObject* o : {static_cast<display::DisplayObject*>(stage.get()),
                                      static_cast<display::DisplayObject*>(group.get()),
                                      static_cast<display::DisplayObject*>(a.get()),
                                      static_cast<display::DisplayObject*>(b.get())})
      listen(*o);
    processor = host::make<TouchProcessor>(stage.get());
  }
  void TearDown() override {
    // Comes first so that the processor gives up its listener while the application object it
    // registered with still exists.
    processor->dispose();
    host::desktop::NativeApplication::resetForTests();
  }

  static Ref<display::Quad> quad(const char* name, double x, double y) {
    auto q = host::make<display::Quad>(100, 100);
    q->setName(name);
    q->setX(x);
    q->setY(y);
    return q;
  }

  void listen(display::DisplayObject& object) {
    // The object is captured by reference, which holds because the listener belongs to that
    // object. It is passed on so that record() can ask the shared event for the touches of this
    // one receiver.
    object.addEventListener(TouchEvent::TOUCH,
                            host::Function([this, &object](TouchEvent* e) { record(object, *e); }));
  }

  void record(display::DisplayObject& object, TouchEvent& e) {
    std::string entry = object.name();
    // Returns the touches on the object or on something inside it, so `group` lists a touch on `a`
    // and one on `b` in the same entry.
    std::vector<Ref<Touch>> touches = e.getTouches(&object);
    if (touches.empty()) entry += " -";
    for (const Ref<Touch>& t : touches) entry += " " + std::to_string(t->id()) + ":" + t->phase();
    log.push_back(entry);
    lastEvent = Ref<TouchEvent>(&e);
  }

  // Runs one frame and returns what was heard in it.
  Log frame(double passedTime = 1.0 / 30) {
    // Cleared first, so the result holds this frame only. Events raised outside a frame need a
    // clear by hand.
    log.clear();
    processor->advanceTime(passedTime);
    return log;
  }

  Ref<display::Stage> stage;
  Ref<Box> group;
  Ref<display::Quad> a, b;
  Ref<TouchProcessor> processor;
  Log log;
  Ref<TouchEvent> lastEvent;  // held: the processor drops its events after their pass
};

TEST_F(TouchProcessorTest, AQuickTapInOneFrameIsTwoPasses) {
  // Both entries have the same id, so they cannot share a pass. Merging them would lose the
  // beginning, and a listener would see an end without a start.
  processor->enqueue(5, TouchPhase::BEGAN, 50, 50);
  processor->enqueue(5, TouchPhase::ENDED, 50, 50);
  EXPECT_EQ(frame(), (Log{"a 5:began", "group 5:began", "stage 5:began", "a 5:ended",
                          "group 5:ended", "stage 5:ended"}));
  EXPECT_EQ(processor->numCurrentTouches(), 0);
}

TEST_F(TouchProcessorTest, AMouseReleaseEndsTheTouchThenHoversWithANewOne) {
  Ref<Touch> pressed;
  a->addEventListener(TouchEvent::TOUCH, host::Function([&](TouchEvent* e) {
                        if (!pressed) pressed = e->getTouch(a.get());
                      }));
  processor->enqueue(0, TouchPhase::BEGAN, 50, 50);
  frame();
  // The release lies over `b`, yet `a` hears it, because a pressed touch keeps the target it began
  // on. Only the hover that follows is hit tested again and finds `b`.
  processor->enqueue(0, TouchPhase::ENDED, 250, 50);
  processor->enqueue(0, TouchPhase::HOVER, 250, 50);
  EXPECT_EQ(frame(), (Log{"a 0:ended", "group 0:ended", "stage 0:ended", "b 0:hover",
                          "group 0:hover", "stage 0:hover"}));
  EXPECT_EQ(processor->numCurrentTouches(), 1);
  Ref<Touch> hover = lastEvent->getTouch(b.get());
  ASSERT_TRUE(hover);
  // The hover must be a new object: changing the old one would turn the phase of a touch that a
  // listener still holds from ended to hover.
  EXPECT_NE(hover, pressed);
  EXPECT_EQ(pressed->phase(), TouchPhase::ENDED);
}

TEST_F(TouchProcessorTest, TwoFingersInOneFrameShareOneEvent) {
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  processor->enqueue(2, TouchPhase::BEGAN, 250, 50);
  EXPECT_EQ(frame(),
            (Log{"a 1:began", "group 1:began 2:began", "stage 1:began 2:began", "b 2:began"}));
  // `group` and `stage` lie on both paths but are visited once, with both touches in one entry.
  // `b` comes last because the path of the first touch is finished before the second adds what is
  // new.
  ASSERT_NE(lastEvent, nullptr);
  EXPECT_EQ(lastEvent->touches().size(), 2u);

  // The next entry of one finger leaves the other stationary.
  processor->enqueue(2, TouchPhase::MOVED, 260, 60);
  // `a` hears nothing, as its touch did not change. Its parents are visited for finger 2 and see
  // finger 1 as stationary.
  EXPECT_EQ(frame(),
            (Log{"b 2:moved", "group 1:stationary 2:moved", "stage 1:stationary 2:moved"}));
}

TEST_F(TouchProcessorTest, ASecondEntryForOneIdWaitsForTheNextPass) {
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  processor->enqueue(1, TouchPhase::MOVED, 60, 50);
  processor->enqueue(2, TouchPhase::BEGAN, 250, 50);
  // The first pass ends at the repeated id instead of skipping it, so finger 2 begins in the
  // second pass although its id was still free. That keeps the input in the order it arrived.
  EXPECT_EQ(frame(), (Log{"a 1:began", "group 1:began", "stage 1:began", "a 1:moved",
                          "group 1:moved 2:began", "stage 1:moved 2:began", "b 2:began"}));
}

TEST_F(TouchProcessorTest, AFrameWithoutInputSendsNothing) {
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  frame();
  // The touch is still down and counted, but with an empty queue no pass runs and no event is
  // made.
  EXPECT_EQ(frame(), Log{});
  EXPECT_EQ(processor->numCurrentTouches(), 1);
}

TEST_F(TouchProcessorTest, ADragKeepsReportingToTheObjectItBeganOn) {
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  frame();
  // This point lies over `b`, and the later (390, 290) over neither quad; `a` stays the target
  // throughout.
  processor->enqueue(1, TouchPhase::MOVED, 250, 50);
  EXPECT_EQ(frame(), (Log{"a 1:moved", "group 1:moved", "stage 1:moved"}));
  processor->enqueue(1, TouchPhase::MOVED, 390, 290);
  processor->enqueue(1, TouchPhase::ENDED, 390, 290);
  EXPECT_EQ(frame(), (Log{"a 1:moved", "group 1:moved", "stage 1:moved", "a 1:ended",
                          "group 1:ended", "stage 1:ended"}));
}

TEST_F(TouchProcessorTest, AHoverThatMovesOnTellsTheObjectItLeft) {
  processor->enqueue(0, TouchPhase::HOVER, 50, 50);
  frame();
  processor->enqueue(0, TouchPhase::HOVER, 250, 50);
  // The old chain first; the common ancestors hear the event once.
  EXPECT_EQ(frame(), (Log{"a -", "group 0:hover", "stage 0:hover", "b 0:hover"}));
  processor->enqueue(0, TouchPhase::HOVER, 260, 50);
  // The pointer stayed within `b`, so no object was left and only one path is told.
  EXPECT_EQ(frame(), (Log{"b 0:hover", "group 0:hover", "stage 0:hover"}));
}

TEST_F(TouchProcessorTest, TheMouseLeavingTheStageHoversOnePointBeyondTheNearestEdge) {
  struct Case {
    double x, y, exitX, exitY;
  } cases[] = {
      {10, 150, -1, 150},    // left
      {390, 150, 401, 150},  // right
      {200, 5, 200, -1},     // top
      {200, 295, 200, 301},  // bottom
      {10, 10, -1, 10},      // left and top tie: left wins
  };
  // At (390, 150) the distances are 390 to the left, 10 to the right and 150 to top and bottom, so
  // the exit is on the right at 400 + 1 = 401. It has to lie beyond the edge because a point on
  // the edge still hits the stage.
  for (const Case& c : cases) {
    processor->enqueue(0, TouchPhase::HOVER, c.x, c.y);
    frame();
    processor->enqueueMouseLeftStage();
    frame();
    ASSERT_NE(lastEvent, nullptr);
    Ref<Touch> mouse = lastEvent->touches().at(0);
    EXPECT_EQ(mouse->globalX(), c.exitX) << c.x << "," << c.y;
    EXPECT_EQ(mouse->globalY(), c.exitY) << c.x << "," << c.y;
    EXPECT_EQ(mouse->target(), nullptr);
  }
  // The last hovered object hears that the mouse left it.
  processor->enqueue(0, TouchPhase::HOVER, 50, 50);
  frame();
  processor->enqueueMouseLeftStage();
  EXPECT_EQ(frame(), (Log{"a -", "group -", "stage -"}));

  // Nothing is queued while no mouse hovers.
  processor->enqueue(0, TouchPhase::BEGAN, 50, 50);
  frame();
  processor->enqueueMouseLeftStage();
  EXPECT_EQ(frame(), Log{});
}

TEST_F(TouchProcessorTest, TapCountsFollowTimeAndDistanceBetweenBeginnings) {
  struct Case {
    double pause, dx;
    int tapCount;
  } cases[] = {
      {0.25, 20, 2},
      {0.35, 0, 1},
      {0.25, 30, 1},
      {0.3, 0, 2},  // a beginning exactly multitapTime old still counts
  };
  for (const Case& c : cases) {
    // A new processor for each case, so that no tap from the previous case is counted.
    processor = host::make<TouchProcessor>(stage.get());
    processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
    processor->enqueue(1, TouchPhase::ENDED, 50, 50);
    // With a frame of length 0 the first tap sits at time 0, and `pause` is then the exact gap
    // between the beginnings. The case at the 0.3 limit depends on that.
    frame(0);
    processor->enqueue(1, TouchPhase::BEGAN, 50 + c.dx, 50);
    frame(c.pause);
    EXPECT_EQ(lastEvent->getTouch(stage.get())->tapCount(), c.tapCount) << c.pause << " " << c.dx;
  }
  // A run of quick taps on one spot counts on.
  processor = host::make<TouchProcessor>(stage.get());
  for (int expected = 1; expected <= 4; ++expected) {
    processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
    processor->enqueue(1, TouchPhase::ENDED, 50, 50);
    frame(0.1);
    // Both entries run in one frame, so the last event carries the ended touch; it still has the
    // count given at its beginning.
    EXPECT_EQ(lastEvent->getTouch(stage.get())->tapCount(), expected);
  }
}

TEST_F(TouchProcessorTest, UntouchableObjectsPassTouchesToWhatLiesBelow) {
  auto cover = quad("cover", 0, 0);
  // The cover lies on top of `a` and has a listener, so its absence from the log shows that the
  // hit test passed it over.
  cover->setTouchable(false);
  group->addChild(cover);
  listen(*cover);
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  EXPECT_EQ(frame(), (Log{"a 1:began", "group 1:began", "stage 1:began"}));

  // An untouchable parent takes its children out of the hit test too, so the point over `b` falls
  // to the stage. Touch 1 is still down and appears there as stationary.
  group->setTouchable(false);
  processor->enqueue(2, TouchPhase::BEGAN, 250, 50);
  EXPECT_EQ(frame(), (Log{"stage 1:stationary 2:began"}));  // the stage's own area
}

TEST_F(TouchProcessorTest, ATargetRemovedAndDisposedByItsListenerStillHearsTheTouchEnd) {
  // A plain pointer, because a handle captured by the listener would keep the quad alive and hide
  // whether the touch does.
  display::Quad* removed = a.get();
  a->addEventListener(TouchEvent::TOUCH, host::Function([removed](TouchEvent* e) {
                        if (e->getTouch(removed, TouchPhase::BEGAN))
                          removed->removeFromParent(true);
                      }));
  a = nullptr;  // the tree and the touch are all that hold it now
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  // The logging listener from the fixture was registered first, so "a" is written before the
  // removal happens.
  EXPECT_EQ(frame(), (Log{"a 1:began", "group 1:began", "stage 1:began"}));
  EXPECT_EQ(group->numChildren(), 1);
  // The disposed quad lost its listeners; the chain of the touch still reaches its old parents.
  processor->enqueue(1, TouchPhase::MOVED, 60, 50);
  processor->enqueue(1, TouchPhase::ENDED, 60, 50);
  EXPECT_EQ(frame(), (Log{"group 1:moved", "stage 1:moved", "group 1:ended", "stage 1:ended"}));
  EXPECT_EQ(lastEvent->touches().at(0)->target(), removed);
  EXPECT_EQ(processor->numCurrentTouches(), 0);
}

TEST_F(TouchProcessorTest, DeactivationEndsActiveTouchesInOneEventAndDropsTheQueue) {
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  processor->enqueue(2, TouchPhase::BEGAN, 250, 50);
  frame();
  processor->enqueue(1, TouchPhase::MOVED, 70, 70);
  log.clear();
  // The ends are sent straight from this call, without a frame, which is why the log was cleared
  // by hand. The queued move to (70, 70) is never heard, and the empty frame that follows confirms
  // it.
  host::desktop::NativeApplication::nativeApplication()->raiseDeactivate();
  EXPECT_EQ(log, (Log{"a 1:ended", "group 1:ended 2:ended", "stage 1:ended 2:ended", "b 2:ended"}));
  EXPECT_EQ(processor->numCurrentTouches(), 0);
  EXPECT_EQ(frame(), Log{});

  // A disposed processor no longer listens.
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  frame();
  // The touch is still active here, so a processor that kept listening would end it and fill the
  // log. TearDown disposes of it again, so a second dispose() has to be harmless.
  processor->dispose();
  log.clear();
  host::desktop::NativeApplication::nativeApplication()->raiseDeactivate();
  EXPECT_EQ(log, Log{});
}

TEST_F(TouchProcessorTest, ModifierKeysOfTheStageReachTheEvent) {
  // Key code 16 switches shift on and 15 switches ctrl on. The processor keeps both until the
  // matching key-up, so shift is still set in the second frame while ctrl is gone.
  stage->dispatchEvent(host::make<KeyboardEvent>(KeyboardEvent::KEY_DOWN, 0, 16));
  stage->dispatchEvent(host::make<KeyboardEvent>(KeyboardEvent::KEY_DOWN, 0, 15));
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  frame();
  EXPECT_TRUE(lastEvent->shiftKey());
  EXPECT_TRUE(lastEvent->ctrlKey());
  stage->dispatchEvent(host::make<KeyboardEvent>(KeyboardEvent::KEY_UP, 0, 15));
  processor->enqueue(1, TouchPhase::MOVED, 50, 60);
  frame();
  EXPECT_TRUE(lastEvent->shiftKey());
  EXPECT_FALSE(lastEvent->ctrlKey());
}

TEST_F(TouchProcessorTest, AFailingListenerLeavesTheRestOfTheQueueForTheNextFrame) {
  bool fail = true;
  b->addEventListener(TouchEvent::TOUCH, host::Function([&] {
                        if (fail) throw host::Error("listener failed");
                      }));
  processor->enqueue(1, TouchPhase::BEGAN, 250, 50);
  processor->enqueue(1, TouchPhase::ENDED, 250, 50);
  // The first pass has already taken the beginning from the queue when the error leaves
  // advanceTime(); the end entry stays behind.
  EXPECT_THROW(frame(), host::Error);
  fail = false;
  // Only the end is delivered. The beginning is not sent again, although the group and the stage
  // never heard it.
  EXPECT_EQ(frame(), (Log{"b 1:ended", "group 1:ended", "stage 1:ended"}));
  EXPECT_EQ(processor->numCurrentTouches(), 0);
}

TEST_F(TouchProcessorTest, ReplacingTheRootChangesWhatIsHitTested) {
  processor->setRoot(b.get());
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);  // in b's own space
  // Only the hit test starts at the new root. The event still climbs through b's real parents up
  // to the stage.
  EXPECT_EQ(frame(), (Log{"b 1:began", "group 1:began", "stage 1:began"}));
  EXPECT_EQ(processor->root(), b.get());
  EXPECT_EQ(processor->stage(), stage.get());
}

}  // namespace
}  // namespace engine::events
