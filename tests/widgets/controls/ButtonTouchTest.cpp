// Buttons driven through the host's native input on the headless stage and the virtual
// clock: taps, slides, long presses, hover, a second finger, disabling and removal mid-press,
// the keyboard with focus, toggles and checks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "host/desktop/NativeApplication.h"
#include "host/gpu/GpuDriver.h"
#include "host/runtime/RunLoop.h"
#include "host/runtime/StageDriver.h"
#include "host/ui/Multitouch.h"
#include "widgets/StubTextRenderer.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/Check.h"
#include "widgets/controls/ToggleButton.h"
#include "widgets/core/IFocusDisplayObject.h"
#include "widgets/events/WidgetEventType.h"
#include "widgets/resetForTests.h"

namespace widgets::controls {
namespace {

using host::Ref;
using Log = std::vector<std::string>;

class Root : public engine::display::Sprite {
 public:
  // The engine is given this class info rather than an object, and makeInstance lets it build the
  // root itself.
  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info("widgetstest::Root", &Sprite::staticClassInfo(),
                                      host::ClassKind::Sealed, nullptr, &host::makeInstance<Root>);
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
};

// Stores the focus and does nothing else. It sends no focus events, so a test that sets the focus
// must dispatch FOCUS_IN and FOCUS_OUT itself.
class FocusManager : public core::IFocusManager {
 public:
  bool isEnabled() const override { return true; }
  void setIsEnabled(bool) override {}
  core::IFocusDisplayObject* focus() const override { return mFocus.get(); }
  void setFocus(const Ref<core::IFocusDisplayObject>& value) override { mFocus = value; }
  engine::display::DisplayObjectContainer* root() const override { return nullptr; }

 private:
  Ref<core::IFocusDisplayObject> mFocus;
};

// Exposes the state name.
template <class B>
class Probe : public B {
 public:
  // The base depends on the template parameter, so the inherited name is found only through
  // this->.
  const std::string& state() const { return this->currentStateName(); }
};

class ButtonTouchTest : public testing::Test {
 protected:
  // The engine is disposed while the driver that supplied its stage still exists, and the global
  // state is reset after both are gone. Tests that call start() more than once run this in
  // between, so it must also bear a second call with everything already null. It does not clear
  // the event log.
  void TearDown() override {
    button = nullptr;
    if (engine) engine->dispose();
    engine = nullptr;
    driver.reset();
    widgets::resetForTests();
    engine::core::Engine::resetForTests();
    engine::events::Event::resetForTests();
    host::ui::Multitouch::resetForTests();
    host::desktop::NativeApplication::resetForTests();
    host::runtime::RunLoop::resetForTests();
    host::gpu::setGpuDriver(nullptr);
  }

  // An engine on the headless stage with a button of 200 × 100 at (100, 100).
  template <class B = Button>
  Ref<Probe<B>> start(bool multitouch = false) {
    host::runtime::RunLoop::resetForTests();
    driver = std::make_unique<host::runtime::Headless>();
    // Set before the engine is constructed, so that it starts out with more than one finger
    // allowed.
    if (multitouch) engine::core::Engine::setMultitouchEnabled(true);
    engine = host::make<engine::core::Engine>(&Root::staticClassInfo(), driver->stage().get());
    // The root appears only once frames have run. The limit of 10 keeps a failed start from
    // looping forever.
    for (int i = 0; i < 10 && !engine->root(); ++i) driver->runFrame();
    engine->start();
    widgetstest::StubTextRenderer::install();
    auto b = host::make<Probe<B>>();
    b->setX(100);
    b->setY(100);
    b->setSize(200, 100);
    b->setLabel("press");
    for (const char* type : {"triggered", "longPress", "change"}) {
      // The closure holds the fixture and a string literal, not the button, so the listener does
      // not keep the button alive.
      b->addEventListener(type, host::Function([this, type] { events.push_back(type); }));
    }
    engine->stage()->addChild(b);
    button = b;
    // One frame with the button on the stage comes before any input.
    driver->runFrame();
    return b;
  }

  // Runs the input in one frame and returns the button's state after it.
  template <class B>
  std::string step(Probe<B>& b, const std::function<void()>& input) {
    // An empty function is allowed and just runs a frame.
    if (input) input();
    driver->runFrame();
    return b.state();
  }

  host::runtime::NativeInput& in() { return driver->input(); }

  // Owns the stage that the engine draws on, so it has to outlive the engine.
  std::unique_ptr<host::runtime::Headless> driver;
  Ref<engine::core::Engine> engine;
  // A second reference beside the one start() returns. A test that wants the button gone must
  // clear both.
  Ref<Button> button;
  Log events;
};

TEST_F(ButtonTouchTest, ATapInsideTriggersOnce) {
  auto b = start();
  EXPECT_EQ(step(*b, [&] { in().mouseButton(true, 150, 150); }), "down");
  // The pointer is still over the button after the release, so the state falls back to "hover",
  // not "up". Releasing 10 pixels away from the press still counts as a tap.
  EXPECT_EQ(step(*b, [&] { in().mouseButton(false, 160, 150); }), "hover");
  EXPECT_EQ(events, (Log{"triggered"}));
}

// The button covers x 100 to 300, so 500 is outside and 150 inside. Each case records the state
// after press, slide out, second move and release. Keeping the down state changes only the look: a
// release outside does not trigger even then.
TEST_F(ButtonTouchTest, SlidingOutAndBack) {
  struct Case {
    const char* name;
    bool keepDown;
    double backX;  // where the finger goes before the release
    Log states;
    Log events;
  };
  // Without multitouch a finger is the mouse: after a release over the button it hovers.
  const std::vector<Case> cases = {
      {"out", false, 500, {"down", "up", "up", "up"}, {}},
      {"out keeping down", true, 500, {"down", "down", "down", "up"}, {}},
      {"out and back", false, 150, {"down", "up", "down", "hover"}, {"triggered"}},
  };
  for (const Case& c : cases) {
    auto b = start();
    events.clear();
    b->keepDownStateOnRollOut = c.keepDown;
    Log states;
    states.push_back(step(*b, [&] { in().fingerDown(0, 150, 150); }));
    states.push_back(step(*b, [&] { in().fingerMove(0, 500, 150); }));
    states.push_back(step(*b, [&] { in().fingerMove(0, c.backX, 150); }));
    states.push_back(step(*b, [&] { in().fingerUp(0, c.backX, 150); }));
    EXPECT_EQ(states, c.states) << c.name;
    EXPECT_EQ(events, c.events) << c.name;
    // Each pass builds a new engine and stage, so the old ones must go first. The fixture's own
    // call after the last pass then finds nothing left to dispose.
    TearDown();
  }
}

// The cover spans x 250 to 300, the right quarter of the button. The finger at 270 is within the
// button's bounds but hits the cover, so bounds alone do not decide what is inside.
TEST_F(ButtonTouchTest, AnObjectCoveringTheButtonCountsAsOutside) {
  auto b = start();
  auto cover = host::make<engine::display::Quad>(50, 100, 0x00FF00);
  cover->setX(250);
  cover->setY(100);
  engine->stage()->addChild(cover);
  EXPECT_EQ(step(*b, [&] { in().fingerDown(0, 150, 150); }), "down");
  EXPECT_EQ(step(*b, [&] { in().fingerMove(0, 270, 150); }), "up");
  EXPECT_EQ(step(*b, [&] { in().fingerUp(0, 270, 150); }), "up");
  EXPECT_TRUE(events.empty());
}

TEST_F(ButtonTouchTest, ALongPressFiresAtHalfASecondInsteadOfTriggering) {
  auto b = start();
  b->setIsLongPressEnabled(true);
  // Read from the virtual clock before the press. The limit of 2000 ms ends the wait below if the
  // event never comes.
  const double pressed = host::runtime::RunLoop::now();
  step(*b, [&] { in().fingerDown(0, 150, 150); });
  while (events.empty() && host::runtime::RunLoop::now() - pressed < 2000) driver->runFrame();
  EXPECT_EQ(events, (Log{"longPress"}));
  const double elapsed = host::runtime::RunLoop::now() - pressed;
  EXPECT_GE(elapsed, 500);
  // Allows a frame at 30 per second and one millisecond more: 500 + 33.3 + 1 = 534.3.
  EXPECT_LT(elapsed, 500 + 1000.0 / 30 + 1);  // the first frame at or after 0.5 s
  EXPECT_EQ(b->state(), "down");
  step(*b, [&] { in().fingerUp(0, 150, 150); });
  // The release adds nothing, because the long press has used up this press.
  EXPECT_EQ(events, (Log{"longPress"}));
  // A quick tap still triggers; so do presses after long press is turned off.
  step(*b, [&] { in().fingerDown(0, 150, 150); });
  step(*b, [&] { in().fingerUp(0, 150, 150); });
  b->setIsLongPressEnabled(false);
  step(*b, [&] { in().fingerDown(0, 150, 150); });
  driver->runFrames(20);
  step(*b, [&] { in().fingerUp(0, 150, 150); });
  EXPECT_EQ(events, (Log{"longPress", "triggered", "triggered"}));
}

TEST_F(ButtonTouchTest, TurningLongPressOffDuringAPressLetsItTrigger) {
  auto b = start();
  b->setIsLongPressEnabled(true);
  step(*b, [&] { in().fingerDown(0, 150, 150); });
  // Five frames stay short of the half second; the 20 after the switch go past it. No "longPress"
  // may come by then, and the release counts as a normal tap.
  driver->runFrames(5);
  b->setIsLongPressEnabled(false);
  driver->runFrames(20);
  step(*b, [&] { in().fingerUp(0, 150, 150); });
  EXPECT_EQ(events, (Log{"triggered"}));
}

TEST_F(ButtonTouchTest, HoverFollowsTheMouse) {
  auto b = start();
  EXPECT_EQ(step(*b, [&] { in().mouseMove(150, 150); }), "hover");
  EXPECT_EQ(step(*b, [&] { in().mouseMove(500, 500); }), "up");
}

// The finger that began the press owns it. The second one lands on the button and lifts again
// without triggering, and only the first finger's release does.
TEST_F(ButtonTouchTest, ASecondFingerDoesNotChangeThePress) {
  auto b = start(/*multitouch=*/true);
  EXPECT_EQ(step(*b, [&] { in().fingerDown(1, 150, 150); }), "down");
  EXPECT_EQ(step(*b, [&] { in().fingerDown(2, 200, 150); }), "down");
  EXPECT_EQ(step(*b, [&] { in().fingerUp(2, 200, 150); }), "down");
  EXPECT_TRUE(events.empty());
  step(*b, [&] { in().fingerUp(1, 150, 150); });
  EXPECT_EQ(events, (Log{"triggered"}));
}

TEST_F(ButtonTouchTest, DisablingOrRemovingMidPressEndsThePressWithoutTrigger) {
  auto b = start();
  step(*b, [&] { in().fingerDown(0, 150, 150); });
  b->setIsEnabled(false);
  EXPECT_EQ(step(*b, [&] { in().fingerUp(0, 150, 150); }), "disabled");
  b->setIsEnabled(true);
  // No frame has run since enabling, so the state is reset at once. The press that was cut short
  // does not come back.
  EXPECT_EQ(b->state(), "up");

  step(*b, [&] { in().fingerDown(0, 150, 150); });
  b->removeFromParent();
  // Removal also ends the press at once. The finger then lifts while the button is off the stage,
  // and a fresh tap after its return gives the only "triggered".
  EXPECT_EQ(b->state(), "up");
  step(*b, [&] { in().fingerUp(0, 150, 150); });
  engine->stage()->addChild(b);
  step(*b, [&] { in().fingerDown(0, 150, 150); });
  step(*b, [&] { in().fingerUp(0, 150, 150); });
  EXPECT_EQ(events, (Log{"triggered"}));
}

TEST_F(ButtonTouchTest, AButtonDisposedWhilePressedIsLeftAlone) {
  auto b = start();
  step(*b, [&] { in().fingerDown(0, 150, 150); });
  b->removeFromParent(true);
  // Clears the fixture's reference as well as the test's, so neither keeps the disposed button
  // alive. The move and the release that follow still belong to the touch that began on it.
  button = nullptr;
  b = nullptr;
  driver->runFrame();
  in().fingerMove(0, 160, 150);
  driver->runFrame();
  in().fingerUp(0, 160, 150);
  driver->runFrame();
  EXPECT_TRUE(events.empty());
}

TEST_F(ButtonTouchTest, SpaceAndEscapeWithFocus) {
  auto b = start();
  auto manager = host::make<FocusManager>();
  b->setFocusManager(manager);
  manager->setFocus(Ref<core::IFocusDisplayObject>(b.get()));
  b->dispatchEventWith(events::WidgetEventType::FOCUS_IN);
  EXPECT_EQ(step(*b, [&] { in().key(true, 32); }), "down");
  EXPECT_EQ(step(*b, [&] { in().key(false, 32); }), "up");
  EXPECT_EQ(events, (Log{"triggered"}));
  step(*b, [&] { in().key(true, 32); });
  // Key 27 is Escape. It cancels the press while Space, 32, is still held, so letting go of Space
  // afterwards does not trigger.
  EXPECT_EQ(step(*b, [&] { in().key(true, 27); }), "up");
  step(*b, [&] { in().key(false, 32); });
  EXPECT_EQ(events, (Log{"triggered"}));
  // Without focus the keys do nothing.
  b->dispatchEventWith(events::WidgetEventType::FOCUS_OUT);
  // The manager still names the button as its focus here; FOCUS_OUT alone has stopped the keys.
  EXPECT_EQ(step(*b, [&] { in().key(true, 32); }), "up");
  b->setFocusManager(nullptr);
}

TEST_F(ButtonTouchTest, TogglesAndChecksFlipOnTaps) {
  auto toggle = start<ToggleButton>();
  step(*toggle, [&] { in().fingerDown(0, 150, 150); });
  step(*toggle, [&] { in().fingerUp(0, 150, 150); });
  EXPECT_EQ(events, (Log{"triggered", "change"}));
  EXPECT_TRUE(toggle->isSelected());
  // Turning the toggle off keeps the selection. The next tap sends "triggered" without a "change".
  toggle->setIsToggle(false);
  step(*toggle, [&] { in().fingerDown(0, 150, 150); });
  step(*toggle, [&] { in().fingerUp(0, 150, 150); });
  EXPECT_EQ(events, (Log{"triggered", "change", "triggered"}));
  EXPECT_TRUE(toggle->isSelected());
  TearDown();
  // The log survives TearDown(), so the toggle's events must be dropped before the check is
  // tested.
  events.clear();
  auto check = start<Check>();
  step(*check, [&] { in().fingerDown(0, 150, 150); });
  step(*check, [&] { in().fingerUp(0, 150, 150); });
  EXPECT_TRUE(check->isSelected());
  check->setIsLongPressEnabled(true);
  step(*check, [&] { in().fingerDown(0, 150, 150); });
  // Twenty frames are enough for "longPress". The release then neither triggers nor flips, so the
  // check stays selected.
  driver->runFrames(20);
  step(*check, [&] { in().fingerUp(0, 150, 150); });
  EXPECT_EQ(events, (Log{"triggered", "change", "longPress"}));
  EXPECT_TRUE(check->isSelected());
}

}  // namespace
}  // namespace widgets::controls
