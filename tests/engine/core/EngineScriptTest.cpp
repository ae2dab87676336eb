// The engine root on the headless native stage, driven by input scripts as the app is: native
// mouse and touch events become touch events on the engine's display tree.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/events/ResizeEvent.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/textures/Texture.h"
#include "host/desktop/NativeApplication.h"
#include "host/display/BitmapData.h"
#include "host/events/MouseEvent.h"
#include "host/gpu/GpuDriver.h"
#include "host/gpu/RecordingDevice.h"
#include "host/runtime/InputScript.h"
#include "host/runtime/RunLoop.h"
#include "host/runtime/StageDriver.h"
#include "host/ui/Multitouch.h"

namespace engine::core {
namespace {

using host::Ref;
using Log = std::vector<std::string>;

Log* sLog = nullptr;  // where the scene's objects write what they hear

// Writes "<name> <id>:<phase>[xN taps] ..." for the touches concerning the object, or
// "<name> -" when none does (the object was left), one entry per event.
void listen(display::DisplayObject& object) {
  object.addEventListener(events::TouchEvent::TOUCH,
                          host::Function([&object](events::TouchEvent* e) {
                            std::string entry = object.name();
                            std::vector<Ref<events::Touch>> touches = e->getTouches(&object);
                            if (touches.empty()) entry += " -";
                            for (const Ref<events::Touch>& t : touches) {
                              entry += " " + std::to_string(t->id()) + ":" + t->phase();
                              if (t->phase() == events::TouchPhase::BEGAN)
                                entry += "x" + std::to_string(t->tapCount());
                            }
                            if (sLog) sLog->push_back(entry);
                          }));
}

Ref<display::Quad> quad(display::DisplayObjectContainer& parent, const char* name, double x,
                        double y, uint32_t color) {
  auto q = host::make<display::Quad>(200, 200, color);
  q->setName(name);
  q->setX(x);
  q->setY(y);
  parent.addChild(q);
  listen(*q);
  return q;
}

// The root: `group` holds `a` (red) and `b` (green) side by side at the top, `remover` below
// `a`, which takes itself off the stage and disposes itself when a touch begins on it, and an
// untouchable `cover` over the right half of `a`.
class SceneRoot : public display::DisplayObjectContainer {
 public:
  SceneRoot() {
    setName("root");
    auto group = host::make<SceneRoot::Group>();
    group->setName("group");
    addChild(group);
    listen(*group);
    quad(*group, "a", 0, 0, 0xFF0000);
    quad(*group, "b", 300, 0, 0x00FF00);
    Ref<display::Quad> remover = quad(*group, "remover", 0, 400, 0x0000FF);
    display::Quad* self = remover.get();
    remover->addEventListener(events::TouchEvent::TOUCH,
                              host::Function([self](events::TouchEvent* e) {
                                if (e->getTouch(self, events::TouchPhase::BEGAN))
                                  self->removeFromParent(true);
                              }));
    Ref<display::Quad> cover = quad(*group, "cover", 100, 0, 0xFFFFFF);
    cover->setAlpha(0.5);
    cover->setTouchable(false);
  }

  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info(
        "enginetest::SceneRoot", &display::DisplayObjectContainer::staticClassInfo(),
        host::ClassKind::Sealed, nullptr, &host::makeInstance<SceneRoot>);
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }

 private:
  class Group : public display::DisplayObjectContainer {};
};

class EngineScriptTest : public testing::Test {
 protected:
  void SetUp() override { sLog = &log; }
  void TearDown() override {
    sLog = nullptr;
    if (engine) engine->dispose();
    engine = nullptr;
    driver.reset();
    Engine::resetForTests();
    events::Event::resetForTests();
    host::ui::Multitouch::resetForTests();
    host::desktop::NativeApplication::resetForTests();
    host::runtime::RunLoop::resetForTests();
    host::gpu::setGpuDriver(nullptr);
  }

  void start(bool multitouch = false) {
    host::runtime::RunLoop::resetForTests();
    driver = std::make_unique<host::runtime::Headless>();
    if (multitouch) Engine::setMultitouchEnabled(true);
    engine = host::make<Engine>(&SceneRoot::staticClassInfo(), driver->stage().get());
    for (int i = 0; i < 10 && !engine->root(); ++i) driver->runFrame();
    ASSERT_NE(engine->root(), nullptr);
    engine->start();
  }

  // Plays script lines whose frames count from the next frame, runs them and returns what the
  // scene heard.
  Log play(const std::string& lines) {
    const uint64_t base = driver->frames();
    std::istringstream in(lines);
    std::string text, line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      uint64_t frame = 0;
      std::string rest;
      words >> frame;
      std::getline(words, rest);
      text += std::to_string(base + frame) + rest + "\n";
    }
    host::runtime::InputScript script = host::runtime::InputScript::parse(text);
    const uint64_t end = script.lastFrame() + 1;
    driver->setScript(std::move(script));
    log.clear();
    driver->runFrames(end - base);
    return log;
  }

  std::unique_ptr<host::runtime::Headless> driver;
  Ref<Engine> engine;
  Log log;
};

TEST_F(EngineScriptTest, TapsCountWhenQuickAndClose) {
  start();
  EXPECT_EQ(play("0 down 50 50\n"
                 "1 up 50 50\n"
                 "4 down 60 55\n"
                 "5 up 60 55\n"
                 "20 down 60 55\n"
                 "21 up 60 55\n"),
            (Log{"a 0:beganx1", "group 0:beganx1", "a 0:ended", "group 0:ended", "a 0:hover",
                 "group 0:hover", "a 0:beganx2", "group 0:beganx2", "a 0:ended", "group 0:ended",
                 "a 0:hover", "group 0:hover", "a 0:beganx1", "group 0:beganx1", "a 0:ended",
                 "group 0:ended", "a 0:hover", "group 0:hover"}));
}

TEST_F(EngineScriptTest, ADragAcrossObjectsStaysWithTheObjectItBeganOn) {
  start();
  EXPECT_EQ(play("0 down 50 50\n"
                 "1 move 350 50\n"
                 "2 move 450 150\n"
                 "3 up 450 150\n"),
            (Log{"a 0:beganx1", "group 0:beganx1", "a 0:moved", "group 0:moved", "a 0:moved",
                 "group 0:moved", "a 0:ended", "group 0:ended", "b 0:hover", "group 0:hover"}));
}

TEST_F(EngineScriptTest, HoveringInAndOutTellsEachObject) {
  start();
  // Scripts move fingers only while they are down: the pointer is moved directly.
  auto hover = [&](double x, double y) {
    log.clear();
    driver->input().mouseMove(x, y);
    driver->runFrame();
    return log;
  };
  EXPECT_EQ(hover(50, 50), (Log{"a 0:hover", "group 0:hover"}));
  EXPECT_EQ(hover(350, 50), (Log{"a -", "group 0:hover", "b 0:hover"}));
  EXPECT_EQ(hover(360, 50), (Log{"b 0:hover", "group 0:hover"}));
  EXPECT_EQ(hover(600, 900), (Log{"b -", "group -"}));
  hover(450, 10);
  log.clear();
  driver->input().mouseLeave();  // nearest edge: the top
  driver->runFrame();
  EXPECT_EQ(log, (Log{"b -", "group -"}));
}

TEST_F(EngineScriptTest, TwoFingersAtOnceReachTheirObjectsInOneEvent) {
  start(/*multitouch=*/true);
  // The first finger stands in for the mouse (touch 0); the second keeps its own id.
  EXPECT_EQ(play("0 down 50 50 1\n"
                 "0 down 350 50 2\n"
                 "1 move 60 60 1\n"
                 "1 move 360 60 2\n"
                 "2 up 60 60 1\n"
                 "2 up 360 60 2\n"),
            (Log{"a 0:beganx1", "group 0:beganx1 2:beganx1", "b 2:beganx1", "a 0:moved",
                 "group 0:moved 2:moved", "b 2:moved",
                 // The mouse's release and its hover are two passes; finger 2 ends in the second.
                 "a 0:ended", "group 0:ended 2:stationary", "a 0:hover", "group 2:ended 0:hover",
                 "b 2:ended"}));
}

TEST_F(EngineScriptTest, UntouchableObjectsLetTouchesThrough) {
  start();
  // (150, 50) lies under the untouchable cover, over a.
  EXPECT_EQ(play("0 down 150 50\n1 up 150 50\n"),
            (Log{"a 0:beganx1", "group 0:beganx1", "a 0:ended", "group 0:ended", "a 0:hover",
                 "group 0:hover"}));
}

TEST_F(EngineScriptTest, AnObjectRemovedByItsOwnListenerDoesNotDisturbTheTouch) {
  start();
  EXPECT_EQ(play("0 down 50 450\n"
                 "1 move 60 460\n"
                 "2 up 60 460\n"),
            (Log{"remover 0:beganx1", "group 0:beganx1", "group 0:moved", "group 0:ended"}));
  // The hover after the release finds the stage only; a later tap works as before.
  EXPECT_EQ(play("0 down 50 50\n1 up 50 50\n"),
            (Log{"a 0:beganx1", "group 0:beganx1", "a 0:ended", "group 0:ended", "a 0:hover",
                 "group 0:hover"}));
}

TEST_F(EngineScriptTest, ANativeResizeReachesTheStage) {
  start();
  std::vector<std::pair<int, int>> sizes;
  engine->stage()->addEventListener(
      events::Event::RESIZE,
      host::Function([&](events::ResizeEvent* e) { sizes.emplace_back(e->width(), e->height()); }));
  driver->stage()->setSize(540, 960);
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{540, 960}}));
  // The game answers with a view port over the new size; the stage keeps its design size.
  engine->setViewPort(host::geom::Rectangle(0, 0, 540, 960));
  driver->runFrame();
  EXPECT_EQ(engine->backBufferWidth(), 540);
  EXPECT_EQ(engine->stage()->stageWidth(), 640);
  // Scripts give design points: (320, 568) goes to native (270, 480), the stage's centre.
  Ref<events::Touch> touch;
  engine->stage()->addEventListener(
      events::TouchEvent::TOUCH,
      host::Function([&](events::TouchEvent* e) { touch = e->getTouch(engine->stage()); }));
  double nativeX = 0, nativeY = 0;
  driver->stage()->addEventListener("mouseDown", host::Function([&](host::events::MouseEvent* e) {
                                      nativeX = e->stageX();
                                      nativeY = e->stageY();
                                    }));
  play("0 down 320 568\n");
  ASSERT_TRUE(touch);
  EXPECT_EQ(nativeX, 270);
  EXPECT_EQ(nativeY, 480);
  EXPECT_EQ(touch->globalX(), 320);
  EXPECT_EQ(touch->globalY(), 568);
}

TEST_F(EngineScriptTest, TheSceneIsDrawnOnTheScreen) {
  start();
  driver->stage()->setColor(0x202020);
  engine->stage()->setColor(0x101820);
  driver->runFrame();
  Ref<host::display::BitmapData> shot = driver->screenshot();
  EXPECT_EQ(shot->getPixel32(50, 50), 0xFFFF0000u);     // a
  EXPECT_EQ(shot->getPixel32(350, 50), 0xFF00FF00u);    // b
  EXPECT_EQ(shot->getPixel32(50, 450), 0xFF0000FFu);    // remover
  EXPECT_EQ(shot->getPixel32(600, 1000), 0xFF101820u);  // the engine stage's colour
}

}  // namespace
}  // namespace engine::core

namespace engine::core {
namespace {

TEST_F(EngineScriptTest, AfterALostContextTheSceneIsDrawnAgainWithItsTextures) {
  auto recorder = std::make_shared<host::gpu::GpuRecorder>();
  host::gpu::setGpuDriver(std::make_shared<host::gpu::RecordingDriver>(
      recorder, std::make_shared<host::gpu::GlDriver>()));
  start();
  auto bitmap = host::make<host::display::BitmapData>(2, 2, true, 0xFFFFFF00);
  auto image = host::make<display::Image>(textures::Texture::fromBitmapData(bitmap, false));
  image->setX(450);
  image->setY(400);
  image->setScaleX(50);
  image->setScaleY(50);
  static_cast<display::DisplayObjectContainer*>(engine->root())->addChild(image);
  driver->runFrame();
  ASSERT_EQ(driver->screenshot()->getPixel32(500, 450), 0xFFFFFF00u);

  ASSERT_TRUE(recorder->simulateLoss());
  EXPECT_FALSE(engine->contextValid());
  driver->runFrames(2);
  ASSERT_TRUE(engine->contextValid());
  EXPECT_EQ(recorder->devicesCreated(), 2);
  Ref<host::display::BitmapData> shot = driver->screenshot();
  EXPECT_EQ(shot->getPixel32(500, 450), 0xFFFFFF00u);  // the texture was uploaded again
  EXPECT_EQ(shot->getPixel32(50, 50), 0xFFFF0000u);
}

}  // namespace
}  // namespace engine::core
