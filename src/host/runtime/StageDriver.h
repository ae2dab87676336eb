// Runs the native stage frame by frame: the window (Window) or the off-screen
// run (Headless). The driver owns the stage of the run and its input; it sets
// the run loop's step 1 to deliver the input queued since the last frame (the
// window's events, then the input script's events of the frame) and shows the
// picture after each frame.
//
//   Headless driver;                       // 640 x 1136, virtual clock
//   driver.setScript(InputScript::load(path));
//   driver.runFrames(30);
//   driver.screenshot()->savePng("shot.png");
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/display/BitmapData.h"
#include "host/display/Stage.h"
#include "host/runtime/InputScript.h"
#include "host/runtime/NativeInput.h"
#include "host/runtime/ScriptPlayer.h"

namespace host::runtime {

class StageDriver {
 public:
  virtual ~StageDriver();
  StageDriver(const StageDriver&) = delete;
  StageDriver& operator=(const StageDriver&) = delete;

  const Ref<display::Stage>& stage() const { return mStage; }
  NativeInput& input() { return mInput; }

  // Plays the script. Its frame 0 is this driver's first frame; with `afterFirstPicture`,
  // the first frame that begins after the content set the stage's script view (it has drawn
  // its first picture), so that no event is lost to a screen not yet there.
  void setScript(InputScript script, bool afterFirstPicture = false);
  // The frame of the script's last event, counted as the script counts; none without a
  // script or events.
  std::optional<uint64_t> scriptEnd() const;
  // The driver frame that is the script's frame 0; none before it is known.
  std::optional<uint64_t> scriptStart() const { return mScriptStart; }
  // Whether the script's last frame has run (true without a script).
  bool scriptFinished() const;
  // Names the scene the content shows, for the script's checkpoints ("expect scene").
  void setSceneReader(std::function<std::string()> reader) { mSceneReader = std::move(reader); }
  // Why the script failed: its first checkpoint missed or a screenshot it asked for that could
  // not be saved, naming the script's frame and line; empty while it has not.
  const std::string& scriptFailure() const { return mScriptFailure; }

  // Runs one frame of the run loop, then shows the picture.
  void runFrame();
  void runFrames(uint64_t count);
  // Runs frames until `keepRunning` (asked after each frame) says no or the window closes;
  // paced at the stage's frame rate with the real clock, back to back with the virtual one.
  void run(const std::function<bool()>& keepRunning);
  // The frame under way (or the last one run), counted from the first frame that began after
  // the content set the stage's script view, as a script played after the first picture
  // counts; none before that frame.
  std::optional<uint64_t> pictureFrame() const;
  // Frames run so far by this driver.
  uint64_t frames() const { return mFrames; }
  // Whether the user closed the window (never for a headless run).
  virtual bool closed() const { return false; }

  // What the screen shows now: the stage colour, the GPU surface's last frame and the
  // native display list, as an opaque bitmap of the stage's size.
  Ref<display::BitmapData> screenshot() const;

 protected:
  explicit StageDriver(Ref<display::Stage> stage);
  // Step 1, before the script's events: take the device's input.
  virtual void pollInput() {}
  // After each frame.
  virtual void show() {}

 private:
  void afterFrame();
  // The script's screenshots and checkpoints of its frame `frame`, now drawn.
  void playActions(uint64_t frame);

  Ref<display::Stage> mStage;
  NativeInput mInput;
  std::unique_ptr<ScriptPlayer> mScript;
  bool mScriptWaitsForPicture = false;
  std::optional<uint64_t> mScriptStart;
  std::optional<uint64_t> mFirstPictureFrame;
  std::function<std::string()> mSceneReader;
  std::string mScriptFailure;
  uint64_t mFramesStarted = 0;
  uint64_t mFrames = 0;
};

// The off-screen run: a 640 x 1136 stage (the design size, scale 1), the off-screen GPU
// device and the virtual clock.
class Headless final : public StageDriver {
 public:
  static constexpr int32_t kStageWidth = 640;
  static constexpr int32_t kStageHeight = 1136;

  Headless();
};

}  // namespace host::runtime
