// The scroller's properties, ranges, pages, layout loop, children, clipping, bars, wheel,
// programmatic scrolling and stage exit, on the headless stage.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/Juggler.h"
#include "engine/display/Quad.h"
#include "host/core/Error.h"
#include "host/errors/IllegalOperationError.h"
#include "widgets/controls/ScrollTestSupport.h"
#include "widgets/controls/SimpleScrollBar.h"

namespace widgets::controls {
namespace {

using engine::display::Quad;
using host::Ref;
using widgetstest::Log;
using widgetstest::TestViewPort;

// add() records all five, so a test that compares the whole log clears it after its setup and
// counts from there.
constexpr const char* kScrollEvents[] = {"scroll", "scrollStart", "scrollComplete",
                                         "beginInteraction", "endInteraction"};

class ScrollerTest : public widgetstest::ScrollStageTest {
 protected:
  // 200 × 300 at (20, 40) over 400 × 1000 of content: ranges 0..200 and 0..700.
  Ref<Scroller> add(double contentWidth = 400, double contentHeight = 1000) {
    auto s = addScroller(20, 40, 200, 300, contentWidth, contentHeight);
    record(*s, {std::begin(kScrollEvents), std::end(kScrollEvents)});
    return s;
  }
  // The cast to a reference throws std::bad_cast when the view port is of another class, so a
  // wrong setup ends the test there instead of reading through null.
  TestViewPort& viewPortOf(Scroller& s) { return dynamic_cast<TestViewPort&>(*s.viewPort()); }
};

// The scroller is put together by hand instead of by add(), so that the log is listening before
// the scroller reaches the stage and holds what the very first validation dispatches.
TEST_F(ScrollerTest, TheFirstValidationMeasuresTheRangesAndDispatchesOneScroll) {
  auto s = host::make<Scroller>();
  s->setSize(200, 300);
  s->setViewPort(host::make<TestViewPort>(400, 1000));
  widgetstest::useTestThumbs(*s);
  record(*s, {"scroll"});
  stage().addChild(s);
  // Three frames, not one: a scroll event repeated by a later validation would show up as a second
  // entry.
  frame(3);
  EXPECT_EQ(log, (Log{"scroll"}));
  EXPECT_DOUBLE_EQ(s->maxHorizontalScrollPosition(), 200);
  EXPECT_DOUBLE_EQ(s->maxVerticalScrollPosition(), 700);
  // One page although 700 pixels can be scrolled: pages are counted from the page size once
  // snapToPages is on, as PagesFromThePageSize shows with the same sizes.
  EXPECT_EQ(s->verticalPageCount(), 1);
  EXPECT_DOUBLE_EQ(s->pageHeight(), 300);
  EXPECT_DOUBLE_EQ(s->verticalScrollStep(), 40);  // the view port's: 400 / 10

  // Content no larger than the window: an empty range.
  viewPortOf(*s).setContentSize(100, 100);
  // The plain differences would be 100 - 300 = -200 and 100 - 200 = -100; both maxima stop at 0,
  // so the range does not turn inside out.
  frame();
  EXPECT_DOUBLE_EQ(s->minVerticalScrollPosition(), 0);
  EXPECT_DOUBLE_EQ(s->maxVerticalScrollPosition(), 0);
  EXPECT_DOUBLE_EQ(s->maxHorizontalScrollPosition(), 0);
}

// A setter stores the position and raises the "scroll" flag; the event waits for the validation in
// the next frame. Code that sets a position therefore reads it back at once but hears of it later.
TEST_F(ScrollerTest, PositionSettersNeitherClampNorDispatch) {
  auto s = add();
  log.clear();
  // The position is 0 already, and an equal value must not cost a validation.
  s->setVerticalScrollPosition(0);
  EXPECT_FALSE(s->isInvalid());
  s->setVerticalScrollPosition(900);
  EXPECT_TRUE(s->isInvalid("scroll"));
  EXPECT_TRUE(log.empty());
  frame();
  EXPECT_EQ(log, (Log{"scroll"}));
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 900);  // outside the range, kept
  // A range that changes while no finger drags clamps it.
  viewPortOf(*s).setContentSize(400, 800);
  // The new maximum is 800 - 300 = 500, so the kept 900 comes down to 500 and the view port moves
  // to -500, the negated position.
  frame();
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 500);
  EXPECT_DOUBLE_EQ(viewPortOf(*s).y(), -500);
  // Caught by hand instead of with EXPECT_THROW because the message is compared too; FAIL()
  // reports a setter that lets NaN through.
  try {
    s->setHorizontalScrollPosition(NAN);
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_STREQ(e.what(), "horizontalScrollPosition cannot be NaN.");
  }
  // The refused value left no trace: the position is the one from before the call.
  EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), 0);
}

TEST_F(ScrollerTest, AScrollerWithoutAViewPortCannotValidate) {
  auto s = host::make<Scroller>();
  s->setSize(100, 100);
  stage().addChild(s);
  try {
    s->validate();
    FAIL();
  } catch (const host::errors::IllegalOperationError& e) {
    EXPECT_STREQ(e.what(), "A scroller cannot be validated without a view port.");
  }
  // Taken off the stage and disposed, so that no later pass over the stage tries to validate it
  // and throws again.
  s->removeFromParent(true);
}

// Both durations fit -6 / (1000 · ln(rate)) seconds. For 0.998, the rate in the touch tests, ln is
// about -0.0020020 and the result 2.997; for 0.99 it is about -0.0100503 and the result 0.597. A
// rate nearer to 1 means a longer throw.
TEST_F(ScrollerTest, DecelerationRateDerivesTheThrowDuration) {
  auto s = host::make<Scroller>();
  EXPECT_DOUBLE_EQ(s->fixedThrowDuration(), 2.996998998998728);
  s->setDecelerationRate(Scroller::DECELERATION_RATE_FAST);
  EXPECT_NEAR(s->fixedThrowDuration(), 0.5969949748405327, 1e-15);
  // The rate must lie strictly between 0 and 1; at 1 the logarithm is 0 and leaves nothing to
  // divide by. NAN is a float, and the braces need one common type, hence the cast.
  for (double bad : {0.0, 1.0, -0.5, 1.5, static_cast<double>(NAN)}) {
    EXPECT_THROW(s->setDecelerationRate(bad), host::ArgumentError) << bad;
    // Still the fast rate set above: a refused value changes nothing.
    EXPECT_DOUBLE_EQ(s->decelerationRate(), 0.99);
  }
}

TEST_F(ScrollerTest, PagesFromThePageSize) {
  auto s = add();
  s->setSnapToPages(true);
  s->setVerticalScrollPosition(700);
  frame();
  EXPECT_EQ(s->verticalPageCount(), 4);  // ceil(700 / 300) + 1
  EXPECT_EQ(s->verticalPageIndex(), 3);  // at the maximum: the last page
  s->setVerticalScrollPosition(350);
  frame();
  // Page 1 starts at 300, and 350 is 50 pixels into it.
  EXPECT_EQ(s->verticalPageIndex(), 1);
  // A page of 0: no pages, and the index ends at -1.
  s->setPageHeight(0);
  // The page count and index are worked out during validation. The flag is raised by hand, so the
  // test does not depend on the page size setter to bring one about.
  s->invalidate("scroll");
  frame();
  EXPECT_EQ(s->verticalPageCount(), 0);
  EXPECT_EQ(s->verticalPageIndex(), -1);
  // NaN follows the visible height again.
  s->setPageHeight(NAN);
  s->invalidate("scroll");
  frame();
  EXPECT_DOUBLE_EQ(s->pageHeight(), 300);
}

// Grows by one pixel each time it validates, so it never settles.
class RestlessViewPort : public TestViewPort {
 public:
  // 300 × 600 is larger than the 200 × 300 window both ways, so both ranges exist from the start.
  RestlessViewPort() : TestViewPort(300, 600) {}
  int draws = 0;

 protected:
  void draw() override {
    ++draws;
    TestViewPort::draw();
    // Each draw asks for a height it has not had before, 601, 602 and so on, so the size differs
    // again whenever the scroller looks at it after a pass.
    setContentSize(300, 600 + draws);
  }
};

// The layout loop repeats while the view port's size changes. With content that does not settle,
// the limit is what lets validate() return.
TEST_F(ScrollerTest, AViewPortThatKeepsResizingGetsTenLayoutPassesAtMost) {
  auto s = add();
  auto restless = host::make<RestlessViewPort>();
  s->setViewPort(restless);
  // Counting starts anew here, so draws made before this point do not mix with those of the one
  // validate() below.
  restless->draws = 0;
  s->validate();
  // Exactly ten, not fewer: this view port uses up the whole allowance.
  EXPECT_EQ(restless->draws, 10);
}

TEST_F(ScrollerTest, FixedBarsTakeRoomAndAVerticalBarCanBringTheHorizontalOne) {
  // The content is exactly as wide as the window until the vertical bar narrows it.
  auto s = add(200, 1000);
  // A fixed bar takes its 20 pixels from the window, unlike a floating one. The vertical bar
  // leaves 200 - 20 = 180 for content 200 wide, which makes a range of 20 and calls for the
  // horizontal bar. One look at the sizes is not enough to find this; the layout has to go round
  // again.
  s->setScrollBarDisplayMode("fixed");
  frame();
  EXPECT_TRUE(s->hasVerticalScrollBar());
  EXPECT_TRUE(s->hasHorizontalScrollBar());
  EXPECT_DOUBLE_EQ(s->rightViewPortOffset(), 20);
  EXPECT_DOUBLE_EQ(s->bottomViewPortOffset(), 20);
  EXPECT_DOUBLE_EQ(s->maxHorizontalScrollPosition(), 20);
  auto* vertical = dynamic_cast<SimpleScrollBar*>(s->verticalScrollBar());
  EXPECT_DOUBLE_EQ(vertical->x(), 180);
  // The horizontal bar takes 20 pixels in its turn, so the vertical one ends at 300 - 20 = 280 and
  // the two do not overlap in the corner.
  EXPECT_DOUBLE_EQ(vertical->height(), 280);
  EXPECT_DOUBLE_EQ(vertical->alpha(), 1);
}

TEST_F(ScrollerTest, BarsFollowTheDisplayModeAndThePolicies) {
  struct Case {
    const char* mode;
    const char* horizontalPolicy;
    bool horizontal, vertical;
  };
  // The content overflows both ways in each row, so a missing bar is due to the mode or the
  // policy. The last row shows which of them wins: "none" leaves out even a bar whose policy is
  // "on".
  const std::vector<Case> cases = {
      {"float", "auto", true, true},
      {"fixed", "off", false, true},
      {"none", "on", false, false},
  };
  for (const Case& c : cases) {
    auto s = add();
    s->setScrollBarDisplayMode(c.mode);
    s->setHorizontalScrollPolicy(c.horizontalPolicy);
    frame();
    EXPECT_EQ(s->horizontalScrollBar() != nullptr, c.horizontal) << c.mode;
    EXPECT_EQ(s->verticalScrollBar() != nullptr, c.vertical) << c.mode;
    s->removeFromParent(true);
  }
  auto s = add();
  // The reference keeps the first bar alive after the scroller has let go of it. Its parent can
  // still be asked for at the end, and a new bar cannot land on the same address and pass for the
  // old one.
  Ref<SimpleScrollBar> first(dynamic_cast<SimpleScrollBar*>(s->verticalScrollBar()));
  SimpleScrollBar* bar = first.get();
  EXPECT_DOUBLE_EQ(bar->alpha(), 0);  // a floating bar starts hidden
  EXPECT_FALSE(bar->touchable());     // in "touch" mode bars only indicate
  EXPECT_TRUE(bar->styleNameList()->contains("widgets-scroller-vertical-scroll-bar"));
  EXPECT_DOUBLE_EQ(bar->maximum(), 700);
  // The range times the visible share of the content: 700 · 300 / 1000 = 210.
  EXPECT_DOUBLE_EQ(bar->page(), 700.0 * 300 / 1000);
  s->setScrollBarDisplayMode("fixed");  // styles only: the same bars
  frame();
  EXPECT_EQ(s->verticalScrollBar(), bar);
  s->setVerticalScrollPolicy("on");  // a policy makes them anew
  frame();
  EXPECT_NE(s->verticalScrollBar(), bar);
  EXPECT_EQ(first->parent(), nullptr);  // the old one is gone from the scroller
}

TEST_F(ScrollerTest, AFactoryThatMakesNothingLeavesNoBar) {
  auto s = add();
  // The factory returns an empty value. That counts as having no bar in this direction and leaves
  // the other direction alone.
  s->setVerticalScrollBarFactory(host::Function([]() -> host::Value { return host::Value(); }));
  frame();
  EXPECT_EQ(s->verticalScrollBar(), nullptr);
  EXPECT_NE(s->horizontalScrollBar(), nullptr);
}

TEST_F(ScrollerTest, AFloatingBarShowsDuringAScrollAndFadesAfterIt) {
  auto s = add();
  auto* bar = dynamic_cast<SimpleScrollBar*>(s->verticalScrollBar());
  log.clear();
  // NaN leaves the horizontal position as it is, so this scroll has one tween, the vertical one.
  s->scrollToPosition(NAN, 300, 0.4);
  frame();
  EXPECT_EQ(log, (Log{"scrollStart"}));
  EXPECT_DOUBLE_EQ(bar->alpha(), 1);
  frame(10);  // 0.4 s of animation
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 300);
  EXPECT_EQ(log.back(), "scrollComplete");
  EXPECT_DOUBLE_EQ(bar->value(), 300);
  frame(3);  // 0.12 s of the 0.2 s fade
  EXPECT_GT(bar->alpha(), 0);
  EXPECT_LT(bar->alpha(), 1);
  // Six frames make 0.24 s, past the end of the 0.2 s fade.
  frame(3);
  EXPECT_DOUBLE_EQ(bar->alpha(), 0);
}

TEST_F(ScrollerTest, RevealScrollBarsShowsThemForASecond) {
  auto s = add();
  auto* bar = dynamic_cast<SimpleScrollBar*>(s->verticalScrollBar());
  s->revealScrollBars();
  frame();
  EXPECT_DOUBLE_EQ(bar->alpha(), 1);
  frame(24);  // 0.96 s
  EXPECT_DOUBLE_EQ(bar->alpha(), 1);
  // By now 32 frames or 1.28 s have gone by, more than the second on show and the 0.2 s fade
  // together.
  frame(8);
  EXPECT_DOUBLE_EQ(bar->alpha(), 0);
  s->invalidate();  // a full invalidation (which makes the bars anew) does not show them again
  frame();
  // The bar is fetched again because the one in the local pointer has been replaced and may no
  // longer exist.
  EXPECT_DOUBLE_EQ(dynamic_cast<SimpleScrollBar*>(s->verticalScrollBar())->alpha(), 0);
}

TEST_F(ScrollerTest, AnImmediateScrollStartsAndCompletesInOneValidation) {
  auto s = add();
  log.clear();
  // A duration of 0 sets the position without a tween, yet listeners still get the pair of start
  // and completion.
  s->scrollToPosition(150, 600, 0);
  frame();
  // The positions set while validating bring one more validation in the same pass.
  EXPECT_EQ(log, (Log{"scrollStart", "scrollComplete", "scroll"}));
  EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), 150);
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 600);
  EXPECT_FALSE(s->isScrolling());
}

TEST_F(ScrollerTest, PositionAndPageRequestsCancelEachOther) {
  auto s = add();
  s->setSnapToPages(true);
  frame();
  s->scrollToPosition(NAN, 500, 0);
  // The later request wins. Page 2 starts at 2 · 300 = 600, while the dropped position was 500; -1
  // leaves the horizontal page alone.
  s->scrollToPageIndex(-1, 2, 0);
  frame(2);
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 600);
  EXPECT_EQ(s->verticalPageIndex(), 2);
  s->scrollToPageIndex(-1, 1, 0);
  // The other way round: 50 is reached, not page 1 at 300.
  s->scrollToPosition(NAN, 50, 0);
  frame(2);
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 50);
  // The page shown now, asked again: nothing to do.
  s->scrollToPageIndex(s->horizontalPageIndex(), s->verticalPageIndex(), 0.5);
  EXPECT_FALSE(s->isInvalid("pendingScroll"));
}

TEST_F(ScrollerTest, ComputedScrollDurationsStayFiniteAndNotNegative) {
  auto s = add();
  s->setUseFixedThrowDuration(false);
  // 5 pixels away: the throw formula gives a negative time; near 10 pixels an infinite one.
  for (double target : {5.0, 9.99, 10.0, 400.0}) {
    s->setVerticalScrollPosition(0);
    frame();
    // Without a third argument the scroller works out the duration itself.
    s->scrollToPosition(NAN, target);
    frame();
    engine::animation::Tween* tween = s->verticalAutoScrollTween();
    if (tween) {
      EXPECT_TRUE(std::isfinite(tween->totalTime())) << target;
      EXPECT_GT(tween->totalTime(), 0) << target;
    } else {
      EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), target) << target;  // taken at once
    }
    // Ends the tween of this target, which could otherwise run on into the next round and move the
    // position from 0.
    s->stopScrolling();
  }
}

TEST_F(ScrollerTest, TheWheelScrollsByStepsOverTheWindowOnly) {
  auto s = add();
  log.clear();
  in().mouseWheel(100, 100, -3);  // away from the user is positive
  frame();
  ASSERT_NE(s->verticalAutoScrollTween(), nullptr);
  EXPECT_DOUBLE_EQ(s->verticalAutoScrollTween()->totalTime(), 0.35);
  frame(10);
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 120);  // 3 steps of 40
  // The window covers 20 to 220 across and 40 to 340 down, so this point is outside it both ways.
  in().mouseWheel(400, 600, -3);                       // elsewhere on the stage
  frame(10);
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 120);
  s->setVerticalMouseWheelScrollStep(100);
  // Five steps of 100 upwards from 120 would end at -380; the target stops at the minimum instead
  // of overshooting.
  in().mouseWheel(100, 100, 5);
  frame(10);
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 0);  // limited to the range
  // Nothing to scroll vertically: the wheel does nothing.
  viewPortOf(*s).setContentSize(400, 100);
  frame();
  in().mouseWheel(100, 100, -3);
  frame();
  // The content can still move 200 pixels sideways, but here the wheel belongs to the vertical
  // direction. The earlier wheel tween lasted 0.35 s and was over within its ten frames.
  EXPECT_EQ(s->verticalAutoScrollTween(), nullptr);
}

TEST_F(ScrollerTest, LeavingTheStageInAnOvershootClampsAndDispatchesScroll) {
  auto s = add();
  s->setVerticalScrollPosition(-40);
  frame();
  log.clear();
  // No frame follows: the clamping and its event happen inside the removal itself, since a
  // scroller off the stage has no later pass to do it.
  s->removeFromParent();
  EXPECT_DOUBLE_EQ(s->verticalScrollPosition(), 0);
  EXPECT_EQ(log, (Log{"scroll"}));
}

TEST_F(ScrollerTest, TheWindowClipsTheViewPort) {
  struct Case {
    const char* name;
    bool elastic;
    bool clip;
    const char* mode;
    double contentHeight;
    bool clipped;
  };
  // Clipping takes clipContent plus a reason: a range to scroll, or edges that can be pulled,
  // which needs both elastic edges and touch. The content is 100 wide in each row, so a range can
  // come from the height alone.
  const std::vector<Case> cases = {
      {"elastic touch", true, true, "touch", 100, true},
      {"a range", false, true, "mouse", 1000, true},
      {"no range, not elastic", false, true, "touch", 100, false},
      {"no range, mouse", true, true, "mouse", 100, false},
      {"clipContent off", true, false, "touch", 1000, false},
  };
  for (const Case& c : cases) {
    auto s = add(100, c.contentHeight);
    s->setHasElasticEdges(c.elastic);
    s->setClipContent(c.clip);
    s->setInteractionMode(c.mode);
    s->setVerticalScrollPosition(c.contentHeight > 300 ? 50 : 0);
    s->invalidate(Scroller::INVALIDATION_FLAG_CLIPPING);  // hasElasticEdges invalidates nothing
    frame();
    const host::geom::Rectangle* clip = viewPortOf(*s).clipRect();
    EXPECT_EQ(clip != nullptr, c.clipped) << c.name;
    if (clip && c.clipped) {
      // The rectangle is in the view port's own coordinates. At position 50 the view port sits at
      // -50, so the visible part begins at 50.
      EXPECT_TRUE(clip->equals(host::geom::Rectangle(0, c.contentHeight > 300 ? 50 : 0, 200, 300)))
          << c.name;
    }
    s->removeFromParent(true);
  }
}

TEST_F(ScrollerTest, BackgroundSkinsFollowTheStateAndHideUnderFullContent) {
  auto s = add();
  auto normal = host::make<Quad>(50, 50, 0x00FF00);
  auto disabled = host::make<Quad>(50, 50, 0x808080);
  s->setBackgroundSkin(normal);
  s->setBackgroundDisabledSkin(disabled);
  frame();
  EXPECT_EQ(s->currentBackgroundSkin(), normal.get());
  // Index 0 puts the skin behind the content.
  EXPECT_EQ(s->getChildIndex(normal), 0);
  EXPECT_DOUBLE_EQ(normal->width(), 200);
  s->setIsEnabled(false);
  frame();
  EXPECT_EQ(s->currentBackgroundSkin(), disabled.get());
  // The skin that is not in use is taken out of the scroller, not just hidden, and goes back in
  // when its state returns.
  EXPECT_EQ(normal->parent(), nullptr);
  s->setIsEnabled(true);
  frame();
  EXPECT_EQ(s->currentBackgroundSkin(), normal.get());
  // With autoHideBackground it shows only where the content leaves room, as in an overshoot.
  s->setAutoHideBackground(true);
  frame();
  EXPECT_FALSE(normal->visible());
  // At -20 the content starts 20 pixels below the top of the window, and the strip above it needs
  // the background.
  s->setVerticalScrollPosition(-20);
  frame();
  EXPECT_TRUE(normal->visible());
  s->setVerticalScrollPosition(0);
  frame();
  EXPECT_FALSE(normal->visible());
}

// Dragging by touch needs the listener and the blocker; in "mouse" mode both go away and the bar
// takes the touches itself. Changing back must bring the blocker again.
TEST_F(ScrollerTest, TheInteractionModeDecidesTheTouchListenerAndTheBlocker) {
  auto s = add();
  engine::display::Quad* blocker = s->touchBlocker();
  ASSERT_NE(blocker, nullptr);
  EXPECT_TRUE(s->hasEventListener("touch"));
  s->setInteractionMode("mouse");
  frame();
  EXPECT_EQ(s->touchBlocker(), nullptr);
  EXPECT_FALSE(s->hasEventListener("touch"));
  EXPECT_TRUE(s->verticalScrollBar() &&
              dynamic_cast<SimpleScrollBar*>(s->verticalScrollBar())->hasEventListener("touch"));
  s->setInteractionMode("touch");
  frame();
  EXPECT_NE(s->touchBlocker(), nullptr);
}

TEST_F(ScrollerTest, EmptyPartsOfTheWindowStillHitTheScroller) {
  auto s = add();
  EXPECT_EQ(stage().hitTest(host::geom::Point(100, 100), true).get(), s.get());
  // Unclipped, content 400 wide would reach x = 420, but the window ends at 220, so this point
  // belongs to the stage.
  EXPECT_EQ(stage().hitTest(host::geom::Point(300, 100), true).get(), &stage());
}

TEST_F(ScrollerTest, DisposingAScrollerStopsItsAnimations) {
  auto s = add();
  s->scrollToPosition(NAN, 600, 1);
  frame(2);
  // Held by reference, so that the juggler can be asked about the tween after the scroller has
  // dropped it.
  Ref<engine::animation::Tween> tween(s->verticalAutoScrollTween());
  ASSERT_TRUE(tween);
  EXPECT_TRUE(engine->juggler()->contains(tween));
  s->dispose();
  EXPECT_FALSE(engine->juggler()->contains(tween));
  // 1.6 s is longer than the 1 s tween, so anything left running would come to act on the disposed
  // scroller here.
  frame(40);
  s->removeFromParent();
}

}  // namespace
}  // namespace widgets::controls
