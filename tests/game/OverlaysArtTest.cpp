// Popups, floating messages, the yes/no alert and the loading overlay with the shared package
// "compoents" the build generates, drawn on the GPU at half the design size and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Assets.h"
#include "com/quillmoth/ResetForTests.h"
#include "com/quillmoth/manager/AlertMgr.h"
#include "com/quillmoth/manager/LoadingMgr.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "engine/animation/Juggler.h"
#include "engine/core/RenderSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/events/TouchPhase.h"
#include "engine/events/TouchProcessor.h"
#include "engine/text/TextField.h"
#include "host/display/BitmapData.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/runtime/RunLoop.h"
#include "support/EngineOnGpu.h"
#include "support/Golden.h"
#include "tovan/ResetForTests.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"

namespace {

using com::quillmoth::manager::AlertMgr;
using com::quillmoth::manager::LoadingMgr;
using com::quillmoth::manager::PopupMgr;
using engine::display::DisplayObject;
using engine::display::DisplayObjectContainer;
using engine::display::Sprite;
using host::Ref;

constexpr int kW = 320, kH = 568;  // the design drawn at half size

// Runs its own engine at half size on the GPU, with separate layers for popups, alerts and
// loading, so that a test can count the children of one manager alone.
class OverlaysArtTest : public testsupport::EngineOnGpuTest {
 protected:
  void SetUp() override {
    EngineOnGpuTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure is checked
    // here before its engine is used.
    if (HasFatalFailure()) return;
    // The base class's engine is stopped and replaced by one whose viewport is 320 × 568.
    stopEngine();
    surface = host::make<host::display::GpuSurface>();
    engine =
        host::make<engine::core::Engine>(surface, host::geom::Rectangle(0, 0, kW, kH), "standard");
    host::runtime::RunLoop::runFrame();
    ASSERT_TRUE(engine->contextValid());
    // The stage keeps the design size while the viewport is half of it, so layout runs in design
    // units and the design point (640, 1136) lands on pixel (320, 568).
    engine->stage()->setStageWidth(640);
    engine->stage()->setStageHeight(1136);
    engine->stage()->setColor(0x3060A0);
    support = host::make<engine::core::RenderSupport>();
    host::filesystem::ApplicationFolder::setPath(
        std::filesystem::path(HK_ASSETS_DIR).parent_path());
    tovan::resetForTests();
    engine->start();
    root = host::make<Sprite>();
    engine->stage()->addChild(root);
    tovan::engine::sym::Sym::init(root);
    // Looping over pointers lets the body assign the members themselves. The layers stack in this
    // order, with loading on top.
    for (Ref<Sprite>* layer : {&popups, &alerts, &loading}) {
      *layer = host::make<Sprite>();
      root->addChild(*layer);
    }
    PopupMgr::init(popups);
    AlertMgr::init(alerts, 640, 1136);
    LoadingMgr::init(loading);
    bool loaded = false;
    Assets::enqueueCompoents();
    Assets::loadShared(host::Function([&loaded](double r) { loaded = loaded || r == 1; }));
    // Gives the load up to 300 frames. Running out is caught by the assertion that follows.
    for (int i = 0; i < 300 && !loaded; ++i) host::runtime::RunLoop::runFrame();
    ASSERT_TRUE(Assets::hasCompoents());
  }
  void TearDown() override {
    com::quillmoth::resetForTests();
    tovan::resetForTests();
    // Null when SetUp stopped early. It is disposed while the engine still exists, before the base
    // class tears that down.
    if (support) support->dispose();
    support = nullptr;
    root = popups = alerts = loading = nullptr;
    host::filesystem::ApplicationFolder::setPath({});
    EngineOnGpuTest::TearDown();
  }

  static void frames(int count) {
    for (int i = 0; i < count; ++i) host::runtime::RunLoop::runFrame();
  }
  Ref<host::display::BitmapData> draw() { return drawDesign(*support, kW, kH); }
  // A press and a release at the centre of `target`, in the same frame.
  void tap(const DisplayObject& target, const char* phase = nullptr) {
    host::geom::Rectangle box = target.getBounds(engine->stage());
    const double x = box.x + box.width / 2, y = box.y + box.height / 2;
    auto* touches = engine->touchProcessor();
    // With a phase given, that one event is queued alone, so a test can split a tap in two and
    // look at the state between press and release. Without one, both events go in before the
    // single frame.
    if (phase) {
      touches->enqueue(0, phase, x, y);
    } else {
      touches->enqueue(0, engine::events::TouchPhase::BEGAN, x, y);
      touches->enqueue(0, engine::events::TouchPhase::ENDED, x, y);
    }
    frames(1);
  }
  static Ref<DisplayObjectContainer> alertPopup() {
    for (int i = 0; i < AlertMgr::root->numChildren(); ++i) {
      auto* c = dynamic_cast<DisplayObjectContainer*>(AlertMgr::root->getChildAt(i).get());
      // The dim shares this layer, so the popup is recognised by having a confirm button. The
      // result is null once the alert has closed.
      if (c && c->getChildByName("_confirmBtn")) return Ref<DisplayObjectContainer>(c);
    }
    return nullptr;
  }

  Ref<engine::core::RenderSupport> support;
  Ref<Sprite> root, popups, alerts, loading;
};

TEST_F(OverlaysArtTest, APopupGrowsOverTheDim) {
  Ref<DisplayObject> dialog = Assets::compoentsSprite("spr_alert_popup");
  ASSERT_TRUE(dialog);
  PopupMgr::show(dialog, 0, 0.5, false, host::Function());
  frames(1);  // a frame into the grow
  EXPECT_LT(dialog->scaleX(), 0.9);
  EXPECT_TRUE(testsupport::matchesGolden(*draw(), "game", "popup_mid_grow", 6));
  // One frame plus these eight makes nine, or 0.3 seconds at 30 frames a second, by which time the
  // scale must have reached exactly 1.
  frames(8);
  EXPECT_EQ(dialog->scaleX(), 1);
  EXPECT_TRUE(testsupport::matchesGolden(*draw(), "game", "popup_grown", 6));
}

TEST_F(OverlaysArtTest, AFloatingMessageInChineseWithItsBackgroundAndGlow) {
  AlertMgr::showText("没有可播放的视频", 0xFF0000, true);
  // Drawn before a frame has run, so the message is caught at its starting place.
  EXPECT_TRUE(testsupport::matchesGolden(*draw(), "game", "floating_message", 6));
}

TEST_F(OverlaysArtTest, TheBackgroundGrowsBothWaysOnlyWhenTheWordsAreWider) {
  struct Case {
    const char* text;
    bool grows;
  };
  for (const Case& c : {Case{"没有可播放的视频，请稍后再试", true}, Case{"获得5彩玉", false}}) {
    SCOPED_TRACE(c.text);
    AlertMgr::showText(c.text, 0xFF0000, true);
    // No frame runs inside the loop, so the first message is still on the layer when the second is
    // added. The newest one is the last child.
    auto* floating =
        dynamic_cast<DisplayObjectContainer*>(alerts->getChildAt(alerts->numChildren() - 1).get());
    ASSERT_TRUE(floating);
    ASSERT_EQ(floating->numChildren(), 2);
    DisplayObject& image = *floating->getChildAt(0);
    DisplayObject& text = *floating->getChildAt(1);
    ASSERT_TRUE(dynamic_cast<engine::text::TextField*>(&text));
    if (c.grows) {
      // The background is scaled evenly until it is 20 wider than the words: for words 300 wide it
      // measures 320. Its height grows by the same factor, hence the equal scales.
      EXPECT_NEAR(image.width(), text.width() + 20, 1e-6);
      EXPECT_DOUBLE_EQ(image.scaleX(), image.scaleY());
      EXPECT_GT(image.scaleY(), 1);
    } else {
      // Words that fit leave the background at its natural size.
      EXPECT_EQ(image.scaleX(), 1);
      EXPECT_EQ(image.scaleY(), 1);
    }
    // Background and words must share a centre in both directions, whether or not the background
    // grew.
    EXPECT_NEAR(text.x() + text.width() / 2, image.width() / 2, 1e-6);
    EXPECT_NEAR(text.y() + text.height() / 2, image.height() / 2, 1e-6);
    EXPECT_NEAR(floating->x(), (640 - floating->width()) / 2, 1e-6);
  }
  // Just over a second at 30 frames a second, enough for both messages to end their float and
  // leave the layer.
  frames(31);
  EXPECT_EQ(alerts->numChildren(), 0);
}

TEST_F(OverlaysArtTest, AMessageTakenAwayMidFloatLeavesNothingRunning) {
  AlertMgr::showText("该关卡不存在！", 0xFF0000, true);
  Ref<DisplayObject> floating = alerts->getChildAt(0);
  frames(10);
  // Removed with disposal a third of the way through the float. Dropping the test's own reference
  // as well means the object is not kept alive from here, and the 30 frames after it run past the
  // time the float would have ended.
  floating->removeFromParent(true);
  floating = nullptr;
  frames(30);
  EXPECT_EQ(alerts->numChildren(), 0);
}

TEST_F(OverlaysArtTest, TheYesNoAlertAnswersOnlyAnEndedTouchOnItsButtons) {
  std::vector<std::string> answers;
  // Collects the answers in order across both alerts, so a button that answered twice would show
  // up as an extra entry.
  host::Function record([&answers](const host::Value& v) { answers.push_back(v.toString()); });
  AlertMgr::show("确定要离开吗？", record, 0x5A3410, true);
  Ref<DisplayObjectContainer> popup = alertPopup();
  ASSERT_TRUE(popup);
  EXPECT_EQ(alerts->numChildren(), 2);  // the dim under the popup
  EXPECT_NEAR(popup->x(), (640 - popup->width()) / 2, 1e-6);
  // Centred, then raised by 20: a popup 336 high would sit at 400 - 20 = 380.
  EXPECT_NEAR(popup->y(), (1136 - popup->height()) / 2 - 20, 1e-6);
  auto* txt = dynamic_cast<engine::text::TextField*>(popup->getChildByName("_txt").get());
  ASSERT_TRUE(txt);
  EXPECT_EQ(txt->text(), "确定要离开吗？");

  tap(*popup->getChildByName("_txt"));  // an ended touch, not on a button
  // A press alone must neither answer nor close the alert. The touch stays open until the ENDED
  // sent below completes it.
  tap(*popup->getChildByName("_confirmBtn"), engine::events::TouchPhase::BEGAN);
  EXPECT_TRUE(answers.empty());
  tap(*popup->getChildByName("_confirmBtn"), engine::events::TouchPhase::ENDED);
  EXPECT_EQ(answers, std::vector<std::string>{"yes"});
  EXPECT_EQ(alerts->numChildren(), 0);
  EXPECT_TRUE(AlertMgr::alerts.empty());

  // A second alert after the first has closed must work afresh, with its answer added after the
  // earlier "yes". The id counts alerts shown, so it stands at 2.
  AlertMgr::show("?", record, 0, true);
  tap(*alertPopup()->getChildByName("_cancelBtn"));
  EXPECT_EQ(answers, (std::vector<std::string>{"yes", "no"}));
  EXPECT_EQ(AlertMgr::alertId, 2);
}

TEST_F(OverlaysArtTest, TheLoadingOverlayShowsTheLoadingSymbolOverTheDim) {
  LoadingMgr::show("");
  ASSERT_TRUE(LoadingMgr::loadingMc);
  EXPECT_EQ(Assets::symAssets->getSym("compoents")->fps(), 20);
  // The dim must be at index 0 and the symbol at 1, since a later child is drawn over an earlier
  // one.
  EXPECT_EQ(loading->getChildIndex(LoadingMgr::background), 0);
  EXPECT_EQ(loading->getChildIndex(LoadingMgr::loadingMc), 1);
  EXPECT_NEAR(LoadingMgr::loadingMc->y(), (1136 - LoadingMgr::loadingMc->height()) / 2 - 20, 1e-6);
  frames(2);
  EXPECT_TRUE(testsupport::matchesGolden(*draw(), "game", "loading_overlay", 6));
  // One hide balances the one show, so both the dim and the symbol leave the layer.
  LoadingMgr::hide();
  EXPECT_EQ(loading->numChildren(), 0);
}

}  // namespace
