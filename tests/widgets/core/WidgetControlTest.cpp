// The control base: invalidation and validation through the queue, the three size layers, the
// hit area, style providers and the exact errors.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/display/Quad.h"
#include "host/core/Error.h"
#include "host/errors/IllegalOperationError.h"
#include "widgets/WidgetsTestSupport.h"
#include "widgets/core/ValidationQueue.h"
#include "widgets/events/WidgetEventType.h"

namespace widgets::core {
namespace {

using host::Ref;
using widgetstest::EventRecorder;
using widgetstest::TestControl;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class WidgetControlTest : public widgetstest::WidgetsTest {
 protected:
  Ref<TestControl> onStage(std::string name = "c") {
    auto c = host::make<TestControl>(std::move(name));
    stage->addChild(c);
    return c;
  }
};

TEST_F(WidgetControlTest, ABurstOfSettersLeadsToOneDrawInTheNextPass) {
  Ref<TestControl> c = onStage();
  EXPECT_TRUE(c->isInitialized());
  frame();
  EXPECT_EQ(c->draws, 1);
  EXPECT_TRUE(c->isCreated());
  c->setMinWidth(5);
  c->setIsEnabled(false);
  c->invalidate("data");
  EXPECT_TRUE(c->isInvalid("data"));
  EXPECT_TRUE(c->isInvalid("state"));
  EXPECT_FALSE(c->isInvalid("styles"));
  EXPECT_EQ(ValidationQueue::forEngine(engine.get())->queuedCount(), 1u);
  frame();
  EXPECT_EQ(c->draws, 2);
  EXPECT_FALSE(c->isInvalid());
}

TEST_F(WidgetControlTest, InitialiseThenCreateWithTheirEvents) {
  auto c = host::make<TestControl>();
  EventRecorder events;
  events.listen(*c,
                {events::WidgetEventType::INITIALIZE, events::WidgetEventType::CREATION_COMPLETE});
  stage->addChild(c);
  EXPECT_TRUE(c->isInvalid("anything"));  // "all" is set
  frame();
  frame();
  c->invalidate();
  frame();
  EXPECT_EQ(events.types, (std::vector<std::string>{"initialize", "creationComplete"}));
}

TEST_F(WidgetControlTest, ParentAndChildAreDrawnInOneFrameParentFirst) {
  std::vector<std::string> order;
  Ref<TestControl> parent = onStage("parent");
  auto child = host::make<TestControl>("child");
  parent->addChild(child);
  frame();
  parent->onDraw = [&](TestControl&) {
    order.push_back("parent");
    child->invalidate("data");
  };
  child->onDraw = [&](TestControl&) { order.push_back("child"); };
  parent->invalidate("data");
  frame();
  EXPECT_EQ(order, (std::vector<std::string>{"parent", "child"}));
}

TEST_F(WidgetControlTest, ADrawThatInvalidatesItselfRunsTenTimesThenOncePerFrame) {
  Ref<TestControl> c = onStage();
  frame();
  c->onDraw = [](TestControl& self) { self.invalidate("layout"); };
  c->invalidate("data");
  frame();
  EXPECT_EQ(c->draws, 1 + 10);
  EXPECT_TRUE(c->isInvalid("layout"));  // raised in draw, kept after the validation
  frame();
  EXPECT_EQ(c->draws, 12);
  frame();
  EXPECT_EQ(c->draws, 13);
  c->onDraw = nullptr;
  frame();
  EXPECT_EQ(c->draws, 14);
  EXPECT_FALSE(c->isInvalid());
}

TEST_F(WidgetControlTest, FlagsReadTheSameWhenRaisedAgainAfterAValidation) {
  Ref<TestControl> c = onStage();
  frame();
  std::vector<std::string> seen;
  c->onDraw = [&seen](TestControl& self) {
    for (const char* f : {"data", "layout", "size"})
      if (self.isInvalid(f)) seen.push_back(f);
  };
  for (int round = 0; round < 3; ++round) {
    seen.clear();
    c->invalidate(round == 1 ? "layout" : "data");
    frame();
    EXPECT_EQ(seen, std::vector<std::string>{round == 1 ? "layout" : "data"}) << round;
    EXPECT_FALSE(c->isInvalid());
  }
  // Lowering a flag twice or one never raised leaves the others as they are.
  c->setInvalidationFlag("size");
  c->clearInvalidationFlag("data");
  c->clearInvalidationFlag("size");
  c->clearInvalidationFlag("size");
  EXPECT_FALSE(c->isInvalid());
  c->setInvalidationFlag("layout");
  EXPECT_TRUE(c->isInvalid());
  EXPECT_TRUE(c->isInvalid("layout"));
  EXPECT_FALSE(c->isInvalid("size"));
  c->clearInvalidationFlag("layout");
  EXPECT_FALSE(c->isInvalid());
}

TEST_F(WidgetControlTest, ADrawThatThrowsLeavesTheControlAndTheQueueWorking) {
  Ref<TestControl> broken = onStage("broken");
  Ref<TestControl> other = onStage("other");
  frame();
  broken->onDraw = [](TestControl& self) {
    self.invalidate("layout");
    throw std::runtime_error("draw failed");
  };
  broken->invalidate("data");
  other->invalidate("data");
  EXPECT_THROW(frame(), std::runtime_error);
  EXPECT_TRUE(broken->isInvalid("data"));
  EXPECT_TRUE(broken->isInvalid("layout"));
  broken->onDraw = nullptr;
  frame();
  EXPECT_FALSE(broken->isInvalid());
  EXPECT_FALSE(other->isInvalid());
  EXPECT_EQ(other->draws, 2);
  // Setters queue it as before.
  broken->invalidate("data");
  frame();
  EXPECT_EQ(broken->draws, 4);
}

TEST_F(WidgetControlTest, AControlOffTheStageIsStillValidatedWithDepthMinusOne) {
  Ref<TestControl> c = onStage();
  EXPECT_EQ(c->depth(), 1);
  frame();
  c->removeFromParent();
  EXPECT_EQ(c->depth(), -1);
  int depthInDraw = 0;
  c->onDraw = [&](TestControl& self) { depthInDraw = self.depth(); };
  c->invalidate("data");
  frame();
  EXPECT_EQ(c->draws, 2);
  EXPECT_EQ(depthInDraw, -1);
}

TEST_F(WidgetControlTest, ADisposedControlIsNeverDrawn) {
  Ref<TestControl> c = onStage();
  c->dispose();
  frame();
  EXPECT_EQ(c->draws, 0);
  c->invalidate("data");  // records the flag, queues nothing
  frame();
  EXPECT_EQ(c->draws, 0);
}

TEST_F(WidgetControlTest, MeasuredSizesKeepToTheBoundsUnlessExplicit) {
  struct Case {
    double minWidth, maxWidth, explicitWidth, measured, expected;
  };
  for (const Case& k : {Case{80, 60, kNaN, 70, 80}, Case{80, 60, 30, 70, 30},
                        Case{0, 60, kNaN, 70, 60}, Case{10, 100, kNaN, 50, 50}}) {
    auto c = host::make<TestControl>();
    c->setMinWidth(k.minWidth);
    c->setMaxWidth(k.maxWidth);
    if (!std::isnan(k.explicitWidth)) c->setWidth(k.explicitWidth);
    c->measure = true;
    c->measuredWidth = k.measured;
    c->validate();
    EXPECT_EQ(c->actualWidth, k.expected) << k.minWidth << " " << k.maxWidth;
  }
}

TEST_F(WidgetControlTest, ANaNMeasurementFailsWithTheWidthOrHeightError) {
  auto c = host::make<TestControl>();
  c->measure = true;
  c->measuredWidth = kNaN;
  try {
    c->validate();
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "A component's width cannot be NaN.");
  }
  c->measuredWidth = 1;
  c->measuredHeight = kNaN;
  try {
    c->validate();
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "A component's height cannot be NaN.");
  }
}

TEST_F(WidgetControlTest, WidthWritesCommitAtOnceAndNaNMeasuresAgain) {
  Ref<TestControl> c = onStage();
  frame();
  EventRecorder events;
  events.listen(*c, {events::WidgetEventType::RESIZE});
  c->setWidth(100);
  EXPECT_EQ(c->width(), 100);
  EXPECT_TRUE(c->isInvalid("size"));
  EXPECT_EQ(events.types.size(), 1u);
  frame();
  c->setWidth(kNaN);
  EXPECT_TRUE(std::isnan(c->explicitWidth));
  EXPECT_EQ(c->actualWidth, 0);
  EXPECT_EQ(c->scaledActualWidth, 0);
  EXPECT_TRUE(c->isInvalid("size"));
  frame();
  c->setWidth(kNaN);  // NaN over NaN: nothing
  EXPECT_FALSE(c->isInvalid());

  auto d = host::make<TestControl>();
  d->setSize(kNaN, 50);
  EXPECT_EQ(d->explicitHeight, 50);
  EXPECT_EQ(d->actualWidth, 0);
  EXPECT_EQ(d->actualHeight, 0);
  EXPECT_TRUE(d->isInvalid("size"));
}

TEST_F(WidgetControlTest, ScaleChangesTheReportedSizeWithoutInvalidating) {
  Ref<TestControl> c = onStage();
  c->setSize(10, 10);
  frame();
  c->setScaleX(-2);
  EXPECT_EQ(c->width(), 20);
  EventRecorder events;
  events.listen(*c, {events::WidgetEventType::RESIZE});
  c->setScaleX(3);
  EXPECT_EQ(c->width(), 30);
  EXPECT_EQ(events.types.size(), 1u);
  EXPECT_FALSE(c->isInvalid());
}

TEST_F(WidgetControlTest, TheHitAreaGrowsToTheMinimumTouchSizeAboutTheCentre) {
  Ref<TestControl> c = onStage();
  c->addChild(host::make<engine::display::Quad>(5, 5));
  c->setSize(20, 20);
  c->setMinTouchWidth(44);
  c->setMinTouchHeight(44);
  const host::geom::Rectangle& area = c->hitArea();
  EXPECT_EQ(area.x, -12);
  EXPECT_EQ(area.y, -12);
  EXPECT_EQ(area.width, 44);
  EXPECT_EQ(area.height, 44);
  EXPECT_EQ(c->hitTest(host::geom::Point(-10, 5), true), nullptr);  // children first: missed
  c->setIsQuickHitAreaEnabled(true);
  EXPECT_EQ(c->hitTest(host::geom::Point(-10, 5), true).get(), c.get());
  EXPECT_EQ(c->hitTest(host::geom::Point(32, 5), true), nullptr);  // right edge is outside
  c->setVisible(false);
  EXPECT_EQ(c->hitTest(host::geom::Point(1, 1), true), nullptr);
}

TEST_F(WidgetControlTest, BoundsAreTheActualBoxInTheTargetSpace) {
  Ref<TestControl> c = onStage();
  c->addChild(host::make<engine::display::Quad>(500, 500));
  c->setSize(20, 10);
  c->setX(5);
  c->setScaleX(2);
  EXPECT_TRUE(c->getBounds(c.get()).equals(host::geom::Rectangle(0, 0, 20, 10)));
  EXPECT_TRUE(c->getBounds(stage).equals(host::geom::Rectangle(5, 0, 40, 10)));
}

class Provider : public skins::IStyleProvider {
 public:
  void applyStyles(IWidgetControl* target) override {
    ++calls;
    target->setMinWidth(33);
  }
  int calls = 0;
};

TEST_F(WidgetControlTest, AStyleProviderIsAppliedOnceAfterInitialize) {
  auto c = host::make<TestControl>();
  auto provider = host::make<Provider>();
  c->setStyleProvider(provider);
  std::vector<std::string> seen;
  c->addEventListener(events::WidgetEventType::INITIALIZE, host::Function([&] {
                        seen.push_back("init:" + std::to_string(provider->calls));
                      }));
  stage->addChild(c);
  EXPECT_EQ(provider->calls, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"init:0"}));
  EXPECT_EQ(c->minWidth(), 33);
  EXPECT_EQ(ValidationQueue::forEngine(engine.get())->queuedCount(), 1u);
  try {
    c->setStyleProvider(provider);
    FAIL();
  } catch (const host::errors::IllegalOperationError& e) {
    EXPECT_EQ(e.message(),
              "The styleProvider property cannot be changed after a component is initialized.");
  }
}

TEST_F(WidgetControlTest, FocusPropertiesOfAPlainControlFailWithTheirMessages) {
  auto c = host::make<TestControl>();
  const std::string suffix =
      " on a component that does not implement widgets.core.IFocusDisplayObject";
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { c->setFocusManager(nullptr); },
       "Cannot pass a focus manager to a component that does not implement "
       "widgets.core.IFocusDisplayObject"},
      {[&] { c->setIsFocusEnabled(true); }, "Cannot enable focus" + suffix},
      {[&] { c->setNextTabFocus(nullptr); }, "Cannot set next tab focus" + suffix},
      {[&] { c->setPreviousTabFocus(nullptr); }, "Cannot set previous tab focus" + suffix},
      {[&] { c->setFocusIndicatorSkin(nullptr); }, "Cannot set focus indicator skin" + suffix},
  };
  for (const auto& [action, message] : cases) {
    try {
      action();
      ADD_FAILURE() << message;
    } catch (const host::errors::IllegalOperationError& e) {
      EXPECT_EQ(e.message(), message);
    }
  }
}

TEST_F(WidgetControlTest, NaNBoundsAreRejectedByName) {
  auto c = host::make<TestControl>();
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { c->setMinWidth(kNaN); }, "minWidth cannot be NaN"},
      {[&] { c->setMinHeight(kNaN); }, "minHeight cannot be NaN"},
      {[&] { c->setMaxWidth(kNaN); }, "maxWidth cannot be NaN"},
      {[&] { c->setMaxHeight(kNaN); }, "maxHeight cannot be NaN"},
  };
  for (const auto& [action, message] : cases) {
    try {
      action();
      ADD_FAILURE() << message;
    } catch (const host::ArgumentError& e) {
      EXPECT_EQ(e.message(), message);
    }
  }
  EXPECT_EQ(c->minWidth(), 0);
}

TEST_F(WidgetControlTest, FlatteningNeedsTheStageAndInitialisation) {
  auto parent = host::make<engine::display::Sprite>();
  auto c = host::make<TestControl>();
  parent->addChild(c);
  try {
    parent->flatten();
    FAIL();
  } catch (const host::errors::IllegalOperationError& e) {
    EXPECT_EQ(e.message(),
              "Cannot flatten this component until it is initialized and has access to the "
              "stage.");
  }
  stage->addChild(parent);
  parent->flatten();
  EXPECT_EQ(c->draws, 1);
}

TEST_F(WidgetControlTest, PropertiesAreReachableByName) {
  auto c = host::make<TestControl>();
  c->setProperty("minWidth", 12);
  c->setProperty("width", 40);
  c->setProperty("styleName", "a b");
  EXPECT_EQ(c->minWidth(), 12);
  EXPECT_EQ(c->width(), 40);
  EXPECT_EQ(c->styleNameList()->length(), 2);
  EXPECT_EQ(c->getProperty("isEnabled"), host::Value(true));
}

}  // namespace
}  // namespace widgets::core
