/*
 * Replays the script's input events for one frame, in the order the script returns them, as
 * finger, key and text calls on the same input object that keeps the modifier state.
 */
#include "host/runtime/ScriptPlayer.h"

#include "host/runtime/KeyMapping.h"

namespace host::runtime {

void ScriptPlayer::deliver(uint64_t frame) {
  for (ScriptEvent e : mScript.eventsAt(frame)) {
    if (!e.isInput()) continue;
    if (const auto& view = mStage.scriptView()) {
      // Scales design coordinates into the view port: with a port at x 100, 400 wide, and a design
      // width of 800, x 400 becomes 100 + 400 * 400 / 800 = 300.
      e.x = view->viewPort.x + e.x * view->viewPort.width / view->designWidth;
      e.y = view->viewPort.y + e.y * view->viewPort.height / view->designHeight;
    }
    switch (e.kind) {
      case ScriptEvent::Kind::Down:
        mInput.fingerDown(e.touchId, e.x, e.y);
        break;
      case ScriptEvent::Kind::Move:
        mInput.fingerMove(e.touchId, e.x, e.y);
        break;
      case ScriptEvent::Kind::Up:
        mInput.fingerUp(e.touchId, e.x, e.y);
        break;
      case ScriptEvent::Kind::Key: {
        // The key's own press or release changes Shift before its character is read.
        if (e.keyAction != ScriptEvent::KeyAction::Up) {
          const bool shift = e.keyCode == 16 || mInput.shiftKey();
          mInput.key(true, e.keyCode, charCodeFor(e.keyCode, 0, shift));
        }
        // An action that is neither Up nor Down passes both tests and gives a press followed by a
        // release.
        if (e.keyAction != ScriptEvent::KeyAction::Down) {
          const bool shift = e.keyCode != 16 && mInput.shiftKey();
          mInput.key(false, e.keyCode, charCodeFor(e.keyCode, 0, shift));
        }
        break;
      }
      case ScriptEvent::Kind::Text:
        mInput.text(e.text);
        break;
      default:
        break;
    }
  }
}

}  // namespace host::runtime
