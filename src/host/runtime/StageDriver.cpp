/*
 * Numbers the frames of the run and ties an input script to them. The handler given to RunLoop
 * opens each frame: it counts the frame as started, takes the device's input, then delivers the
 * script's events for it. Once the frame has run, afterFrame counts it as finished, lets the
 * subclass show it and plays the script's screenshots and checkpoints. Script frames are driver
 * frames less mScriptStart, so nothing of a script plays until that is known.
 */
#include "host/runtime/StageDriver.h"

#include <algorithm>

#include "host/core/Error.h"
#include "host/display/NativeCanvas.h"
#include "host/runtime/Quote.h"
#include "host/runtime/RunLoop.h"

namespace host::runtime {

StageDriver::StageDriver(Ref<display::Stage> stage) : mStage(stage), mInput(stage) {
  RunLoop::setInputHandler([this] {
    // The count rises before any input is delivered, so until the next frame begins this frame's
    // number is mFramesStarted - 1, which afterFrame and pictureFrame use.
    const uint64_t frame = mFramesStarted++;
    pollInput();
    if (!mFirstPictureFrame && mStage->scriptView()) mFirstPictureFrame = frame;
    if (!mScript) return;
    // If the script view is set while frame 4 runs, the handler first sees it at frame 5, which
    // becomes the script's frame 0.
    if (!mScriptStart && (!mScriptWaitsForPicture || mStage->scriptView())) mScriptStart = frame;
    if (mScriptStart) mScript->deliver(frame - *mScriptStart);
  });
}

// The handler captures this driver, so it must not outlive it.
StageDriver::~StageDriver() { RunLoop::setInputHandler(nullptr); }

void StageDriver::setScript(InputScript script, bool afterFirstPicture) {
  mScript = std::make_unique<ScriptPlayer>(std::move(script), mInput, *mStage);
  mScriptWaitsForPicture = afterFirstPicture;
  mScriptStart.reset();
  if (!afterFirstPicture) mScriptStart = 0;
}

bool StageDriver::scriptFinished() const {
  if (!mScript) return true;
  if (!mScriptStart) return false;
  // With a start of 5 and a last event at 10, this turns true once 16 frames (0 to 15) have
  // finished.
  return mFrames > *mScriptStart + mScript->script().lastFrame();
}

std::optional<uint64_t> StageDriver::pictureFrame() const {
  if (!mFirstPictureFrame || mFramesStarted == 0) return std::nullopt;
  return mFramesStarted - 1 - *mFirstPictureFrame;
}

std::optional<uint64_t> StageDriver::scriptEnd() const {
  if (!mScript || mScript->script().empty()) return std::nullopt;
  return mScript->script().lastFrame();
}

void StageDriver::afterFrame() {
  ++mFrames;
  show();
  if (mScript && mScriptStart && mFramesStarted > *mScriptStart)
    playActions(mFramesStarted - 1 - *mScriptStart);
}

void StageDriver::playActions(uint64_t frame) {
  for (const ScriptEvent& e : mScript->script().eventsAt(frame)) {
    // The first failure stays: later actions are skipped, in this frame and in those after it.
    if (!mScriptFailure.empty()) return;
    const std::string where = "frame " + std::to_string(frame) + " (line " +
                              std::to_string(e.line) + " of the input script)";
    if (e.kind == ScriptEvent::Kind::Screenshot) {
      try {
        screenshot()->savePng(e.text);
      } catch (const host::Error& error) {
        mScriptFailure = "the screenshot of " + where + " was not saved: " + error.message();
      }
    } else if (e.kind == ScriptEvent::Kind::ExpectScene) {
      const std::string scene = mSceneReader ? mSceneReader() : std::string();
      if (scene != e.text)
        mScriptFailure = "checkpoint missed at " + where + ": the scene is " + quote(scene) +
                         ", not " + quote(e.text);
    }
  }
}

void StageDriver::runFrame() {
  RunLoop::runFrame();
  afterFrame();
}

void StageDriver::runFrames(uint64_t count) {
  for (uint64_t i = 0; i < count && !closed(); ++i) runFrame();
}

void StageDriver::run(const std::function<bool()>& keepRunning) {
  if (closed()) return;
  RunLoop::run([&] {
    afterFrame();
    return !closed() && keepRunning();
  });
}

Ref<display::BitmapData> StageDriver::screenshot() const {
  const display::NativeCanvas picture = mStage->drawScreen();
  const int width = std::min(picture.width(), display::BitmapData::kMaxSide);
  const int height = std::min(picture.height(), display::BitmapData::kMaxSide);
  Ref<display::BitmapData> bitmap = make<display::BitmapData>(width, height, false);
  std::span<uint32_t> out = bitmap->pixels();
  for (int y = 0; y < height; ++y) {
    // The two pictures have separate row lengths: when a side exceeds kMaxSide, the bitmap holds
    // only the top left part.
    for (int x = 0; x < width; ++x)
      out[static_cast<size_t>(y) * width + x] =
          picture.pixels()[static_cast<size_t>(y) * picture.width() + x];
  }
  return bitmap;
}

Headless::Headless() : StageDriver(make<display::Stage>(kStageWidth, kStageHeight)) {
  RunLoop::setVirtualClock(true);
}

}  // namespace host::runtime
