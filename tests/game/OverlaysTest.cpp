// The popup stack, the loading overlay and floating messages on the engine's juggler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/quillmoth/ResetForTests.h"
#include "com/quillmoth/manager/AlertMgr.h"
#include "com/quillmoth/manager/LoadingMgr.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "engine/animation/Juggler.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/text/TextField.h"
#include "host/core/Trace.h"
#include "host/runtime/RunLoop.h"
#include "support/EngineOnGpu.h"

namespace {

using com::quillmoth::manager::AlertMgr;
using com::quillmoth::manager::LoadingMgr;
using com::quillmoth::manager::PopupMgr;
using engine::display::DisplayObject;
using engine::display::Sprite;
using host::Ref;

// Puts the three managers on a single layer of the engine's stage, without loading the shared
// package. Child counts and order can be read straight from that layer.
class OverlaysTest : public testsupport::EngineOnGpuTest {
 protected:
  void SetUp() override {
    EngineOnGpuTest::SetUp();
    engine->start();
    layer = host::make<Sprite>();
    engine->stage()->addChild(layer);
    PopupMgr::init(layer);
    LoadingMgr::init(layer);
    AlertMgr::init(layer, 640, 1136);
  }
  void TearDown() override {
    // The managers let go of their state before the layer is released and the engine torn down.
    com::quillmoth::resetForTests();
    layer = nullptr;
    EngineOnGpuTest::TearDown();
  }
  static Ref<Sprite> panel(const std::string& name) {
    auto p = host::make<Sprite>();
    p->addChild(host::make<engine::display::Quad>(200, 100, 0x00FF00));
    p->setName(name);
    return p;
  }
  static void seconds(double s) {
    // Converts to frames at 30 a second and rounds to the nearest, so 0.1 gives 3 frames and does
    // not depend on how the product is represented.
    for (int i = 0; i < static_cast<int>(s * 30 + 0.5); ++i) host::runtime::RunLoop::runFrame();
  }
  // The layer's children, by name ("dim" for the popup manager's quad).
  std::vector<std::string> order() const {
    std::vector<std::string> names;
    for (int i = 0; i < layer->numChildren(); ++i) {
      Ref<DisplayObject> child = layer->getChildAt(i);
      // The dim is told apart by identity, not by name.
      names.push_back(child == PopupMgr::background ? "dim" : child->name());
    }
    return names;
  }
  std::vector<std::string> dialogs() const {
    std::vector<std::string> names;
    for (const auto& d : PopupMgr::dialogs) names.push_back(d->name());
    return names;
  }
  using Names = std::vector<std::string>;
  Ref<Sprite> layer;
};

TEST_F(OverlaysTest, APopupGrowsUntouchableThenCallsBackOnce) {
  int calls = 0;
  Ref<Sprite> a = panel("a");
  PopupMgr::show(a, 0, 0.5, false, host::Function([&calls]() { ++calls; }));
  // The 200 × 100 panel is pivoted on its middle and placed at the centre of the 640 × 1136 stage,
  // so it grows outward evenly from there.
  EXPECT_EQ(a->pivotX(), 100);
  EXPECT_EQ(a->pivotY(), 50);
  EXPECT_EQ(a->x(), 320);
  EXPECT_EQ(a->y(), 568);
  EXPECT_EQ(a->scaleX(), 0.5);
  EXPECT_FALSE(a->touchable());
  // Six frames in, the popup is still growing. The three after that bring it to full size, and
  // touch and the callback come with the end of the growth.
  seconds(0.2);
  EXPECT_FALSE(a->touchable());
  EXPECT_EQ(calls, 0);
  seconds(0.1);
  EXPECT_TRUE(a->touchable());
  EXPECT_EQ(a->scaleX(), 1);
  EXPECT_EQ(calls, 1);
  PopupMgr::show(a, 0, 0.5, false, host::Function([&calls]() { ++calls; }));  // open: nothing
  // Long enough for a second growth to finish, so a repeated callback would be counted by now.
  seconds(0.5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(order(), (Names{"dim", "a"}));
}

TEST_F(OverlaysTest, TheDimStaysDirectlyUnderTheNewestPopupWhicheverCloses) {
  struct Case {
    const char* what;
    std::vector<std::string> close;  // in this order
    Names dialogs, layer;
  };
  // The dim belongs under the last open dialog. In "newest then oldest", closing c gives a, dim,
  // b, and closing a then leaves dim, b. With none open the dim goes as well.
  const Case cases[] = {
      {"three open", {}, {"a", "b", "c"}, {"a", "b", "dim", "c"}},
      {"newest closes", {"c"}, {"a", "b"}, {"a", "dim", "b"}},
      {"oldest closes first", {"a"}, {"b", "c"}, {"b", "dim", "c"}},
      {"middle closes", {"b"}, {"a", "c"}, {"a", "dim", "c"}},
      {"newest then oldest", {"c", "a"}, {"b"}, {"dim", "b"}},
      {"all close", {"b", "c", "a"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole table, so each case resets the managers, empties the layer and
    // attaches the popup manager to it again.
    com::quillmoth::resetForTests();
    layer->removeChildren();
    PopupMgr::init(layer);
    std::map<std::string, Ref<Sprite>> open;
    for (const char* name : {"a", "b", "c"}) {
      open[name] = panel(name);
      PopupMgr::show(open[name]);
    }
    for (const std::string& name : c.close) open[name]->removeFromParent(true);
    EXPECT_EQ(dialogs(), c.dialogs);
    EXPECT_EQ(order(), c.layer);
  }
}

TEST_F(OverlaysTest, TheSharedDimKeepsTheAlphaOfTheLatestShow) {
  Ref<Sprite> a = panel("a"), b = panel("b");
  PopupMgr::show(a, 0, 0.5);
  PopupMgr::show(b, 0, 0.8);
  EXPECT_EQ(PopupMgr::background->alpha(), 0.8);
  b->removeFromParent(true);
  // Closing b does not bring back the 0.5 that a was shown with, since there is one dim and no
  // record per popup is applied.
  EXPECT_EQ(PopupMgr::background->alpha(), 0.8);
}

TEST_F(OverlaysTest, ATopPanelStaysAboveLaterPopups) {
  Ref<Sprite> top = panel("t"), later = panel("later");
  PopupMgr::show(top, 0, 0.5, true);
  // Showing a panel as the top one replaces its name, so the lists below find it as "toTop" and
  // not "t".
  EXPECT_EQ(top->name(), "toTop");
  PopupMgr::show(later);
  // The later popup is slipped in beneath the top panel, and the dim stays directly under the top
  // panel, so it covers the later one. Once the top panel closes, the dim drops below the popup
  // that is left.
  EXPECT_EQ(order(), (Names{"later", "dim", "toTop"}));
  EXPECT_EQ(dialogs(), (Names{"later", "toTop"}));
  top->removeFromParent(true);
  EXPECT_FALSE(PopupMgr::topShowPanel);
  EXPECT_EQ(order(), (Names{"dim", "later"}));
}

TEST_F(OverlaysTest, APopupDisposedMidGrowLeavesNothingBehind) {
  int calls = 0;
  Ref<Sprite> a = panel("a");
  PopupMgr::show(a, 0, 0.5, false, host::Function([&calls]() { ++calls; }));
  // Three frames in, well before the growth ends at about nine.
  seconds(0.1);
  a->removeFromParent(true);
  a = nullptr;
  seconds(0.5);
  EXPECT_TRUE(PopupMgr::dialogs.empty());
  EXPECT_EQ(order(), Names{});
  // The test accepts the callback having run or not for a popup closed early, but not twice.
  EXPECT_LE(calls, 1);
}

TEST_F(OverlaysTest, TheLoadingOverlayGoesWhenEveryShowIsHidden) {
  host::TraceCapture trace;  // no "compoents": the dim alone, said once
  // Shows are counted: two of them add a single dim, which leaves with the second hide.
  LoadingMgr::show("");
  LoadingMgr::show("");
  EXPECT_EQ(layer->numChildren(), 1);
  EXPECT_EQ(LoadingMgr::background->alpha(), 0.5);
  LoadingMgr::hide();
  EXPECT_EQ(layer->numChildren(), 1);  // the second load still runs
  LoadingMgr::hide();
  EXPECT_EQ(layer->numChildren(), 0);
  LoadingMgr::hide();  // a hide at 0 (the battle's on entering the stage) does nothing
  EXPECT_EQ(LoadingMgr::showCount(), 0);
  // Proves that the extra hide left the count at 0. Had it gone to -1, this show would merely
  // bring it back to 0.
  LoadingMgr::show("");
  EXPECT_EQ(layer->numChildren(), 1);
  EXPECT_NE(trace.text().find("spr_loading"), std::string::npos);
}

TEST_F(OverlaysTest, FloatingMessagesRiseTogetherAndVanishAfterASecond) {
  AlertMgr::showText("该关卡不存在！", 0xFF0000, false);
  AlertMgr::showText("没有可播放的视频", 0xFF0000, false);
  ASSERT_EQ(layer->numChildren(), 2);
  Ref<DisplayObject> first = layer->getChildAt(0), second = layer->getChildAt(1);
  // Messages start at 468, which is 100 above the middle of the 1136 high stage. Both start at the
  // same height, so a newer one does not push the older away.
  EXPECT_EQ(first->y(), 468);
  EXPECT_EQ(second->y(), 468);
  EXPECT_NEAR(first->x(), (640 - first->width()) / 2, 1e-9);
  ASSERT_TRUE(first->filter());
  seconds(0.5);
  // Fifteen frames carry a message up by 50, from 468 to 418.
  EXPECT_NEAR(first->y(), 418, 1e-6);
  EXPECT_NEAR(second->y(), 418, 1e-6);
  // These 17 frames make 32 in all, just past the second a message lives.
  seconds(0.55);
  EXPECT_EQ(layer->numChildren(), 0);
  // The references held here keep the messages readable after they leave the layer, to show that
  // the filter and the tweens were released too.
  EXPECT_FALSE(first->filter());
  EXPECT_FALSE(engine->juggler()->containsTweens(first));
  EXPECT_FALSE(engine->juggler()->containsTweens(second));
}

TEST_F(OverlaysTest, TheYesNoAlertNamesItsMissingSymbol) {
  EXPECT_THROW(AlertMgr::show("?", host::Function(), 0xFFFFFF, true), host::Error);
  // EXPECT_THROW cannot look at the message, so a second call is caught by hand to check that it
  // names the symbol.
  try {
    AlertMgr::show("?");
  } catch (const host::Error& e) {
    EXPECT_NE(e.message().find("spr_alert_popup"), std::string::npos);
  }
  // A failed show must not leave its dim behind, which would cover the screen with no popup to
  // close.
  EXPECT_EQ(layer->numChildren(), 0);
}

}  // namespace
