/*
 * Runs the runtime without a window, first through a Headless driver whose stage, script and
 * screenshot are examined directly, then through runApp, which takes arguments, a content callback
 * and two streams and is judged by exit status, messages, saved files and frame count. Both ways
 * go through the static RunLoop, whose counter can still be read after a run, so the fixture
 * resets it around a test and some tests reset it again between two runs. Scripts number frames
 * from 0, while RunLoop::frameCount() reads 1 during the first frame.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "host/desktop/NativeApplication.h"
#include "host/display/LoaderDecoding.h"
#include "host/display/Shape.h"
#include "host/events/KeyboardEvent.h"
#include "host/events/MouseEvent.h"
#include "host/events/TouchEvent.h"
#include "host/gpu/GpuDriver.h"
#include "host/runtime/AppRunner.h"
#include "host/runtime/RunLoop.h"
#include "host/runtime/StageDriver.h"
#include "host/runtime/Window.h"
#include "host/text/TextField.h"
#include "host/ui/Multitouch.h"

namespace host::runtime {
namespace {

using Log = std::vector<std::string>;

display::DecodedImage readPng(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. A file that
  // cannot be opened gives an empty vector, so callers check ok() before they use the pixels.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  return display::decodePng(bytes);
}

std::string tempPath(const std::string& name) { return ::testing::TempDir() + name; }

// The loop and the touch mode are static. Resetting the loop on both sides starts a test at frame
// 0 whatever ran before it, and leaves nothing for the next.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::resetForTests(); }
  void TearDown() override {
    RunLoop::resetForTests();
    ui::Multitouch::resetForTests();
  }
};

// Records "<frame> <event>" for the native input events the stage receives.
void record(display::Stage& stage, Log& log) {
  // The counter already includes the frame being run, so one is taken off to match the script's
  // numbering: during the first frame it is 1 and the log says 0.
  auto at = [] { return std::to_string(RunLoop::frameCount() - 1) + " "; };
  for (auto type : {"mouseDown", "mouseMove", "mouseUp"}) {
    stage.addEventListener(type, Function([&log, at](events::MouseEvent* e) {
                             log.push_back(at() + e->type() + " " +
                                           std::to_string(int(e->stageX())) + "," +
                                           std::to_string(int(e->stageY())));
                           }));
  }
  for (auto type : {"touchBegin", "touchMove", "touchEnd"}) {
    stage.addEventListener(
        type, Function([&log, at](events::TouchEvent* e) {
          log.push_back(at() + e->type() + "#" + std::to_string(e->touchPointID()));
        }));
  }
  for (auto type : {"keyDown", "keyUp"}) {
    stage.addEventListener(type, Function([&log, at](events::KeyboardEvent* e) {
                             log.push_back(at() + e->type() + " " + std::to_string(e->keyCode()) +
                                           " " + std::to_string(e->charCode()));
                           }));
  }
  stage.addEventListener("enterFrame",
                         Function([&log, at] { log.push_back(at() + "enterFrame"); }));
}

TEST_F(HeadlessTest, RunsFramesOnTheVirtualClockWithTheDesignSizedStage) {
  Headless driver;
  EXPECT_EQ(driver.stage()->stageWidth(), 640);
  EXPECT_EQ(driver.stage()->stageHeight(), 1136);
  EXPECT_TRUE(RunLoop::isVirtualClock());
  int frames = 0;
  driver.stage()->addEventListener("enterFrame", Function([&] { ++frames; }));
  driver.runFrames(3);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(driver.frames(), 3u);
  EXPECT_EQ(RunLoop::getTimer(), 100);
  // The condition counts the three frames already run, so 27 more follow. At 30 frames a second
  // three frames are 100 ms and thirty are exactly 1000 ms; a clock adding 33 whole milliseconds a
  // frame would end at 990.
  driver.run([&] { return driver.frames() < 30; });
  EXPECT_EQ(driver.frames(), 30u);
  EXPECT_DOUBLE_EQ(RunLoop::now(), 1000.0);
}

TEST_F(HeadlessTest, ScriptedInputArrivesInStepOneOfItsFrame) {
  Headless driver;
  Log log;
  record(*driver.stage(), log);
  driver.setScript(
      InputScript::parse("1 down 10 20\n"
                         "1 move 11 21\n"
                         "3 up 12 22\n"
                         "3 key 65\n"));
  EXPECT_EQ(driver.scriptEnd(), 3u);
  // Four frames are numbers 0 to 3, just enough to reach the last script line. A key line without
  // down or up is a full press, so it logs two events, and key 65 without shift carries character
  // 97, a lower-case a.
  driver.runFrames(4);
  EXPECT_EQ(log, (Log{"0 enterFrame", "1 mouseDown 10,20", "1 mouseMove 11,21", "1 enterFrame",
                      "2 enterFrame", "3 mouseUp 12,22", "3 keyDown 65 97", "3 keyUp 65 97",
                      "3 enterFrame"}));
}

TEST_F(HeadlessTest, ScriptedTextIsTypedIntoTheFocusedField) {
  Headless driver;
  auto field = make<text::TextField>();
  field->setType(text::TextFieldType::INPUT);
  driver.stage()->addChild(field);
  driver.stage()->setFocus(field.get());
  // The # is inside the quotes, so it starts no comment. The last character takes three bytes in
  // UTF-8, and one backspace (key 8) a frame later must remove it whole.
  driver.setScript(InputScript::parse("1 text \"a \\\"b\\\" #c 中\"\n2 key 8\n"));
  driver.runFrames(1);
  EXPECT_EQ(field->text(), "");
  driver.runFrames(2);
  EXPECT_EQ(field->text(), "a \"b\" #c ");  // Backspace took the last character
}

TEST_F(HeadlessTest, ScriptedTouchesAreTouchEventsInTouchPointMode) {
  ui::Multitouch::setInputMode("touchPoint");
  Headless driver;
  Log log;
  record(*driver.stage(), log);
  // A line without a touch id means touch 0. It goes down first and is therefore primary, so it
  // also acts as the mouse, while touch 1 gives touch events alone.
  driver.setScript(
      InputScript::parse("0 down 5 5\n"
                         "0 down 50 50 1\n"
                         "1 move 60 60 1\n"
                         "2 up 60 60 1\n"
                         "2 up 5 5\n"));
  driver.runFrames(3);
  EXPECT_EQ(log, (Log{"0 touchBegin#0", "0 mouseDown 5,5", "0 touchBegin#1", "0 enterFrame",
                      "1 touchMove#1", "1 enterFrame", "2 touchEnd#1", "2 touchEnd#0",
                      "2 mouseUp 5,5", "2 enterFrame"}));
}

TEST_F(HeadlessTest, ScreenshotShowsTheGpuFrameUnderTheNativeList) {
  Headless driver;
  display::Stage& stage = *driver.stage();
  stage.setColor(0x0000FF);
  const Ref<display::GpuSurface>& surface = stage.gpuSurfaces().front();
  surface->setX(100);
  surface->requestGpuContext("auto", "baseline");
  driver.runFrame();  // the context is made in the run loop
  const Ref<gpu::GpuContext>& context = surface->gpuContext();
  ASSERT_TRUE(context);
  // With the surface at x 100, this back buffer covers x 100 to 299 and y 0 to 299 of the stage.
  // So (120, 50) samples the GPU frame, (50, 50) lies left of it and (120, 350) below it.
  context->configureBackBuffer(200, 300, 0, false);
  context->clear(1, 0, 0, 1);
  context->present();
  Ref<display::Shape> shape = make<display::Shape>();
  shape->graphics().beginFill(0x00FF00);
  shape->graphics().drawRect(150, 0, 10, 10);
  stage.addChild(shape);

  Ref<display::BitmapData> shot = driver.screenshot();
  EXPECT_EQ(shot->width(), 640);
  EXPECT_EQ(shot->height(), 1136);
  EXPECT_EQ(shot->getPixel32(50, 50), 0xFF0000FFu);    // stage colour
  EXPECT_EQ(shot->getPixel32(120, 50), 0xFFFF0000u);   // GPU frame, at the surface's x
  EXPECT_EQ(shot->getPixel32(155, 5), 0xFF00FF00u);    // native list on top
  EXPECT_EQ(shot->getPixel32(120, 350), 0xFF0000FFu);  // below the back buffer

  const std::string path = tempPath("headless_shot.png");
  shot->savePng(path);
  const display::DecodedImage png = readPng(path);
  ASSERT_TRUE(png.ok()) << png.error;
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 1136);
  EXPECT_EQ(png.argb[50 * 640 + 120], 0xFFFF0000u);
  std::remove(path.c_str());
}

// The app's whole run, headless.
// The frame (counted from 1) in which the content of app() shows its first picture.
constexpr uint64_t kFirstPictureFrame = 3;

// Runs the app and returns its exit status. The vector is a copy, so the program name can go in
// front as argv[0]; its pointers must stay valid during the call. Strings passed as out and err
// are overwritten, not appended to.
int app(std::vector<const char*> args, std::string* out = nullptr, std::string* err = nullptr) {
  args.insert(args.begin(), "app");
  std::ostringstream o, e;
  const int status = runApp(
      static_cast<int>(args.size()), args.data(),
      [](display::Stage& stage, const AppOptions&) {
        stage.setColor(0x336699);
        // Like the game, the content shows its first picture after a few frames.
        stage.addEventListener("enterFrame", Function([&stage] {
                                 // Setting the script view is what counts as the first picture. It
                                 // happens in run frame 3, so the input script's frame 0 is run
                                 // frame 4.
                                 if (RunLoop::frameCount() == kFirstPictureFrame)
                                   stage.setScriptView(geom::Rectangle(0, 0, 640, 1136), 640, 1136);
                               }));
      },
      o, e);
  if (out) *out = o.str();
  if (err) *err = e.str();
  return status;
}

TEST_F(HeadlessTest, AppRunsFramesAndSavesItsScreenshot) {
  const std::string path = tempPath("app_shot.png");
  std::remove(path.c_str());
  std::string err;
  EXPECT_EQ(app({"--headless", "--frames", "3", "--screenshot", path.c_str()}, nullptr, &err), 0)
      << err;
  EXPECT_EQ(RunLoop::frameCount(), 3u);
  const display::DecodedImage png = readPng(path);
  ASSERT_TRUE(png.ok()) << png.error;
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 1136);
  EXPECT_EQ(png.argb[0], 0xFF336699u);
  std::remove(path.c_str());
}

TEST_F(HeadlessTest, AppStopsAtTheScriptsLastFrame) {
  const std::string script = tempPath("app_script.txt");
  {
    // The inner block closes the stream, so the script is written out before the app reads it.
    std::ofstream file(script);
    file << "# tap\n2 down 1 1\n6 up 1 1\n";
  }
  // The script's frame 0 is the first frame after the first picture.
  EXPECT_EQ(app({"--headless", "--input", script.c_str()}), 0);
  // The last event is in script frame 6, so the script takes seven frames, 0 to 6, after the three
  // up to the picture: 3 + 7 = 10.
  EXPECT_EQ(RunLoop::frameCount(), kFirstPictureFrame + 7u);

  // --frames wins over the script's end.
  RunLoop::resetForTests();
  // The run ends before the picture of frame 3, so the script does not start, and the status is
  // still 0.
  EXPECT_EQ(app({"--headless", "--input", script.c_str(), "--frames", "2"}), 0);
  EXPECT_EQ(RunLoop::frameCount(), 2u);
  std::remove(script.c_str());
}

TEST_F(HeadlessTest, AppScriptSavesScreenshotsAndStopsAtAMissedCheckpoint) {
  const std::string script = tempPath("app_checkpoints.txt");
  const std::string shot = tempPath("app_checkpoint_shot.png");
  std::remove(shot.c_str());
  {
    std::ofstream file(script);
    file << "1 screenshot " << shot << "\n"
         << "2 expect scene splash\n"
         << "4 expect scene map   # the content is still on its splash\n"
         << "9 down 1 1\n";
  }
  // This reader supplies the name that expect scene compares. It is set outside the run, so it is
  // taken away again right after it.
  setSceneReader([] { return std::string("splash"); });
  std::string err;
  // The check in script frame 2 passes and the one in frame 4 ends the run with status 1, so the
  // line for frame 9 is not reached.
  EXPECT_EQ(app({"--headless", "--input", script.c_str()}, nullptr, &err), 1);
  setSceneReader(nullptr);
  EXPECT_EQ(err,
            "app: checkpoint missed at frame 4 (line 3 of the input script): the scene is "
            "'splash', not 'map'\n");
  EXPECT_EQ(RunLoop::frameCount(), kFirstPictureFrame + 5u);  // no frame after the miss
  const display::DecodedImage png = readPng(shot);
  ASSERT_TRUE(png.ok()) << png.error;
  EXPECT_EQ(png.argb[0], 0xFF336699u);

  // A screenshot the script cannot save is refused before the first frame, with its line.
  RunLoop::resetForTests();
  {
    std::ofstream file(script);
    file << "\n1 screenshot " << tempPath("no/such/folder/a.png") << "\n";
  }
  // Status 2 marks a run refused before it began, status 1 one that failed on the way.
  EXPECT_EQ(app({"--headless", "--input", script.c_str()}, nullptr, &err), 2);
  EXPECT_EQ(err, "app: " + script + ":2: cannot write the screenshot '" +
                     tempPath("no/such/folder/a.png") + "': there is no folder '" +
                     tempPath("no/such/folder") + "'\n");
  EXPECT_EQ(RunLoop::frameCount(), 0u);
  std::remove(script.c_str());
  std::remove(shot.c_str());
}

TEST_F(HeadlessTest, AppScriptThatNeverStartsEndsTheRun) {
  const std::string script = tempPath("app_script_no_picture.txt");
  {
    std::ofstream file(script);
    file << "0 down 1 1\n";
  }
  const char* argv[] = {"app", "--headless", "--input", script.c_str()};
  std::ostringstream out, err;
  // Without a content callback nothing sets a script view, so the wait for the first picture
  // reaches its limit of 300 frames and fails instead of going on forever.
  EXPECT_EQ(runApp(4, argv, nullptr, out, err), 1);
  EXPECT_EQ(err.str(),
            "app: the game showed no picture in 300 frames, so the input script never started\n");
  std::remove(script.c_str());
}

TEST_F(HeadlessTest, AppOutOfMemorySaysWhatWasUnderWay) {
  struct Case {
    int64_t failingFrame;  // 0: while the content is put on the stage
    const char* message;
  };
  // The start-up case comes first and throws before a frame has run, so the second case still
  // counts from frame 1 without a reset.
  for (const Case c : {Case{0, "app: out of memory while starting the game\n"},
                       Case{4, "app: out of memory while playing frame 4\n"}}) {
    const char* argv[] = {"app", "--headless", "--frames", "10"};
    std::ostringstream out, err;
    const int status = runApp(
        4, argv,
        [&c](display::Stage& stage, const AppOptions&) {
          if (c.failingFrame == 0) throw std::bad_alloc();
          stage.addEventListener(
              "enterFrame", Function([&c] {
                if (static_cast<int64_t>(RunLoop::frameCount()) == c.failingFrame)
                  throw std::bad_alloc();
              }));
        },
        out, err);
    EXPECT_EQ(status, 1) << c.message;
    EXPECT_EQ(err.str(), c.message);
  }
}

TEST_F(HeadlessTest, AppExitStatusesAndMessages) {
  std::string out, err;
  EXPECT_EQ(app({"--help"}, &out, &err), 0);
  EXPECT_NE(out.find("Usage: app"), std::string::npos);
  EXPECT_TRUE(err.empty());

  // Without a frame count or a script nothing would tell a headless run when to stop, so the
  // options are refused.
  EXPECT_EQ(app({"--headless"}, &out, &err), 2);
  EXPECT_EQ(err, "app: --headless needs --frames or --input\nTry 'app --help' for the options.\n");

  const std::string script = tempPath("bad_script.txt");
  {
    std::ofstream file(script);
    file << "0 down 1 1\n1 tap 1 1\n";
  }
  EXPECT_EQ(app({"--headless", "--input", script.c_str()}, &out, &err), 2);
  EXPECT_EQ(
      err,
      "app: " + script +
          ":2: unknown event 'tap' (expected down, move, up, key, text, screenshot or expect)\n");
  std::remove(script.c_str());

  const std::string unwritable = tempPath("no/such/folder/shot.png");
  // Checked before the first frame, with the reason.
  EXPECT_EQ(app({"--headless", "--frames", "1", "--screenshot", unwritable.c_str()}, &out, &err),
            2);
  EXPECT_EQ(err, "app: cannot write the screenshot '" + unwritable + "': there is no folder '" +
                     tempPath("no/such/folder") + "'\n");
  // The count covers the whole test: neither the help nor the refused runs played a frame.
  EXPECT_EQ(RunLoop::frameCount(), 0u);
}

TEST_F(HeadlessTest, AppReportsAFatalErrorFromTheContent) {
  const char* argv[] = {"app", "--headless", "--frames", "5"};
  std::ostringstream out, err;
  const int status = runApp(
      4, argv,
      [](display::Stage& stage, const AppOptions&) {
        // An Error thrown in a listener passes through the event dispatch and the run loop to
        // runApp, which reports it with its type name in front and returns 1.
        stage.addEventListener("enterFrame", Function([] {
                                 if (RunLoop::frameCount() == 2) throw Error("the GPU went away");
                               }));
      },
      out, err);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err.str(), "app: Error: the GPU went away\n");
}

}  // namespace
}  // namespace host::runtime
