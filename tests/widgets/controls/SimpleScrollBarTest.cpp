// The simple scroll bar: thumb geometry, measurement, thumb drags and track paging driven by
// touches on the headless stage and its virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/controls/ScrollTestSupport.h"
#include "widgets/controls/SimpleScrollBar.h"

namespace widgets::controls {
namespace {

using host::Ref;
using widgetstest::Log;

class SimpleScrollBarTest : public widgetstest::ScrollStageTest {
 protected:
  // A vertical bar 200 high at (100, 100), range 0 to 400, page 100, validated.
  Ref<SimpleScrollBar> addBar(double value = 200, const std::string& direction = "vertical") {
    auto bar = host::make<SimpleScrollBar>();
    bar->setThumbFactory(widgetstest::thumbFactory());
    bar->setDirection(direction);
    bar->setX(100);
    bar->setY(100);
    if (direction == "vertical")
      bar->setSize(20, 200);
    else
      bar->setSize(200, 20);
    bar->setMaximum(400);
    bar->setPage(100);
    bar->setValue(value);
    stage().addChild(bar);
    record(*bar, {"change", "beginInteraction", "endInteraction"});
    frame();
    return bar;
  }
};

TEST_F(SimpleScrollBarTest, TheThumbShowsThePageAndShrinksInAnOvershoot) {
  struct Case {
    const char* name;
    double value;
    double page;
    double minHeight;
    double height, y;
  };
  const std::vector<Case> cases = {
      {"in range", 200, 100, 0, 50, 75},
      {"beyond the maximum", 450, 100, 10, 25, 175},
      {"below the minimum", -50, 100, 10, 25, 0},
      {"page 0 fills the travel", 200, 0, 0, 200, 0},
  };
  for (const Case& c : cases) {
    auto bar = addBar(c.value);
    bar->setPage(c.page);
    bar->thumb()->setMinHeight(c.minHeight);
    frame();
    EXPECT_DOUBLE_EQ(bar->thumb()->height(), c.height) << c.name;
    EXPECT_DOUBLE_EQ(bar->thumb()->y(), c.y) << c.name;
    EXPECT_DOUBLE_EQ(bar->thumb()->x(), 0) << c.name;
    bar->removeFromParent(true);
  }
}

TEST_F(SimpleScrollBarTest, ANothingToScrollBarHidesItsThumbAndMeasuresIt) {
  auto bar = host::make<SimpleScrollBar>();
  bar->setThumbFactory(widgetstest::thumbFactory());
  bar->setPadding(3);
  stage().addChild(bar);
  frame();
  EXPECT_FALSE(bar->thumb()->visible());
  EXPECT_FALSE(bar->thumb()->isEnabled());
  EXPECT_DOUBLE_EQ(bar->width(), 20 + 6);
  EXPECT_DOUBLE_EQ(bar->height(), 20 + 6);
  bar->setMaximum(100);
  frame();
  EXPECT_TRUE(bar->thumb()->visible());
  EXPECT_TRUE(bar->thumb()->isEnabled());
  EXPECT_DOUBLE_EQ(bar->width(), 0 + 6);  // whoever places it gives it its length
}

TEST_F(SimpleScrollBarTest, DraggingTheThumb) {
  struct Case {
    const char* name;
    double step;
    double toY;
    double value;
  };
  // The thumb starts at y 75 (stage y 175); the press is at 200, 25 below its top.
  const std::vector<Case> cases = {
      {"free", 0, 230, 280},
      {"in steps", 25, 230, 275},
      {"to the very end, off the step", 30, 600, 400},
  };
  for (const Case& c : cases) {
    auto bar = addBar();
    bar->setStep(c.step);
    log.clear();
    in().fingerDown(0, 110, 200);
    frame();
    in().fingerMove(0, 110, c.toY);
    frame();
    EXPECT_DOUBLE_EQ(bar->value(), c.value) << c.name;
    in().fingerUp(0, 110, c.toY);
    frame();
    EXPECT_EQ(log, (Log{"beginInteraction", "change", "endInteraction"})) << c.name;
    bar->removeFromParent(true);
  }
}

TEST_F(SimpleScrollBarTest, WithoutLiveDraggingOneChangeComesJustBeforeTheEnd) {
  auto bar = addBar();
  bar->liveDragging = false;
  log.clear();
  in().fingerDown(0, 110, 200);
  frame();
  for (double y : {210, 220, 230}) {
    in().fingerMove(0, 110, y);
    frame();
  }
  EXPECT_DOUBLE_EQ(bar->value(), 280);
  in().fingerUp(0, 110, 230);
  frame();
  EXPECT_EQ(log, (Log{"beginInteraction", "change", "endInteraction"}));
}

TEST_F(SimpleScrollBarTest, PressingTheTrackPagesTowardsThePressThenRepeats) {
  auto bar = addBar(300);  // thumb at bar y 112.5 to 162.5; the press is above it
  log.clear();
  in().fingerDown(0, 110, 120);  // bar y 20: 20 of a travel of 150
  frame();
  const double pressed = 400.0 * 20 / 150;
  EXPECT_DOUBLE_EQ(bar->value(), 200);  // one page at once
  // Repetition waits for five ticks of 50 ms: nothing more in the next 200 ms.
  frame(5);
  EXPECT_DOUBLE_EQ(bar->value(), 200);
  frame(10);
  EXPECT_DOUBLE_EQ(bar->value(), pressed);  // never past the press
  in().fingerUp(0, 110, 120);
  frame();
  EXPECT_FALSE(bar->repeatTimer()->running());
  EXPECT_EQ(log, (Log{"change", "change", "change"}));  // 200, 100, the press; no interaction
}

TEST_F(SimpleScrollBarTest, DisablingTheBarDuringATrackPressStopsTheRepetition) {
  auto bar = addBar(300);
  in().fingerDown(0, 110, 120);
  frame();
  ASSERT_TRUE(bar->repeatTimer()->running());
  bar->setIsEnabled(false);
  in().fingerMove(0, 111, 120);  // a touch on the disabled track drops the press
  frame();
  EXPECT_FALSE(bar->repeatTimer()->running());
  const double value = bar->value();
  frame(10);
  EXPECT_DOUBLE_EQ(bar->value(), value);
}

TEST_F(SimpleScrollBarTest, DisposingTheBarStopsItsTimer) {
  auto bar = addBar(300);
  in().fingerDown(0, 110, 120);
  frame();
  Ref<host::utils::Timer> timer(bar->repeatTimer());
  bar->dispose();
  EXPECT_FALSE(timer->running());
}

TEST_F(SimpleScrollBarTest, StepAloneChangesNothingAndClampingKeepsTheRange) {
  auto bar = addBar();
  frame();
  bar->setStep(7);
  EXPECT_FALSE(bar->isInvalid());
  bar->clampToRange = true;
  bar->setValue(1000);
  EXPECT_DOUBLE_EQ(bar->value(), 400);
}

}  // namespace
}  // namespace widgets::controls
