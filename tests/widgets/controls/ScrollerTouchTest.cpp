// Scrolling by touch on the headless stage, frame by frame on the virtual clock (40 ms
// frames, 160 dots per inch): the drag threshold, elastic edges, throws against their figures,
// the cut-off past an edge and the snap back, page snapping, and nested scrollers on one
// touch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Transitions.h"
#include "engine/animation/Tween.h"
#include "host/events/Event.h"
#include "widgets/controls/ScrollTestSupport.h"
#include "widgets/events/ExclusiveTouch.h"

namespace widgets::controls {
namespace {

using host::Ref;
using widgetstest::Log;
using widgetstest::TestViewPort;

// About -0.002002. It is negative, so a finger moving up, whose speed is negative, yields a
// positive distance, that is, a growing scroll position.
const double kLogRate = std::log(0.998);
// "scroll" is left out on purpose of these logs: it would come with the frames of a drag and bury
// the order of the other four.
constexpr const char* kInteraction[] = {"scrollStart", "scrollComplete", "beginInteraction",
                                        "endInteraction"};

// One finger, number 0, is played through press(), move() and release(). Each of them ends with a
// frame, so the scroller has handled the touch when the call returns, and the 40 ms of each frame
// give the finger its speed.
class ScrollerTouchTest : public widgetstest::ScrollStageTest {
 protected:
  // 200 × 300 at (20, 40); the finger starts at (120, 200).
  Ref<Scroller> add(double contentWidth = 400, double contentHeight = 1000,
                    const std::string& prefix = {}) {
    auto s = addScroller(20, 40, 200, 300, contentWidth, contentHeight);
    // The prefix keeps the events of two scrollers apart when both write to the one log.
    record(*s, {std::begin(kInteraction), std::end(kInteraction)}, prefix);
    return s;
  }
  // Claims go into the same log as the scroller's events, so their order relative to each other
  // can be checked.
  void watchClaims() {
    events::ExclusiveTouch::forStage(&stage())->addEventListener(
        "change", host::Function([this] { log.push_back("claim"); }));
  }
  // The finger goes down at (x, y) and then moves by each step, one frame each.
  void press(double x = 120, double y = 200) {
    fx = x;
    fy = y;
    in().fingerDown(0, fx, fy);
    frame();
  }
  // The step is per frame, so -40 is a speed of -40 / 40 = -1 pixel per millisecond. A step of 0
  // holds the finger still while time goes on, and 0 frames do nothing at all.
  void move(double dx, double dy, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      fx += dx;
      fy += dy;
      in().fingerMove(0, fx, fy);
      frame();
    }
  }
  void release() {
    in().fingerUp(0, fx, fy);
    frame();
  }
  // The throw distance of a finger speed, in the Part's words.
  static double throwDistance(double pixelsPerMS) { return (pixelsPerMS - 0.02) / kLogRate; }

  double fx = 0, fy = 0;
};

TEST_F(ScrollerTouchTest, AFingerThatStaysUnderTheThresholdNeverDrags) {
  auto s = add();
  watchClaims();
  log.clear();
  press();
  move(0, -3, 2);  // 6 pixels: under 0.04 inch (6.4 pixels)
  release();
  // The end is announced although no beginning was, because the finger did touch the scroller.
  // Listeners cannot count on the two coming in pairs.
  EXPECT_EQ(log, (Log{"endInteraction"}));
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 0);
}

TEST_F(ScrollerTouchTest, TheDragStartsAtTheThresholdWithoutAJump) {
  struct Case {
    const char* name;
    double dx, dy;
    Log events;
  };
  // The two directions announce the drag in their own orders.
  const std::vector<Case> cases = {
      {"horizontal", -10, 0, {"beginInteraction", "claim", "scrollStart"}},
      {"vertical", 0, -10, {"claim", "beginInteraction", "scrollStart"}},
  };
  for (const Case& c : cases) {
    auto s = add();
    watchClaims();
    log.clear();
    press();
    // Ten pixels cross the threshold of 6.4 in a single frame. The drag then counts from where the
    // finger is now, so the position stays 0 and the content does not jump by the distance used
    // up.
    move(c.dx, c.dy);
    EXPECT_EQ(log, c.events) << c.name;
    EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), 0) << c.name;
    EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 0) << c.name;
    EXPECT_EQ(events::ExclusiveTouch::forStage(&stage())->getClaim(0), s.get()) << c.name;
    // Twenty pixels further, and all twenty reach the position.
    move(2 * c.dx, 2 * c.dy);
    EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), -2 * c.dx) << c.name;
    EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), -2 * c.dy) << c.name;
    // Going the other way too starts nothing more.
    move(c.dy, c.dx, 2);
    EXPECT_EQ(log, c.events) << c.name;
    release();
    // Four seconds, enough for a throw of about 3 s to run out.
    frame(100);
    s->removeFromParent(true);
    // The next row calls watchClaims() again; with the first listener still attached, one claim
    // would be logged twice.
    events::ExclusiveTouch::resetForTests();
  }
}

TEST_F(ScrollerTouchTest, PastAnEdgeTheContentFollowsElasticallyAndSnapsBack) {
  auto s = add();
  press();
  move(0, 10);                                         // the threshold
  move(0, 100);                                        // 100 pixels above the top
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), -33);  // a third of the overshoot
  log.clear();
  release();
  // No scrollComplete yet: the way back to the edge is still part of the scroll, and the event
  // comes when that tween ends.
  EXPECT_EQ(log, (Log{"endInteraction"}));
  ASSERT_NE(s->verticalAutoScrollTween(), nullptr);
  EXPECT_DOUBLE_EQ(s->verticalAutoScrollTween()->totalTime(), 0.5);
  EXPECT_DOUBLE_EQ(s->verticalAutoScrollTween()->getEndValue("verticalScrollPosition"), 0);
  // 13 frames are 0.52 s, the first whole frame past the 0.5 s of the snap.
  frame(13);
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 0);
  EXPECT_EQ(log, (Log{"endInteraction", "scrollComplete"}));
}

TEST_F(ScrollerTouchTest, WithoutElasticEdgesTheContentStopsAtTheEdge) {
  auto s = add();
  s->setHasElasticEdges(false);
  press();
  move(0, 10);
  move(0, 100);
  // The same pull gives -33 with elastic edges; without them the position is held at the minimum.
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 0);
}

// Under "auto" a direction without a range does not follow the finger. "on" lets it move, but with
// a range of 0 any movement is past an edge, so the 60 pixels after the threshold count for a
// third, 19.8, and go back to 0.
TEST_F(ScrollerTouchTest, PolicyOnDragsAnEmptyRangeElastically) {
  auto s = add(200, 1000);  // nothing to scroll horizontally
  press();
  move(-10, 0);
  move(-60, 0);
  EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), 0);  // "auto": never dragged
  release();
  frame(20);
  s->setHorizontalScrollPolicy("on");
  frame();
  press();
  move(-10, 0);
  move(-60, 0);
  EXPECT_NEAR(s->horizontalScrollPosition(), 60 * 0.33, 1e-9);
  release();
  frame(13);
  EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), 0);
}

TEST_F(ScrollerTouchTest, AReleaseThrowsWithTheWeightedFingerSpeed) {
  // A maximum of 5000 - 300 = 4700 leaves the whole throw, which ends near 749, inside the range,
  // so no edge interferes with the figures.
  auto s = add(400, 5000);
  press(120, 320);
  move(0, -40, 7);  // a steady 1 pixel per millisecond, upwards
  const double released = s->verticalScrollPosition();
  EXPECT_DOUBLE_EQ(released, 6 * 40);  // the first 40 pixels crossed the threshold
  release();
  // The tween is kept by reference because its times are read again while the throw goes on.
  Ref<engine::animation::Tween> tween(s->verticalAutoScrollTween());
  ASSERT_TRUE(tween);
  // Four samples of -1 and a current -1: exactly -1, which flies 509.49 pixels.
  EXPECT_NEAR(throwDistance(-1), 509.49, 0.005);
  EXPECT_NEAR(tween->getEndValue("verticalScrollPosition"), released + throwDistance(-1), 1e-9);
  EXPECT_DOUBLE_EQ(tween->totalTime(), 2.996998998998728);
  // 1 means that the tween may run to its end; a throw that would leave the range gets less.
  EXPECT_DOUBLE_EQ(s->verticalAutoScrollTweenEndRatio(), 1);
  // Frame by frame along the eased path.
  host::Function ease = engine::animation::Transitions::getTransition("easeOut");
  for (int i = 0; i < 5; ++i) {
    frame();
    // The position must equal the start plus the eased share of the distance, so both the curve
    // and the clock are checked in each frame.
    const double eased = ease(tween->currentTime() / tween->totalTime()).toNumber();
    EXPECT_NEAR(s->verticalScrollPosition(), released + throwDistance(-1) * eased, 1e-9);
  }
}

TEST_F(ScrollerTouchTest, FewerThanFourSamplesWeighFromTheOldest) {
  auto s = add(400, 5000);
  press(120, 320);
  move(0, -40, 2);  // samples 0 then -1; current -1
  const double released = s->verticalScrollPosition();
  release();
  // The current speed weighs 2.33, the oldest sample 1 and the next 1.33. That makes -3.66 / 4.66,
  // about -0.785, and a throw of about 402 pixels instead of 509.
  const double v = (-1 * 2.33 + 0 * 1 + -1 * 1.33) / (2.33 + 1 + 1.33);
  ASSERT_NE(s->verticalAutoScrollTween(), nullptr);
  EXPECT_NEAR(s->verticalAutoScrollTween()->getEndValue("verticalScrollPosition"),
              released + throwDistance(v), 1e-9);
}

TEST_F(ScrollerTouchTest, AThrowWithoutFixedDurationLastsByItsSpeed) {
  auto s = add(400, 5000);
  s->setUseFixedThrowDuration(false);
  press(120, 320);
  move(0, -40, 7);
  release();
  ASSERT_NE(s->verticalAutoScrollTween(), nullptr);
  // The time a speed of 1 takes to fall to 0.02 when it is multiplied by 0.998 each millisecond:
  // ln(0.02) / ln(0.998) is about 1954 ms.
  EXPECT_NEAR(s->verticalAutoScrollTween()->totalTime(), 1.9541, 0.0001);
}

TEST_F(ScrollerTouchTest, ASlowReleaseCompletesAtOnce) {
  auto s = add();
  press();
  move(0, -10);
  move(0, -40);
  // Five still frames push the earlier movement out of the samples, so the weighted speed is 0 and
  // no throw begins.
  move(0, 0, 5);  // held still: the speed falls to 0
  log.clear();
  release();
  // Without a tween there is nothing to wait for, and the completion follows the end of the
  // interaction at once.
  EXPECT_EQ(log, (Log{"endInteraction", "scrollComplete"}));
  EXPECT_EQ(s->verticalAutoScrollTween(), nullptr);
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 40);
}

TEST_F(ScrollerTouchTest, AThrowPastTheEdgeIsCutShortAndSnapsBack) {
  struct Case {
    const char* name;
    bool elastic;
  };
  for (const Case& c : std::vector<Case>{{"elastic", true}, {"not elastic", false}}) {
    auto s = add();  // maximum 700
    s->setHasElasticEdges(c.elastic);
    s->setVerticalScrollPosition(400);
    frame();
    press(120, 320);
    move(0, -40, 7);
    const double released = s->verticalScrollPosition();  // 640
    log.clear();
    release();
    Ref<engine::animation::Tween> tween(s->verticalAutoScrollTween());
    ASSERT_TRUE(tween) << c.name;
    // From 640 the throw aims at about 1149.49, which is 449.49 of its 509.49 pixels past the
    // maximum: a ratio of about 0.882.
    const double target = released + throwDistance(-1);
    const double ratio = (target - 700) / (target - released);
    // Without elastic edges the tween stops at the edge, after 1 - 0.882 = 0.118 of its path. With
    // them it may go on for 5 % of the part outside, to about 0.162.
    const double endRatio = c.elastic ? 1 - ratio + ratio * 0.05 : 1 - ratio;
    EXPECT_NEAR(s->verticalAutoScrollTweenEndRatio(), endRatio, 1e-12) << c.name;
    host::Function ease = engine::animation::Transitions::getTransition("easeOut");
    int frames = 0;
    // The scroller drops the tween when it cuts it short, or puts the snap back in its place;
    // either ends the loop. The limit of 100 frames keeps a tween that is not cut from hanging the
    // test.
    while (s->verticalAutoScrollTween() == tween.get() && frames < 100) {
      frame();
      ++frames;
    }
    const double eased = ease(tween->currentTime() / tween->totalTime()).toNumber();
    // The cut is made at frame boundaries, so the eased progress is at the end ratio or somewhat
    // beyond it, rarely equal.
    EXPECT_GE(eased, endRatio) << c.name;
    if (c.elastic) {
      // Stopped a little past the edge, then back to it over 0.5 s.
      EXPECT_GT(s->verticalScrollPosition(), 700) << c.name;
      ASSERT_NE(s->verticalAutoScrollTween(), nullptr) << c.name;
      EXPECT_DOUBLE_EQ(s->verticalAutoScrollTween()->totalTime(), 0.5) << c.name;
      EXPECT_DOUBLE_EQ(s->verticalAutoScrollTween()->getEndValue("verticalScrollPosition"), 700);
      frame(13);
    }
    EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 700) << c.name;
    EXPECT_EQ(s->verticalAutoScrollTween(), nullptr) << c.name;
    // One scrollComplete, even where two tweens ran: the cut throw and the snap back count as a
    // single scroll.
    EXPECT_EQ(log, (Log{"endInteraction", "scrollComplete"})) << c.name;
    s->removeFromParent(true);
  }
}

TEST_F(ScrollerTouchTest, AThrowPastTheEndFollowsARangeThatShrinks) {
  auto s = add();  // maximum 700
  s->setVerticalScrollPosition(400);
  frame();
  press(120, 320);
  move(0, -40, 7);
  release();
  frame(2);
  Ref<engine::animation::Tween> before(s->verticalAutoScrollTween());
  ASSERT_TRUE(before);
  const double target = before->getEndValue("verticalScrollPosition");
  ASSERT_GT(target, 700);
  // Read before the content changes, because the new tween is expected to last just as long as the
  // old one had left.
  const double remaining = before->totalTime() - before->currentTime();
  // The content loses 100 pixels: so does the target.
  dynamic_cast<TestViewPort&>(*s->viewPort()).setContentSize(400, 900);
  // The maximum falls from 700 to 600. Moving the target by the same 100 keeps the overshoot as
  // large as it was.
  frame();
  Ref<engine::animation::Tween> after(s->verticalAutoScrollTween());
  ASSERT_TRUE(after);
  // A new tween takes over; comparing the two is sound because both are held by reference.
  EXPECT_NE(after, before);
  EXPECT_NEAR(after->getEndValue("verticalScrollPosition"), target - 100, 1e-9);
  EXPECT_NEAR(after->totalTime(), remaining, 1e-9);
}

TEST_F(ScrollerTouchTest, ATapOnAThrowCatchesTheContentAtOnce) {
  auto s = add(400, 5000);
  press(120, 320);
  move(0, -40, 7);
  release();
  frame(3);
  ASSERT_NE(s->verticalAutoScrollTween(), nullptr);
  watchClaims();
  log.clear();
  press(120, 200);  // the finger has not moved yet
  EXPECT_EQ(s->verticalAutoScrollTween(), nullptr);
  EXPECT_TRUE(s->isDraggingVertically());
  EXPECT_EQ(events::ExclusiveTouch::forStage(&stage())->getClaim(0), s.get());
  // The claim comes with the press itself, and no scrollStart follows, as the content was already
  // on the move.
  EXPECT_EQ(log, (Log{"claim"}));
  const double caught = s->verticalScrollPosition();
  move(0, -20);
  // The first 20 pixels count in full. A caught throw has no threshold to cross, unlike a drag
  // that starts from rest.
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), caught + 20);
}

TEST_F(ScrollerTouchTest, PagesSnapSlowlyToTheNearestAndFlicksToTheNext) {
  struct Case {
    const char* name;
    double start;
    double step;  // pixels per frame of the two frames after the threshold
    int holdFrames;
    double page;
  };
  // Pages of 300 over a range of 700: 0, 300, 600 and a short last page of 100 ending at 700.
  const std::vector<Case> cases = {
      {"slow, back", 0, -50, 5, 0},
      {"flick, forward", 0, -50, 0, 300},
      {"flick, backward", 300, 50, 0, 0},
      {"slow, forward", 300, 50, 5, 300},
      {"short last page, back", 540, -50, 5, 600},
      {"short last page, forward", 560, -50, 5, 700},
  };
  // The finger scrolls 100 pixels after the threshold. Held still, it goes to the nearest page:
  // from 0 to 100, back to 0; from 540 to 640, back to 600; from 560 to 660, on to 700, as the
  // middle of the short page is 650. Released in motion, it goes on in its direction: 100 to 300,
  // and 200 to 0.
  for (const Case& c : cases) {
    auto s = add();
    s->setSnapToPages(true);
    s->setVerticalScrollPosition(c.start);
    frame();
    press(120, 200);
    move(0, c.step > 0 ? 10 : -10);
    move(0, c.step, 2);
    // With 0 hold frames this does nothing, and the finger leaves at full speed, as a flick.
    move(0, 0, c.holdFrames);
    release();
    ASSERT_NE(s->verticalAutoScrollTween(), nullptr) << c.name;
    EXPECT_DOUBLE_EQ(s->verticalAutoScrollTween()->totalTime(), 0.5) << c.name;
    EXPECT_DOUBLE_EQ(s->verticalAutoScrollTween()->getEndValue("verticalScrollPosition"), c.page)
        << c.name;
    frame(13);
    EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), c.page) << c.name;
    s->removeFromParent(true);
  }
}

// Both scrollers follow the finger until one claims it. The upward move gives the touch to the
// inner one, and the claim ends the outer one's interaction before the inner one announces its
// own.
TEST_F(ScrollerTouchTest, NestedScrollersNeverDragOnTheSameTouch) {
  // An outer scroller moving sideways holds an inner one moving up and down.
  auto outer = host::make<Scroller>();
  outer->setSize(400, 400);
  outer->setVerticalScrollPolicy("off");
  auto content = host::make<TestViewPort>(1200, 400);
  outer->setViewPort(content);
  widgetstest::useTestThumbs(*outer);
  stage().addChild(outer);
  auto inner = host::make<Scroller>();
  inner->setSize(200, 300);
  inner->setHorizontalScrollPolicy("off");
  inner->setViewPort(host::make<TestViewPort>(200, 1000));
  widgetstest::useTestThumbs(*inner);
  content->addChild(inner);
  record(*outer, {std::begin(kInteraction), std::end(kInteraction)}, "outer ");
  record(*inner, {std::begin(kInteraction), std::end(kInteraction)}, "inner ");
  frame();
  press(100, 150);
  move(0, -10);
  move(-30, -30, 3);  // later sideways movement does not wake the outer one
  EXPECT_EQ(log, (Log{"outer endInteraction", "inner beginInteraction", "inner scrollStart"}));
  // The finger went 90 pixels sideways after the claim, far over the threshold, and the outer
  // scroller stayed where it was.
  EXPECT_DOUBLE_EQ(outer->horizontalScrollPosition(), 0);
  EXPECT_DOUBLE_EQ(inner->verticalScrollPosition(), 90);
  release();
  frame(100);
  EXPECT_EQ(log.back(), "inner scrollComplete");
}

TEST_F(ScrollerTouchTest, AClaimByAnotherObjectBeforeTheDragEndsTheInteraction) {
  auto s = add();
  press();
  log.clear();
  auto other = host::make<engine::display::Quad>(10, 10);
  stage().addChild(other);
  events::ExclusiveTouch::forStage(&stage())->claimTouch(0, other.get());
  // No frame is needed: the scroller hears of the claim at once and gives up the touch, so the 150
  // pixels that follow move nothing.
  EXPECT_EQ(log, (Log{"endInteraction"}));
  move(0, -50, 3);
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 0);
}

TEST_F(ScrollerTouchTest, StopScrollingFreezesTheFingerUntilItsRelease) {
  auto s = add();
  press();
  move(0, -10);
  move(0, -20);
  s->stopScrolling();
  move(0, -40, 3);
  // The position keeps the 20 pixels from before the call; the next 120 are ignored although the
  // finger is still down.
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 20);
  // The scroll counts as going on until the finger is lifted, which this test does not do.
  EXPECT_TRUE(s->isScrolling());
}

TEST_F(ScrollerTouchTest, TurningTheDeviceMidDragGoesOnFromWhereItIs) {
  auto s = add();
  press();
  move(0, -10);
  move(0, -40);
  ASSERT_DOUBLE_EQ(s->verticalScrollPosition(), 40);
  s->setVerticalScrollPosition(100);  // as a new layout after the turn would
  // The event makes the drag start afresh from the present finger and position, so 20 more pixels
  // lead from 100 to 120. Counted from the old start they would give 60.
  driver->stage()->dispatchEvent(
      host::make<host::events::Event>(std::string(host::events::Event::ORIENTATION_CHANGE)));
  move(0, -20);
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 120);
}

TEST_F(ScrollerTouchTest, RemovingOrDisposingMidDragOrMidThrowIsSafe) {
  struct Case {
    const char* name;
    bool midThrow;
    bool dispose;
  };
  const std::vector<Case> cases = {
      {"removed mid-drag", false, false},
      {"disposed mid-drag", false, true},
      {"removed mid-throw", true, false},
      {"disposed mid-throw", true, true},
  };
  for (const Case& c : cases) {
    auto s = add(400, 5000);
    press(120, 320);
    move(0, -40, 4);
    if (c.midThrow) {
      release();
      frame(2);
    }
    s->removeFromParent(c.dispose);
    EXPECT_EQ(s->verticalAutoScrollTween(), nullptr) << c.name;
    // Drops the test's own reference, so that the touches and frames below meet a scroller that
    // may be gone.
    s = nullptr;
    // In the mid-drag rows the finger is still down and goes on moving after its scroller has
    // left.
    if (!c.midThrow) move(0, -40, 3);
    in().fingerUp(0, fx, fy);
    // 80 frames are 3.2 s, longer than the throw of about 3 s, so a tween left behind would have
    // run to its end by now.
    frame(80);
  }
}

}  // namespace
}  // namespace widgets::controls
