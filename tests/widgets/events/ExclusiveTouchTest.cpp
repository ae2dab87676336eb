// Touch claims per stage and the screen's physical measures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/display/Quad.h"
#include "host/core/Error.h"
#include "host/system/Capabilities.h"
#include "widgets/controls/ScrollTestSupport.h"
#include "widgets/events/ExclusiveTouch.h"
#include "widgets/system/DeviceCapabilities.h"

namespace widgets::events {
namespace {

using engine::display::Quad;
using host::Ref;

// Tests which display object may own a touch on a stage, and how screen size and density are
// turned into inches and into phone or tablet. watch() collects the touch ID of each "change"
// event into a list that the tests compare, so an expected silence is checked as well as an
// expected event. onStage() supplies targets that are allowed to claim. A claim can end in three
// ways here: by removal, which is reported, by the end of its touch, which is silent, and by the
// death of its owner.
class ExclusiveTouchTest : public widgetstest::ScrollStageTest {
 protected:
  // Records the touch ID of every "change".
  void watch(ExclusiveTouch& arbiter) {
    // The touch ID arrives as the event's data in the second argument; the event object itself is
    // not needed.
    arbiter.addEventListener("change",
                             host::Function([this](engine::events::Event*, const host::Value& id) {
                               changes.push_back(id.toInt32());
                             }));
  }
  Ref<Quad> onStage() {
    auto quad = host::make<Quad>(10, 10);
    // A claim is refused with an error unless its target is on the arbiter's stage, so the quad is
    // added before it is returned.
    stage().addChild(quad);
    return quad;
  }
  std::vector<int32_t> changes;
};

TEST_F(ExclusiveTouchTest, OneArbiterPerStageUntilItIsForgotten) {
  Ref<ExclusiveTouch> first = ExclusiveTouch::forStage(&stage());
  EXPECT_EQ(ExclusiveTouch::forStage(&stage()), first);
  ExclusiveTouch::disposeForStage(&stage());
  // The first arbiter is still held here, so its address cannot be reused and the inequality
  // proves that a new object was made.
  EXPECT_NE(ExclusiveTouch::forStage(&stage()), first);
  try {
    ExclusiveTouch::forStage(nullptr);
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_STREQ(e.what(), "Stage cannot be null.");
  }
}

TEST_F(ExclusiveTouchTest, ASecondClaimIsRefusedSilentlyEvenForTheOwner) {
  Ref<ExclusiveTouch> arbiter = ExclusiveTouch::forStage(&stage());
  watch(*arbiter);
  auto a = onStage();
  auto b = onStage();
  EXPECT_TRUE(arbiter->claimTouch(3, a.get()));
  EXPECT_FALSE(arbiter->claimTouch(3, b.get()));
  // Claiming again is refused even for the current owner, so a caller cannot read false as
  // "somebody else has it"; getClaim() tells who does.
  EXPECT_FALSE(arbiter->claimTouch(3, a.get()));
  EXPECT_EQ(arbiter->getClaim(3), a.get());
  // One entry: the two refused claims reported nothing.
  EXPECT_EQ(changes, (std::vector<int32_t>{3}));
  arbiter->removeClaim(4);  // unclaimed: nothing
  // Removing a negative ID is ignored, whereas claimTouch() and getClaim() throw for one.
  arbiter->removeClaim(-1);
  arbiter->removeClaim(3);
  EXPECT_EQ(arbiter->getClaim(3), nullptr);
  // A real removal reports the same ID as the claim did, so listeners must ask getClaim() which of
  // the two happened.
  EXPECT_EQ(changes, (std::vector<int32_t>{3, 3}));
}

TEST_F(ExclusiveTouchTest, BadClaimsFailBeforeAnythingChanges) {
  Ref<ExclusiveTouch> arbiter = ExclusiveTouch::forStage(&stage());
  watch(*arbiter);
  auto offStage = host::make<Quad>(10, 10);
  auto on = onStage();
  const std::string differentStage =
      "Target cannot claim a touch on the selected stage because it appears on a different "
      "stage.";
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  // A target that is on no stage at all gets the same message as one on another stage.
  const std::vector<Case> cases = {
      {[&] { arbiter->claimTouch(1, nullptr); }, "Target cannot be null."},
      {[&] { arbiter->claimTouch(1, offStage.get()); }, differentStage},
      {[&] { arbiter->claimTouch(-1, on.get()); }, "Invalid touch. Touch ID must be >= 0."},
      {[&] { arbiter->getClaim(-1); }, "Invalid touch. Touch ID must be >= 0."},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.message;
    } catch (const host::ArgumentError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  // The failed calls left neither an event nor a claim behind, so an error needs no cleanup by the
  // caller.
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(arbiter->getClaim(1), nullptr);
}

TEST_F(ExclusiveTouchTest, ClaimsOfEndedTouchesGoSilentlyAndTheStageListenerWithThem) {
  Ref<ExclusiveTouch> arbiter = ExclusiveTouch::forStage(&stage());
  auto owner = onStage();
  in().fingerDown(0, 100, 100);
  in().fingerDown(1, 200, 200);
  // The frame lets the stage process both presses before the touches are claimed.
  frame();
  watch(*arbiter);
  ASSERT_TRUE(arbiter->claimTouch(0, owner.get()));
  ASSERT_TRUE(arbiter->claimTouch(1, owner.get()));
  // Drops the two entries made by the claims, so the final check sees just what the ending touches
  // report.
  changes.clear();
  EXPECT_TRUE(stage().hasEventListener("touch"));
  in().fingerUp(0, 100, 100);
  frame();
  EXPECT_EQ(arbiter->getClaim(0), nullptr);
  EXPECT_EQ(arbiter->getClaim(1), owner.get());
  // Touch 1 is still claimed, so the arbiter must go on listening to the stage. The listener
  // leaves with the last claim.
  EXPECT_TRUE(stage().hasEventListener("touch"));
  in().fingerUp(1, 200, 200);
  frame();
  EXPECT_EQ(arbiter->getClaim(1), nullptr);
  // Unlike removeClaim(), the end of a touch clears its claim without a "change".
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(stage().hasEventListener("touch"));
}

TEST_F(ExclusiveTouchTest, AClaimDiesWithItsOwner) {
  Ref<ExclusiveTouch> arbiter = ExclusiveTouch::forStage(&stage());
  auto owner = onStage();
  ASSERT_TRUE(arbiter->claimTouch(5, owner.get()));
  owner->removeFromParent(true);
  // Gives up the test's own reference after the stage has let go of the quad. The arbiter must not
  // keep its owner alive, or the next check would still find it.
  owner = nullptr;
  EXPECT_EQ(arbiter->getClaim(5), nullptr);
  // The ID is free again, and the temporary quad remains alive through the stage.
  EXPECT_TRUE(arbiter->claimTouch(5, onStage().get()));
}

TEST_F(ExclusiveTouchTest, DeviceCapabilitiesMeasureTheScreenInInches) {
  using system::DeviceCapabilities;
  driver->stage()->setFullScreenSizeForTests(1024, 768);
  DeviceCapabilities::setDpi(160);
  const host::display::Stage* native = driver->stage().get();
  // At 160 dots per inch, 1024 / 160 = 6.4 and 768 / 160 = 4.8.
  EXPECT_DOUBLE_EQ(DeviceCapabilities::screenInchesX(native), 6.4);
  EXPECT_DOUBLE_EQ(DeviceCapabilities::screenInchesY(native), 4.8);
  EXPECT_TRUE(DeviceCapabilities::isTablet(native));
  EXPECT_FALSE(DeviceCapabilities::isPhone(native));
  // Exactly five inches on the longer side is a tablet.
  DeviceCapabilities::setScreenPixelWidth(800);
  // The pixel width set by hand replaces the stage's 1024, and 800 / 160 gives the 5.
  EXPECT_TRUE(DeviceCapabilities::isTablet(native));
  DeviceCapabilities::setScreenPixelWidth(480);
  DeviceCapabilities::setScreenPixelHeight(320);
  // 480 / 160 = 3 and 320 / 160 = 2, so the longer side falls short of five inches.
  EXPECT_FALSE(DeviceCapabilities::isTablet(native));
  EXPECT_TRUE(DeviceCapabilities::isPhone(native));
}

TEST_F(ExclusiveTouchTest, TheDensityIsReadFromTheHostOnce) {
  using system::DeviceCapabilities;
  // Forgets any density already stored, such as one set by another test, so that the next read
  // goes to the host.
  DeviceCapabilities::resetForTests();
  host::system::Capabilities::setScreen(96, 640, 1136);
  EXPECT_EQ(DeviceCapabilities::dpi(), 96);
  host::system::Capabilities::setScreen(200, 640, 1136);
  // The first answer is kept, so a later change of the host's density goes unnoticed until a
  // reset.
  EXPECT_EQ(DeviceCapabilities::dpi(), 96);
  // Restores the host's values, which are shared beyond this test.
  host::system::Capabilities::resetForTests();
}

}  // namespace
}  // namespace widgets::events
