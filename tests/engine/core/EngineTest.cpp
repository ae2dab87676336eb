/*
 * Runs the engine on a native stage over a recording GPU driver, so tests can count device calls
 * and simulate a lost context without hardware. A test creates the engine, steps a virtual clock
 * until the surface has answered with a context, and dispatches native events on the stage; the
 * next step turns mouse and touch input into touches on the root, whose listeners write to a log.
 * Static settings such as multitouch must be made before create(), and teardown resets the static
 * state that tests leave behind.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/IAnimatable.h"
#include "engine/animation/Juggler.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/events/KeyboardEvent.h"
#include "engine/events/ResizeEvent.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/events/TouchProcessor.h"
#include "engine/utils/SystemUtil.h"
#include "host/core/Array.h"
#include "host/core/Error.h"
#include "host/core/Trace.h"
#include "host/desktop/NativeApplication.h"
#include "host/display/GpuSurface.h"
#include "host/display/Sprite.h"
#include "host/display/Stage.h"
#include "host/errors/IllegalOperationError.h"
#include "host/events/ErrorEvent.h"
#include "host/events/KeyboardEvent.h"
#include "host/events/MouseEvent.h"
#include "host/events/TouchEvent.h"
#include "host/gpu/GasmBytes.h"  // tests/host/gpu: hand-made bytecode
#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuDriver.h"
#include "host/gpu/GpuProgram.h"
#include "host/gpu/RecordingDevice.h"
#include "host/runtime/RunLoop.h"
#include "host/ui/Multitouch.h"
#include "support/VirtualClock.h"

namespace engine::core {
namespace {

using host::Ref;
using host::Value;
using host::geom::Rectangle;
using host::runtime::RunLoop;
using Log = std::vector<std::string>;

// The application's root in these tests: it records every touch, enter-frame and key event.
class TestRoot : public display::DisplayObjectContainer {
 public:
  static const host::ClassInfo& staticClassInfo() {
    // The engine is given this class description instead of an object and creates the root itself
    // through makeInstance.
    static const host::ClassInfo info(
        "enginetest::TestRoot", &display::DisplayObjectContainer::staticClassInfo(),
        host::ClassKind::Sealed, nullptr, &host::makeInstance<TestRoot>);
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
};

// A class whose instances are no display objects.
class NotADisplayObject : public host::Object {
 public:
  static const host::ClassInfo& staticClassInfo() {
    // Instances can be made just as for TestRoot, so what fails is the engine's check of the
    // object it got, not its creation.
    static const host::ClassInfo info("enginetest::NotADisplayObject",
                                      &host::Object::staticClassInfo(), host::ClassKind::Sealed,
                                      nullptr, &host::makeInstance<NotADisplayObject>);
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
};

// Writes "juggler <passed time>" into a log when advanced.
class AnimatableProbe : public animation::IAnimatable {
 public:
  // The log is borrowed and must outlive the probe's stay in the juggler.
  explicit AnimatableProbe(Log* log) : mLog(log) {}
  // to_string writes six decimals, so one second reads "juggler 1.000000".
  void advanceTime(double time) override { mLog->push_back("juggler " + std::to_string(time)); }

 private:
  Log* mLog;
};

// An engine on a 640 × 480 native stage of its own, whose contexts come from recording
// devices over the null device.
class EngineTest : public testing::Test {
 protected:
  void SetUp() override {
    // Shared with the driver, so the test can go on counting calls and cause failures after
    // handing it over.
    recorder = std::make_shared<host::gpu::GpuRecorder>();
    host::gpu::setGpuDriver(std::make_shared<host::gpu::RecordingDriver>(recorder));
    nativeStage = host::make<host::display::Stage>(640, 480);
    surface = host::make<host::display::GpuSurface>();
  }
  void TearDown() override {
    // Disposal comes first, while the driver and the static state are still in place. It may be
    // the second one for this engine: the profile test has already disposed its last engine when
    // it gets here.
    if (engine) engine->dispose();
    engine = nullptr;
    Engine::resetForTests();
    events::Event::resetForTests();
    host::ui::Multitouch::resetForTests();
    host::desktop::NativeApplication::resetForTests();
    host::gpu::setGpuDriver(nullptr);
  }

  void create(const Value& profile = Value("baselineConstrained"),
              const Rectangle* viewPort = nullptr,
              const host::ClassInfo* rootClass = &TestRoot::staticClassInfo()) {
    // Replaces the engine of an earlier call, which the test should have disposed before. If the
    // constructor throws, the member keeps its old value.
    engine =
        host::make<Engine>(rootClass, nativeStage.get(), viewPort, surface.get(), "auto", profile);
    // Listeners can be added only after construction, so they hear nothing sent by the constructor
    // itself. The counters are not reset here and add up over several calls.
    engine->addEventListener(events::Event::ROOT_CREATED,
                             host::Function([this] { ++rootsCreated; }));
    engine->addEventListener(events::Event::GPU_CONTEXT_CREATE,
                             host::Function([this] { ++contextsCreated; }));
    // The message comes as the event's data, in the second argument.
    engine->addEventListener(events::Event::FATAL_ERROR,
                             host::Function([this](events::Event*, const Value& message) {
                               fatalErrors.push_back(message.toString());
                             }));
  }

  // Frames until the context exists (the surface answers in the next frame, retries take a
  // few more).
  void waitForContext() {
    // Ends early on a fatal error, and after 30 frames in any case, so a context that never comes
    // makes the test fail and not hang.
    for (int i = 0; i < 30 && !engine->contextValid() && fatalErrors.empty(); ++i) clock.step();
  }

  // A started engine with its root, listening on the root for touches, "enterFrame" and keys.
  void createAndStart(const Rectangle* viewPort = nullptr) {
    create(Value("baselineConstrained"), viewPort);
    waitForContext();
    // A failed ASSERT leaves only this helper, not the calling test, which would go on with an
    // engine that has not been started.
    ASSERT_TRUE(engine->contextValid());
    engine->start();
    root()->addEventListener(
        events::TouchEvent::TOUCH, host::Function([this](events::TouchEvent* e) {
          // All touches concerning the root are logged in the order the event gives them, so
          // lastTouch is the last one of the latest event.
          for (const Ref<events::Touch>& t : e->getTouches(root())) {
            log.push_back("touch " + std::to_string(t->id()) + " " + t->phase());
            lastTouch = t;
          }
        }));
    root()->addEventListener(events::Event::ENTER_FRAME,
                             host::Function([this] { log.push_back("enterFrame"); }));
    // Something the touches can hit.
    root()->addChild(host::make<display::Quad>(640, 480));
  }

  // Valid only once the root exists and only for a container class such as TestRoot; the cast is
  // not checked.
  display::DisplayObjectContainer* root() const {
    return static_cast<display::DisplayObjectContainer*>(engine->root());
  }

  // Dispatches straight on the native stage. Tests step the clock afterwards, because the touch
  // reaches the root within a frame.
  void mouse(std::string_view type, double x, double y) {
    nativeStage->dispatchEvent(
        host::make<host::events::MouseEvent>(std::string(type), true, false, x, y));
  }

  // Counts from the creation of the recorder, so tests compare it with an earlier reading.
  int presents() const { return recorder->count("present"); }

  // Declared first and therefore destroyed last, after the engine, the surface and the stage.
  testsupport::VirtualClock clock;
  std::shared_ptr<host::gpu::GpuRecorder> recorder;
  Ref<host::display::Stage> nativeStage;
  Ref<host::display::GpuSurface> surface;
  Ref<Engine> engine;
  int rootsCreated = 0;
  int contextsCreated = 0;
  Log fatalErrors;
  Log log;
  Ref<events::Touch> lastTouch;
};

TEST_F(EngineTest, ConstructionRefusesMissingPartsAndBadProfiles) {
  // Turns an error into "name: text" so that both are compared at once. Anything that is not a
  // host::Error passes through and fails the test.
  auto message = [](auto&& construct) -> std::string {
    try {
      construct();
    } catch (const host::Error& e) {
      return std::string(e.name()) + ": " + e.message();
    }
    return "no error";
  };
  const host::ClassInfo* rootClass = &TestRoot::staticClassInfo();
  EXPECT_EQ(message([&] { host::make<Engine>(rootClass, nullptr); }),
            "ArgumentError: Stage must not be null");
  EXPECT_EQ(message([&] { host::make<Engine>(nullptr, nativeStage.get()); }),
            "ArgumentError: Root class must not be null");
  EXPECT_EQ(message([&] {
              host::make<Engine>(rootClass, nativeStage.get(), nullptr, surface.get(), "auto",
                                 Value(3));
            }),
            "ArgumentError: Profile must be of type 'String' or 'Array'");
  // The only profile fails at once: the construction fails with the surface's error.
  EXPECT_EQ(message([&] {
              // Only the start of the result is compared, since the rest of the text is the
              // surface's own.
              host::make<Engine>(rootClass, nativeStage.get(), nullptr, surface.get(), "auto",
                                 Value("bogus"));
            }).rfind("ArgumentError", 0),
            0u);
}

TEST_F(EngineTest, AContextThatIsAlreadyThereIsSharedAndLeftToItsOwner) {
  surface->requestGpuContext("auto", "baseline");  // made by another party
  // The surface answers a request in the next frame, so the context exists only after this step.
  clock.step();
  ASSERT_TRUE(surface->gpuContext());
  EXPECT_THROW(
      {
        try {
          // For a shared context "auto" is refused, as the caller has to name a profile. The
          // assignment in create() never happens and `engine` stays null.
          create(Value("auto"));
        } catch (const host::ArgumentError& e) {
          EXPECT_EQ(e.message(),
                    "When sharing the gpuContext, the actual profile has to be supplied");
          // Passed on so that EXPECT_THROW sees the error after its text has been checked.
          throw;
        }
      },
      host::ArgumentError);
  // The failed construction must not leave a current engine behind.
  EXPECT_EQ(Engine::current(), nullptr);

  create(Value("standard"));
  EXPECT_TRUE(engine->shareContext());
  EXPECT_EQ(engine->profile(), "baseline");  // the context's own
  EXPECT_EQ(engine->root(), nullptr);        // initialised from a timer, never at once
  clock.step();
  EXPECT_NE(engine->root(), nullptr);
  EXPECT_EQ(engine->context(), surface->gpuContext().get());
  engine->start();
  // Both counts are read after start(), so any clear or present made by the running engine would
  // show up in the comparisons below.
  int clears = recorder->count("clear");
  int presentsBefore = presents();
  clock.step(2);
  EXPECT_EQ(presents(), presentsBefore);  // the owner draws and presents
  // The owner configures the back buffer and calls the frame itself.
  surface->gpuContext()->configureBackBuffer(640, 480, 0, false);
  // Gives the frame something to draw, so the count of draw calls can rise.
  root()->addChild(host::make<display::Quad>(10, 10));
  engine->nextFrame();
  EXPECT_EQ(recorder->count("clear"), clears);
  EXPECT_EQ(presents(), presentsBefore);
  EXPECT_GT(recorder->count("drawTriangles"), 0);
}

TEST_F(EngineTest, ProfilesAreTriedInOrderUntilOneGivesAUsableContext) {
  // `failing` lists the profiles the device refuses, `profile` is what the engine is asked for and
  // `chosen` is what it must end up with.
  struct Case {
    const char* name;
    bool software;
    std::vector<std::string> failing;
    Value profile;
    std::string chosen;
  };
  auto list = [](std::initializer_list<Value> names) { return Value(host::Array::of(names)); };
  std::vector<Case> cases;
  cases.push_back({"auto on hardware", false, {}, Value("auto"), "standard"});
  cases.push_back(
      {"auto on software settles on the last", true, {}, Value("auto"), "baselineConstrained"});
  cases.push_back({"unavailable profiles are skipped",
                   false,
                   {"standard", "standardConstrained"},
                   Value("auto"),
                   "baselineExtended"});
  cases.push_back({"a name the surface refuses at once is skipped",
                   false,
                   {},
                   list({"bogus", "baseline"}),
                   "baseline"});
  cases.push_back({"software is taken from the last of a list",
                   true,
                   {},
                   list({"standard", "baseline"}),
                   "baseline"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Failing profiles and the software flag stay set on a recorder, and a surface with a context
    // would make the engine share it, so each case gets new ones.
    recorder = std::make_shared<host::gpu::GpuRecorder>();
    recorder->setSoftware(c.software);
    for (const std::string& p : c.failing) recorder->failProfile(p);
    host::gpu::setGpuDriver(std::make_shared<host::gpu::RecordingDriver>(recorder));
    surface = host::make<host::display::GpuSurface>();
    fatalErrors.clear();
    create(c.profile);
    waitForContext();
    EXPECT_TRUE(engine->contextValid());
    EXPECT_EQ(engine->profile(), c.chosen);
    // The engine's own record and the context must agree on the profile.
    EXPECT_EQ(engine->context()->profile(), c.chosen);
    EXPECT_EQ(fatalErrors, Log{});
    // The next case overwrites `engine`, so this one has to let go of its context and stage first.
    engine->dispose();
  }
}

TEST_F(EngineTest, TheRootIsCreatedOnceAndALostContextIsRebuiltInPlace) {
  // Starts before create() because the lines checked below are written during initialisation.
  host::TraceCapture trace;
  create();
  EXPECT_EQ(engine->root(), nullptr);
  waitForContext();
  ASSERT_TRUE(engine->contextValid());
  display::DisplayObject* firstRoot = engine->root();
  // Proves that the root is an instance of the class handed to the engine, not just some display
  // object.
  ASSERT_NE(dynamic_cast<TestRoot*>(firstRoot), nullptr);
  EXPECT_EQ(engine->stage()->getChildAt(0).get(), firstRoot);
  EXPECT_EQ(rootsCreated, 1);
  EXPECT_EQ(contextsCreated, 1);
  EXPECT_EQ(Engine::currentContext(), engine->context());
  EXPECT_EQ(trace.lines().at(0), "[Engine] Initialization complete.");
  // Only the beginning is compared, as the rest names the driver in use.
  EXPECT_EQ(trace.lines().at(1).rfind("[Engine] Display Driver: ", 0), 0u);

  engine->start();
  int backBuffers = recorder->count("configureBackBuffer");
  ASSERT_TRUE(recorder->simulateLoss());
  // The loss is visible at once, before another frame has run.
  EXPECT_FALSE(engine->contextValid());
  int presentsBefore = presents();
  clock.step();  // the surface makes a new context in this frame
  clock.step();
  EXPECT_TRUE(engine->contextValid());
  EXPECT_EQ(contextsCreated, 2);
  EXPECT_EQ(rootsCreated, 1);
  // The same root object carries on, so the scene built by the application survives the loss.
  EXPECT_EQ(engine->root(), firstRoot);
  // The new context knows nothing of the old back buffer, so it has to be configured again.
  EXPECT_GT(recorder->count("configureBackBuffer"), backBuffers);
  EXPECT_GT(presents(), presentsBefore);
  EXPECT_EQ(fatalErrors, Log{});
}

TEST_F(EngineTest, WithoutLostContextHandlingALossEndsInTheFatalErrorScreen) {
  // Has to come before create(), since the setting is fixed once an engine exists. Teardown resets
  // it for the other tests.
  Engine::setHandleLostContext(false);
  create();
  waitForContext();
  engine->start();
  // Starts only now, so that the lines of the initialisation stay out of the exact comparison
  // below.
  host::TraceCapture trace;
  recorder->simulateLoss();
  clock.step(2);
  EXPECT_EQ(fatalErrors, Log{"The application lost the device context!"});
  EXPECT_FALSE(engine->isStarted());
  // The loss is final here: no second context is announced, unlike in the test above.
  EXPECT_EQ(contextsCreated, 1);
  EXPECT_EQ(engine->nativeOverlay()->numChildren(), 2);
  EXPECT_EQ(trace.lines(),
            (Log{"[Engine] The application lost the device context!",
                 "[Engine] Enable 'Engine.handleLostContext' to avoid this error."}));
  int presentsAfter = presents();
  clock.step(3);
  EXPECT_EQ(presents(), presentsAfter);  // suspended: nothing is drawn any more
}

TEST_F(EngineTest, NoContextAtAllShowsTheSurfaceErrorMessage) {
  // With all five profiles failing, "auto" runs out of candidates and the engine has to report the
  // error.
  for (const char* p :
       {"standard", "standardConstrained", "baselineExtended", "baseline", "baselineConstrained"})
    recorder->failProfile(p);
  create(Value("auto"));
  waitForContext();
  EXPECT_EQ(fatalErrors,
            Log{"GpuContext not available! Possible reasons: wrong renderMode or missing device "
                "support."});
  EXPECT_FALSE(engine->contextValid());
  // The root is made only when a context is there, so none exists here.
  EXPECT_EQ(rootsCreated, 0);
  EXPECT_EQ(engine->nativeOverlay()->numChildren(), 2);

  // Other surface errors show their own text.
  engine->dispose();
  surface = host::make<host::display::GpuSurface>();
  create();
  // Cleared last, so that only the message of the event below is left to compare.
  fatalErrors.clear();
  // No clock step follows: the listener must answer within the dispatch. The message uses the
  // event's text and leaves out the number 42.
  surface->dispatchEvent(host::make<host::events::ErrorEvent>(
      std::string(host::events::ErrorEvent::ERROR), false, false, "device reset", 42));
  EXPECT_EQ(fatalErrors, Log{"GpuSurface error: device reset"});
}

TEST_F(EngineTest, ARootClassThatMakesNoDisplayObjectIsRefused) {
  // Creation succeeds, because the root class is first used when the context arrives.
  create(Value("baselineConstrained"), nullptr, &NotADisplayObject::staticClassInfo());
  try {
    // The error leaves through the frame that creates the root, so it is caught around the step.
    clock.step();
    FAIL() << "no error";
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "Invalid root class: enginetest::NotADisplayObject");
  }
  EXPECT_EQ(engine->root(), nullptr);
  EXPECT_EQ(rootsCreated, 0);
}

TEST_F(EngineTest, AFrameProcessesTouchesThenEnterFrameThenTheJugglerThenRenders) {
  createAndStart();
  // The probe writes to the same log as the root's listeners, which makes the order of the three
  // stages comparable.
  engine->juggler()->add(host::make<AnimatableProbe>(&log));
  mouse(host::events::MouseEvent::MOUSE_DOWN, 10, 10);
  int presentsBefore = presents();
  log.clear();
  clock.step();
  // An ASSERT, because the entries are then read by index.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "touch 0 began");
  EXPECT_EQ(log[1], "enterFrame");
  // The passed time is left open here; its exact value is checked below.
  EXPECT_EQ(log[2].rfind("juggler ", 0), 0u);
  EXPECT_EQ(presents(), presentsBefore + 1);

  // A stall of three seconds counts as one.
  RunLoop::setFrameRate(1.0 / 3);
  log.clear();
  // At a third of a frame per second one step lasts three seconds, yet the juggler is advanced by
  // 1.0 only.
  clock.step();
  EXPECT_EQ(log, (Log{"enterFrame", "juggler 1.000000"}));
}

TEST_F(EngineTest, StoppedEnginesDrawTheFrozenSceneOrNothing) {
  createAndStart();
  engine->juggler()->add(host::make<AnimatableProbe>(&log));
  engine->stop();
  mouse(host::events::MouseEvent::MOUSE_DOWN, 10, 10);  // ignored while stopped
  log.clear();
  int presentsBefore = presents();
  clock.step(2);
  EXPECT_EQ(log, Log{});
  // Plain stop() freezes time and input but goes on rendering: two frames, two presents and an
  // empty log.
  EXPECT_EQ(presents(), presentsBefore + 2);

  // With true the rendering stops as well, so the count stays where it was.
  engine->stop(true);
  clock.step(2);
  EXPECT_EQ(presents(), presentsBefore + 2);

  engine->start();
  clock.step();
  EXPECT_EQ(log.size(), 2u);  // enter-frame and juggler again; the ignored press is gone
  EXPECT_EQ(presents(), presentsBefore + 3);
}

TEST_F(EngineTest, AMouseClickBeginsEndsAndHoversAndMovesWithoutAButtonHover) {
  createAndStart();
  // A move with no button down is a hover.
  mouse(host::events::MouseEvent::MOUSE_MOVE, 20, 20);
  clock.step();
  // Press and move arrive within one frame and must not be merged: the log shows "began" and
  // "moved" before a single "enterFrame".
  mouse(host::events::MouseEvent::MOUSE_DOWN, 20, 20);
  mouse(host::events::MouseEvent::MOUSE_MOVE, 30, 20);
  clock.step();
  // The release gives two phases in the same frame: the touch ends, then the pointer hovers where
  // it was let go.
  mouse(host::events::MouseEvent::MOUSE_UP, 30, 20);
  clock.step();
  EXPECT_EQ(log, (Log{"touch 0 hover", "enterFrame", "touch 0 began", "touch 0 moved", "enterFrame",
                      "touch 0 ended", "touch 0 hover", "enterFrame"}));
  EXPECT_EQ(lastTouch->globalX(), 30);
}

TEST_F(EngineTest, NativePositionsMapThroughTheViewPortOntoTheStage) {
  // Replaced before the engine is created, because the view port below does not fit on the 640 ×
  // 480 stage.
  nativeStage = host::make<host::display::Stage>(1000, 700);
  Rectangle viewPort(100, 50, 800, 600);
  createAndStart(&viewPort);
  engine->stage()->setStageWidth(400);
  engine->stage()->setStageHeight(300);
  // The view port's corner is taken off, then the rest is scaled by 400 / 800: (500 - 100) / 2 =
  // 200 and (350 - 50) / 2 = 150.
  mouse(host::events::MouseEvent::MOUSE_DOWN, 500, 350);
  clock.step();
  ASSERT_TRUE(lastTouch);
  EXPECT_EQ(lastTouch->globalX(), 200);
  EXPECT_EQ(lastTouch->globalY(), 150);
  EXPECT_EQ(engine->contentScaleFactor(), 2);
}

TEST_F(EngineTest, TheBackBufferTakesTheViewPortClippedToTheNativeStage) {
  // Negative corners are cut to 0 and the far edges to 640 × 480. The last view port starts at
  // (600, 400), which leaves 640 - 600 = 40 by 480 - 400 = 80.
  struct Case {
    Rectangle viewPort;
    int width, height;
    double surfaceX, surfaceY;
  } cases[] = {
      {Rectangle(0, 0, 640, 480), 640, 480, 0, 0},
      {Rectangle(100, 50, 200, 100), 200, 100, 100, 50},
      {Rectangle(-100, -50, 800, 600), 640, 480, 0, 0},
      {Rectangle(600, 400, 100.7, 100), 40, 80, 600, 400},
  };
  create();
  waitForContext();
  engine->start();
  for (const Case& c : cases) {
    engine->setViewPort(c.viewPort);
    clock.step();  // applied at the next render
    EXPECT_EQ(engine->backBufferWidth(), c.width) << c.viewPort.x;
    EXPECT_EQ(engine->backBufferHeight(), c.height) << c.viewPort.x;
    // The size the engine reports and the one its context really has must not drift apart.
    EXPECT_EQ(engine->context()->backBufferWidth(), c.width) << c.viewPort.x;
    EXPECT_EQ(surface->x(), c.surfaceX);
    EXPECT_EQ(surface->y(), c.surfaceY);
    // The overlay follows the view port as given, not the clipped one: for the third case it is at
    // -100 while the surface is at 0.
    EXPECT_EQ(engine->nativeOverlay()->x(), c.viewPort.x);
  }
  // An unchanged view port configures nothing again.
  int configured = recorder->count("configureBackBuffer");
  clock.step(2);
  EXPECT_EQ(recorder->count("configureBackBuffer"), configured);
}

TEST_F(EngineTest, ResizesReachTheStageAtOnceOrWhenTheContextIsBack) {
  createAndStart();
  Log resizes;
  engine->stage()->addEventListener(
      events::Event::RESIZE, host::Function([&](events::ResizeEvent* e) {
        resizes.push_back(std::to_string(e->width()) + "x" + std::to_string(e->height()));
      }));
  // No clock step is needed, since a valid context lets the resize through within the call.
  nativeStage->setSize(800, 600);
  EXPECT_EQ(resizes, Log{"800x600"});
  // The engine leaves view port and stage alone.
  EXPECT_EQ(engine->viewPort().width, 640);
  EXPECT_EQ(engine->stage()->stageWidth(), 640);

  // While the context is gone resizes are held back, and both are delivered later in their order
  // instead of just the last.
  recorder->simulateLoss();
  nativeStage->setSize(700, 500);
  nativeStage->setSize(720, 520);
  EXPECT_EQ(resizes, Log{"800x600"});
  clock.step(2);
  EXPECT_EQ(resizes, (Log{"800x600", "700x500", "720x520"}));
  nativeStage->setSize(730, 530);
  EXPECT_EQ(resizes.back(), "730x530");
  // Four in all: the two held events were delivered once and not again with the next resize.
  EXPECT_EQ(resizes.size(), 4u);
}

TEST_F(EngineTest, KeysAreBroadcastToTheTreeAndMayPreventTheDefault) {
  createAndStart();
  auto child = host::make<display::Quad>(10, 10);
  // The key is dispatched on the native stage, yet a child of the root hears it without any focus
  // being set.
  root()->addChild(child);
  Log keys;
  child->addEventListener(events::KeyboardEvent::KEY_DOWN,
                          host::Function([&](events::KeyboardEvent* e) {
                            keys.push_back(std::to_string(e->keyCode()));
                            // Preventing the engine's event must also mark the native one, which
                            // is checked after the dispatch.
                            e->preventDefault();
                          }));
  auto key = host::make<host::events::KeyboardEvent>(
      std::string(host::events::KeyboardEvent::KEY_DOWN), true, true, 65, 65);
  nativeStage->dispatchEvent(key);
  EXPECT_EQ(keys, Log{"65"});
  EXPECT_TRUE(key->isDefaultPrevented());

  // A stopped engine passes no keys on, so the second press adds nothing.
  engine->stop();
  nativeStage->dispatchEvent(host::make<host::events::KeyboardEvent>(
      std::string(host::events::KeyboardEvent::KEY_DOWN), true, true, 66, 66));
  EXPECT_EQ(keys, Log{"65"});
}

TEST_F(EngineTest, StaticSettingsAreFixedOnceAnInstanceExists) {
  create();
  for (auto& [set, text] : std::vector<std::pair<std::function<void()>, std::string>>{
           {[] { Engine::setMultitouchEnabled(true); },
            "'multitouchEnabled' must be set before Engine instance is created"},
           {[] { Engine::setHandleLostContext(false); },
            "'handleLostContext' must be set before Engine instance is created"}}) {
    try {
      set();
      // Unlike FAIL(), this does not leave the test, so the second setting is still tried.
      ADD_FAILURE() << "no error for " << text;
    } catch (const host::errors::IllegalOperationError& e) {
      EXPECT_EQ(e.message(), text);
    }
  }
  // A refused call must change nothing, neither the engine's settings nor the host's input mode.
  EXPECT_FALSE(Engine::multitouchEnabled());
  EXPECT_EQ(host::ui::Multitouch::inputMode(), "none");
  EXPECT_TRUE(Engine::handleLostContext());
}

TEST_F(EngineTest, ProgramsAreKeptByNameAndReplacedOnesDisposed) {
  create();
  using namespace gasmbytes;
  // One instruction each is enough: the test looks at registration and disposal and draws nothing.
  auto vertex = Program(false).op(0x00, VO, 0, 0x0F, {VA, 0}).bytes;
  auto fragment = Program(true).op(0x00, FO, 0, 0x0F, {FC, 0}).bytes;
  EXPECT_THROW(engine->registerProgram("p", vertex, fragment), host::TypeError);  // no context
  waitForContext();
  Ref<host::gpu::GpuProgram> first = engine->registerProgram("p", vertex, fragment);
  // Read just before the replacement, so a rise of exactly one means that only the replaced
  // program was disposed.
  int disposedBefore = recorder->count("disposeResource");
  Ref<host::gpu::GpuProgram> second = engine->registerProgram("p", vertex, fragment);
  // Even identical bytecode under the same name makes a new program, so a pointer kept from the
  // first call is out of date.
  EXPECT_NE(first, second);
  EXPECT_EQ(recorder->count("disposeResource"), disposedBefore + 1);
  EXPECT_EQ(engine->getProgram("p"), second);
  EXPECT_TRUE(engine->hasProgram("p"));
  engine->deleteProgram("p");
  EXPECT_FALSE(engine->hasProgram("p"));
  // An unknown name gives null, not an error.
  EXPECT_EQ(engine->getProgram("p"), nullptr);

  // A new context starts with an empty registry.
  engine->registerProgram("q", vertex, fragment);
  recorder->simulateLoss();
  clock.step(2);
  // Programs belong to the context they were made in, so they must be registered again after a
  // loss.
  EXPECT_FALSE(engine->hasProgram("q"));
}

TEST_F(EngineTest, StatisticsRequestsWaitForTheRoot) {
  create();
  // No root exists yet, so the request is only remembered, and the next one replaces it.
  engine->showStatsAt("right", "bottom", 2);
  engine->setShowStats(true);  // the defaults, requested last
  // Reports whether the display is there, not whether it was asked for.
  EXPECT_FALSE(engine->showStats());
  waitForContext();
  engine->start();
  clock.step();
  ASSERT_TRUE(engine->showStats());
  ASSERT_EQ(engine->stage()->numChildren(), 2);  // the root and the display on top
  host::Ref<engine::display::DisplayObject> stats = engine->stage()->getChildAt(1);
  // The top left corner and not the bottom right one shows that the last request won.
  EXPECT_EQ(stats->x(), 0);
  EXPECT_EQ(stats->y(), 0);
  // With the display in place the call works at once, and moves the existing object instead of
  // adding another.
  engine->showStatsAt("right", "bottom", 2);
  EXPECT_EQ(stats->scaleX(), 2);
  // The 100 and 50 are the display's size at scale 2, so it ends flush with the stage's right and
  // bottom edges.
  EXPECT_EQ(stats->x(), engine->stage()->stageWidth() - 100);
  EXPECT_EQ(stats->y(), engine->stage()->stageHeight() - 50);
}

TEST_F(EngineTest, WithMultitouchTheMouseStandsInForThePrimaryFinger) {
  // Must come before the engine is created, when the setting can still be changed.
  Engine::setMultitouchEnabled(true);
  createAndStart();
  // Only the kind, id, primary flag and x vary; y is 100, the contact 2 × 3 and the pressure 0.5.
  auto touch = [&](std::string_view type, int id, bool primary, double x) {
    nativeStage->dispatchEvent(host::make<host::events::TouchEvent>(
        std::string(type), true, false, id, primary, x, 100, 2, 3, 0.5));
  };
  // The primary finger is skipped in favour of the mouse press, so id 7 never shows up and the
  // finger is touch 0.
  touch(host::events::TouchEvent::TOUCH_BEGIN, 7, true, 50);  // comes as the mouse as well
  mouse(host::events::MouseEvent::MOUSE_DOWN, 50, 100);
  touch(host::events::TouchEvent::TOUCH_BEGIN, 8, false, 150);
  clock.step();
  EXPECT_EQ(log, (Log{"touch 0 began", "touch 8 began", "enterFrame"}));
  // lastTouch is finger 8 here, whose pressure and size come from the native event.
  EXPECT_EQ(lastTouch->pressure(), 0.5);
  EXPECT_EQ(lastTouch->width(), 2);
  EXPECT_EQ(lastTouch->height(), 3);
}

TEST_F(EngineTest, CtrlWithTheMouseSimulatesASecondFingerMirroredAboutTheCentre) {
  createAndStart();
  engine->setSimulateMultitouch(true);
  ASSERT_TRUE(engine->touchProcessor()->simulateMultitouch());
  // Sends only a key code and no character; 17 is the Ctrl key.
  auto key = [&](std::string_view type, uint32_t code) {
    nativeStage->dispatchEvent(
        host::make<host::events::KeyboardEvent>(std::string(type), true, true, 0, code));
  };
  mouse(host::events::MouseEvent::MOUSE_DOWN, 100, 100);
  clock.step();
  // Drops the entries of the press, so the log shows only what Ctrl adds.
  log.clear();
  key(host::events::KeyboardEvent::KEY_DOWN, 17);
  clock.step();
  // The mouse has not moved, so touch 0 is reported as stationary beside the new second finger.
  EXPECT_EQ(log, (Log{"touch 0 stationary", "touch 1 began", "enterFrame"}));
  EXPECT_EQ(lastTouch->globalX(), 540);  // 2 × 320 − 100
  EXPECT_EQ(lastTouch->globalY(), 380);  // 2 × 240 − 100

  log.clear();
  // Moving right by 10 takes the mirrored finger left by 10: 2 × 320 - 110 = 530.
  mouse(host::events::MouseEvent::MOUSE_MOVE, 110, 100);
  clock.step();
  EXPECT_EQ(log, (Log{"touch 0 moved", "touch 1 moved", "enterFrame"}));
  EXPECT_EQ(lastTouch->globalX(), 530);

  log.clear();
  key(host::events::KeyboardEvent::KEY_UP, 17);
  clock.step();
  // Letting go of Ctrl ends only the simulated finger; the mouse button is still down.
  EXPECT_EQ(log, (Log{"touch 0 stationary", "touch 1 ended", "enterFrame"}));

  // Switching the simulation off takes the marker away; on twice makes one marker.
  int children = engine->stage()->numChildren();
  // The marker is a child of the engine's stage, so the number of children tells whether it is
  // there.
  engine->setSimulateMultitouch(false);
  EXPECT_EQ(engine->stage()->numChildren(), children - 1);
  engine->setSimulateMultitouch(true);
  engine->setSimulateMultitouch(true);
  EXPECT_EQ(engine->stage()->numChildren(), children);
}

TEST_F(EngineTest, DisposalLetsGoOfTheNativeStageAndTheContext) {
  createAndStart();
  // Fetched before the disposal so that the context itself can be asked afterwards.
  host::gpu::GpuContext* context = engine->context();
  // The native stage started empty, so this one child was added by the engine and must go with it.
  EXPECT_EQ(nativeStage->numChildren(), 1);
  EXPECT_EQ(Engine::all(), std::vector<Engine*>{engine.get()});
  engine->dispose();
  EXPECT_EQ(nativeStage->numChildren(), 0);
  EXPECT_EQ(context->driverInfo(), "Disposed");
  EXPECT_EQ(Engine::current(), nullptr);
  // The engine must leave the list as well as stop being the current one.
  EXPECT_EQ(Engine::all(), std::vector<Engine*>{});
  // Native events reach nothing any more.
  mouse(host::events::MouseEvent::MOUSE_DOWN, 10, 10);
  // Nothing is compared after these events; they only have to pass without reaching the disposed
  // engine.
  nativeStage->setSize(100, 100);
  clock.step(2);
  // Releases the last reference within the test, while the native stage and the surface still
  // exist.
  engine = nullptr;
}

}  // namespace
}  // namespace engine::core
