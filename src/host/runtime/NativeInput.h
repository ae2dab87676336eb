// Turns device input into native events on the stage, the way a device sends
// them. Both the window (mouse, touch screen, keyboard) and input scripts go
// through here, in step 1 of a frame.
//
// Pointers: the mouse always sends mouse events. While the multitouch input
// mode is "touchPoint" a pressed mouse button also makes a touch point (id 0)
// and fingers send touch events; the first finger down while no other touch
// point is down is the primary one and also sends the mouse events, as a
// touch screen stands in for the mouse. In mode "none" only the primary
// finger is seen, as the mouse.
//
// Keys: "keyDown"/"keyUp" go to the stage's focus (else the stage); Shift
// (16), Ctrl (17) or Command (15), and Alt (18) held set the modifier flags of
// every event sent. A key pressed while a text field has the focus then edits it,
// unless a listener cancelled the event. Typed text (the keyboard's or an input
// method's characters) goes to the text field that has the focus. A press on an
// input text field gives it the focus; a press elsewhere takes the focus from a
// text field.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

#include "host/core/Object.h"
#include "host/display/InteractiveObject.h"

namespace host::display {
class Stage;
}

namespace host::runtime {

class NativeInput {
 public:
  // The touch point id of the mouse button in "touchPoint" mode.
  static constexpr int32_t kMouseTouchPointID = 0;

  explicit NativeInput(Ref<display::Stage> stage);

  const Ref<display::Stage>& stage() const { return mStage; }

  // The mouse, in native stage pixels.
  void mouseMove(double x, double y);
  void mouseButton(bool down, double x, double y);
  // `delta` in lines, positive away from the user.
  void mouseWheel(double x, double y, int32_t delta);
  void mouseLeave();

  // A finger with the caller's id; pressure 0 to 1 and contact size in pixels where the
  // device reports them.
  void fingerDown(int32_t id, double x, double y, double pressure = 1, double sizeX = 1,
                  double sizeY = 1);
  void fingerMove(int32_t id, double x, double y, double pressure = 1, double sizeX = 1,
                  double sizeY = 1);
  void fingerUp(int32_t id, double x, double y, double pressure = 1, double sizeX = 1,
                double sizeY = 1);
  // Whether the finger is down.
  bool isFingerDown(int32_t id) const { return mFingers.count(id) != 0; }

  // A key in the runtime's key codes; `charCode` is the character it types (0: none).
  void key(bool down, uint32_t keyCode, uint32_t charCode = 0, uint32_t keyLocation = 0);

  // Text typed by the keyboard or an input method, UTF-8.
  void text(std::string_view typed);

  bool shiftKey() const { return mShift; }
  bool ctrlKey() const { return mCtrl || mCommand; }
  bool altKey() const { return mAlt; }

 private:
  enum class Phase : uint8_t { Begin, Move, End };
  void finger(Phase phase, int32_t id, double x, double y, double pressure, double sizeX,
              double sizeY);
  void pressFocus(const Ref<display::InteractiveObject>& target, double x, double y);
  void sendMouse(std::string_view type, double x, double y, bool buttonDown, int32_t delta = 0);
  void sendTouch(Phase phase, int32_t id, bool primary, double x, double y, double pressure,
                 double sizeX, double sizeY);

  Ref<display::Stage> mStage;
  // The object a press went down on: a release on the same object clicks it.
  Weak<display::InteractiveObject> mPressTarget;
  bool mButtonDown = false;
  bool mMouseTouching = false;  // the button made touch point kMouseTouchPointID
  std::set<int32_t> mFingers;
  // The touch point that stands in for the mouse; kMouseTouchPointID while the mouse
  // button touches.
  std::optional<int32_t> mPrimary;
  bool mShift = false, mCtrl = false, mCommand = false, mAlt = false;
};

}  // namespace host::runtime
