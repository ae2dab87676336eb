// Plays an input script into native input: in step 1 of each frame the events
// of that frame (counted from 0, see StageDriver::setScript) are delivered.
// Coordinates are design points: once the content has set the stage's script
// view they are mapped through it to native pixels, so one script drives a
// window of any size and the headless stage alike; before that they are
// native pixels. Touch lines are fingers (see NativeInput for how they
// arrive: touch events in "touchPoint" mode, the primary one also as the
// mouse); a key line without down/up is a press and a release in the same
// frame; typed text goes to the focused text field. Screenshots and
// checkpoints are the driver's, after the frame (StageDriver).
#pragma once

#include <cstdint>

#include "host/display/Stage.h"
#include "host/runtime/InputScript.h"
#include "host/runtime/NativeInput.h"

namespace host::runtime {

class ScriptPlayer {
 public:
  ScriptPlayer(InputScript script, NativeInput& input, const display::Stage& stage)
      : mScript(std::move(script)), mInput(input), mStage(stage) {}

  // Delivers the input events of `frame`.
  void deliver(uint64_t frame);
  const InputScript& script() const { return mScript; }
  // Whether events remain after `frame`.
  bool hasEventsAfter(uint64_t frame) const {
    return !mScript.empty() && mScript.lastFrame() > frame;
  }

 private:
  InputScript mScript;
  NativeInput& mInput;
  const display::Stage& mStage;
};

}  // namespace host::runtime
