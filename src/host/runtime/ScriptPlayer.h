// Plays an input script into native input: in step 1 of each frame the events
// of that frame (counted from 0, the run's first frame) are delivered. Touch
// lines are fingers (see NativeInput for how they arrive: touch events in
// "touchPoint" mode, the primary one also as the mouse); a key line without
// down/up is a press and a release in the same frame.
#pragma once

#include <cstdint>

#include "host/runtime/InputScript.h"
#include "host/runtime/NativeInput.h"

namespace host::runtime {

class ScriptPlayer {
 public:
  ScriptPlayer(InputScript script, NativeInput& input)
      : mScript(std::move(script)), mInput(input) {}

  // Delivers the events of `frame`.
  void deliver(uint64_t frame);
  const InputScript& script() const { return mScript; }
  // Whether events remain after `frame`.
  bool hasEventsAfter(uint64_t frame) const {
    return !mScript.empty() && mScript.lastFrame() > frame;
  }

 private:
  InputScript mScript;
  NativeInput& mInput;
};

}  // namespace host::runtime
