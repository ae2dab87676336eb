/*
 * Drives a window through SDL's event queue and checks what comes out the other end: listener
 * calls, a text field's content, the run's end and the pixels in the drawable. Fixture tests push
 * events first and then run a frame, because pushing alone reaches no listener. The run loop,
 * native application and multitouch settings are shared by the whole process, so the fixture
 * resets them around each test. The window size calculation is checked apart from this, with no
 * window open.
 */
#include "host/runtime/Window.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/desktop/NativeApplication.h"
#include "host/display/Shape.h"
#include "host/events/KeyboardEvent.h"
#include "host/events/MouseEvent.h"
#include "host/events/TouchEvent.h"
#include "host/gpu/EglHeadless.h"
#include "host/gpu/GpuDriver.h"
#include "host/runtime/RunLoop.h"
#include "host/text/TextField.h"
#include "host/ui/Multitouch.h"

namespace host::runtime {
namespace {

using Log = std::vector<std::string>;

// The window on SDL's off-screen video driver (the tests' SDL_VIDEODRIVER), with events
// pushed into SDL's queue as a desktop would send them.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps Mesa's driver loaded after SDL ends the window's EGL display, so the leak
    // checker still knows the driver's allocations by their module.
    gpu::EglHeadless::shared();
    // The loop is reset before the virtual clock is switched on, and both come before the window
    // opens.
    RunLoop::resetForTests();
    RunLoop::setVirtualClock(true);
    window = Window::open("test", true);
    stage = window->stage();
  }
  void TearDown() override {
    // The fixture lets go of the stage before the window, and resets the process-wide state only
    // once the window is gone.
    stage = nullptr;
    window.reset();
    desktop::NativeApplication::resetForTests();
    ui::Multitouch::resetForTests();
    RunLoop::resetForTests();
  }

  // SDL copies the event into its queue, so callers may change and push the same struct again.
  // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
  // number on failure. The ASSERT leaves only this helper, so the calling test goes on after a
  // failure.
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void mouseButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  void windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    push(e);
  }

  std::unique_ptr<Window> window;
  Ref<display::Stage> stage;
};

TEST_F(WindowTest, TheStageHasTheWindowsPortraitSize) {
  EXPECT_GT(stage->stageHeight(), stage->stageWidth());
  // 640 / 1136 is about 0.563; the tolerance leaves room for sides cut to whole pixels.
  EXPECT_NEAR(stage->stageWidth() / double(stage->stageHeight()), 640.0 / 1136, 0.01);
}

TEST_F(WindowTest, DeliversDeviceEventsInStepOne) {
  Log log;
  for (auto type : {"mouseDown", "mouseUp"}) {
    stage->addEventListener(type, Function([&log](events::MouseEvent* e) {
                              log.push_back(e->type() + " " + std::to_string(int(e->stageX())) +
                                            "," + std::to_string(int(e->stageY())));
                            }));
  }
  stage->addEventListener("touchBegin", Function([&log](events::TouchEvent* e) {
                            log.push_back("touchBegin#" + std::to_string(e->touchPointID()));
                          }));
  for (auto type : {"keyDown", "keyUp"}) {
    stage->addEventListener(type, Function([&log](events::KeyboardEvent* e) {
                              log.push_back(e->type() + " " + std::to_string(e->keyCode()) + " " +
                                            std::to_string(e->charCode()) +
                                            (e->shiftKey() ? " shift" : ""));
                            }));
  }
  auto app = desktop::NativeApplication::nativeApplication();
  app->addEventListener("activate", Function([&log] { log.push_back("activate"); }));
  app->addEventListener("deactivate", Function([&log] { log.push_back("deactivate"); }));
  stage->addEventListener("mouseLeave", Function([&log] { log.push_back("mouseLeave"); }));

  mouseButton(true, 10, 20);
  mouseButton(false, 11, 21);
  // The modifier field stays zero and Shift is never released, so the "shift" on the later b
  // events must come from the earlier Shift press. It also makes the character code 66, a capital
  // B, where a small b would be 98.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_LSHIFT;
  push(key);
  key.key.keysym.sym = SDLK_b;
  push(key);
  key.type = SDL_KEYUP;
  push(key);
  key.key.keysym.sym = SDLK_MENU;  // no key code: nothing sent
  push(key);
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // active already: nothing
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  windowEvent(SDL_WINDOWEVENT_LEAVE);
  EXPECT_TRUE(log.empty());  // nothing before the frame
  window->runFrame();
  // Eleven events give eight entries, in queue order: the menu key, the first focus gain and the
  // repeated focus loss add none.
  EXPECT_EQ(log,
            (Log{"mouseDown 10,20", "mouseUp 11,21", "keyDown 16 0 shift", "keyDown 66 66 shift",
                 "keyUp 66 66 shift", "deactivate", "activate", "mouseLeave"}));

  log.clear();
  ui::Multitouch::setInputMode("touchPoint");
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 777;
  // SDL gives finger positions as fractions of the window, so 0.5 is the middle. The finger id 777
  // arrives as touch point 1, and the same touch also sends a mouseDown after touchBegin.
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.5f;
  push(finger);
  window->runFrame();
  EXPECT_EQ(log, (Log{"touchBegin#1", "mouseDown " + std::to_string(stage->stageWidth() / 2) + "," +
                                          std::to_string(stage->stageHeight() / 2)}));
}

TEST_F(WindowTest, TypedTextReachesTheFocusedTextField) {
  auto field = make<text::TextField>();
  field->setType(text::TextFieldType::INPUT);
  stage->addChild(field);
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  // The size limit keeps the UTF-8 bytes and their terminator inside the event's fixed array.
  std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "\xE4\xBD\xA0\xE5\xA5\xBD");
  push(typed);
  window->runFrame();
  EXPECT_EQ(field->text(), "");  // nothing has the focus
  EXPECT_FALSE(SDL_IsTextInputActive());
  stage->setFocus(field.get());
  // The same text is sent again, and the field must then hold it once: the text typed without a
  // focus was dropped, not kept for later.
  push(typed);
  window->runFrame();
  EXPECT_EQ(field->text(), "\xE4\xBD\xA0\xE5\xA5\xBD");
  EXPECT_TRUE(SDL_IsTextInputActive());
  stage->setFocus(nullptr);
  window->runFrame();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowTest, ClosingTheWindowEndsTheRun) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Queued before the loop starts, so the first frame already meets it and the frame count stays
  // at 1.
  push(quit);
  window->run([] { return true; });
  EXPECT_TRUE(window->closed());
  EXPECT_EQ(window->frames(), 1u);
}

// The window's pixel at the stage position, read back from its drawable.
uint32_t windowPixel(int x, int y, int height) {
  // OpenGL counts rows from the bottom and the stage from the top, hence the flip: in a window 960
  // high, stage row 5 is row 954.
  uint8_t rgba[4] = {0, 0, 0, 0};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Packs the bytes as 0xAARRGGBB, so opaque green reads 0xFF00FF00. The casts come before the
  // shifts, as a byte would otherwise shift as a signed int.
  return uint32_t(rgba[3]) << 24 | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
}

TEST_F(WindowTest, ShowsTheNativeListOverPresentedFramesAndWhenNothingPresents) {
  const int w = stage->stageWidth(), h = stage->stageHeight();
  stage->setColor(0x0000FF);
  Ref<display::Shape> shape = make<display::Shape>();
  shape->graphics().beginFill(0x00FF00);
  shape->graphics().drawRect(0, 0, 20, 20);
  stage->addChild(shape);

  // Nothing presents: the window shows the stage colour and the list.
  window->runFrame();
  SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), SDL_GL_GetCurrentContext());
  EXPECT_EQ(windowPixel(5, 5, h), 0xFF00FF00u);
  EXPECT_EQ(windowPixel(w / 2, h / 2, h), 0xFF0000FFu);

  // A context draws into the window; the list goes on top of its frame.
  const Ref<display::GpuSurface>& surface = stage->gpuSurfaces().front();
  surface->requestGpuContext("auto", "baseline");
  // The context is requested above but fetched only after another frame has run.
  window->runFrame();
  const Ref<gpu::GpuContext>& context = surface->gpuContext();
  ASSERT_TRUE(context);
  context->configureBackBuffer(w, h, 0, false);
  context->clear(1, 0, 0, 1);
  context->present();
  // No frame runs between present() and this read, so presenting must itself put the list over the
  // red frame.
  EXPECT_EQ(windowPixel(5, 5, h), 0xFF00FF00u);
  EXPECT_EQ(windowPixel(w / 2, h / 2, h), 0xFFFF0000u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  // The context keeps drawing after the list changed.
  shape->setX(40);
  context->clear(1, 0, 0, 1);
  context->present();
  // The square now covers columns 40 to 59, so its old place shows the context's red.
  EXPECT_EQ(windowPixel(5, 5, h), 0xFFFF0000u);
  EXPECT_EQ(windowPixel(45, 5, h), 0xFF00FF00u);
}

TEST(WindowSizeTest, FitsThePortraitScreenToTheDesktop) {
  struct Case {
    int desktopWidth, desktopHeight, width, height;
  };
  // In the first row 1080 * 8/9 gives 960, and 960 * 640 / 1136 = 540.8 is cut to 540. The narrow
  // desktop starts from its width: 400 * 8/9 is cut to 355, and 355 * 1136 / 640 = 630.1 to 630.
  // An empty desktop still gets a window 64 wide.
  const Case cases[] = {
      {1920, 1080, 540, 960},   {1280, 1024, 512, 910},
      {3840, 2160, 1081, 1920}, {400, 2000, 355, 630},  // a narrow desktop: fitted to its width
      {720, 1280, 640, 1136},  // both sides limit: the design size exactly, no extra row
      {0, 0, 64, 113},
  };
  for (const Case& c : cases) {
    const WindowSize s = fitWindow(c.desktopWidth, c.desktopHeight);
    EXPECT_EQ(s.width, c.width) << c.desktopWidth << "x" << c.desktopHeight;
    EXPECT_EQ(s.height, c.height) << c.desktopWidth << "x" << c.desktopHeight;
  }
}

}  // namespace
}  // namespace host::runtime
