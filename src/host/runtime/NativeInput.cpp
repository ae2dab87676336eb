/*
 * Tracks the mouse button, the fingers that are down and the modifier keys, and turns each call
 * into events on the stage or its focus. The pointer calls update that state first and then send
 * touch events before mouse events, so a listener that reads the state back sees the new one. The
 * modifiers recorded by key are copied into the pointer events that follow, so a modifier has to
 * arrive before the press it should affect. Presses also settle the text focus, and remember their
 * target so that the matching release can click it.
 */
#include "host/runtime/NativeInput.h"

#include "host/display/InteractiveObject.h"
#include "host/display/Stage.h"
#include "host/events/KeyboardEvent.h"
#include "host/events/MouseEvent.h"
#include "host/events/TouchEvent.h"
#include "host/text/TextField.h"
#include "host/ui/Multitouch.h"

namespace host::runtime {

namespace {

constexpr uint32_t kCommand = 15, kShift = 16, kControl = 17, kAlt = 18;

}  // namespace

NativeInput::NativeInput(Ref<display::Stage> stage) : mStage(std::move(stage)) {}

void NativeInput::sendMouse(std::string_view type, double x, double y, bool buttonDown,
                            int32_t delta) {
  // The stage gets the event before the target is looked up, so a listener that rearranges the
  // display list affects which object is pressed or clicked.
  mStage->dispatchEvent(make<events::MouseEvent>(std::string(type), true, false, x, y, ctrlKey(),
                                                 mAlt, mShift, buttonDown, delta));
  // A press and a release on one object of the native list click it; the click bubbles.
  if (type == events::MouseEvent::MOUSE_DOWN) {
    Ref<display::InteractiveObject> target = mStage->mouseTarget(x, y);
    mPressTarget = target;
    pressFocus(target, x, y);
  } else if (type == events::MouseEvent::MOUSE_UP) {
    Ref<display::InteractiveObject> pressed = mPressTarget.lock();
    // Cleared before the click goes out, so one press gives at most one click even if a listener
    // sends more input.
    mPressTarget = nullptr;
    Ref<display::InteractiveObject> target = mStage->mouseTarget(x, y);
    // A press and a release that both miss every object compare equal as null, so `pressed` is
    // tested first. An object that has left the stage since the press is not clicked.
    if (pressed && pressed == target && target->stage()) {
      target->dispatchEvent(make<events::MouseEvent>(std::string(events::MouseEvent::CLICK), true,
                                                     false, x, y, ctrlKey(), mAlt, mShift, false,
                                                     0));
    }
  }
}

void NativeInput::sendTouch(Phase phase, int32_t id, bool primary, double x, double y,
                            double pressure, double sizeX, double sizeY) {
  const std::string_view type = phase == Phase::Begin  ? events::TouchEvent::TOUCH_BEGIN
                                : phase == Phase::Move ? events::TouchEvent::TOUCH_MOVE
                                                       : events::TouchEvent::TOUCH_END;
  mStage->dispatchEvent(make<events::TouchEvent>(std::string(type), true, false, id, primary, x, y,
                                                 sizeX, sizeY, pressure, ctrlKey(), mAlt, mShift));
}

void NativeInput::mouseMove(double x, double y) {
  // The mode is read at each event, so a switch during a press stops or resumes the touch moves
  // while the mouse events go on.
  if (mMouseTouching && ui::Multitouch::isTouchPointMode())
    sendTouch(Phase::Move, kMouseTouchPointID, mPrimary == kMouseTouchPointID, x, y, 1, 1, 1);
  sendMouse(events::MouseEvent::MOUSE_MOVE, x, y, mButtonDown);
}

void NativeInput::mouseButton(bool down, double x, double y) {
  // A repeated state is dropped, so holding the button gives one MOUSE_DOWN. The primary finger
  // sets the same flag, so a button press during its touch is dropped too.
  if (down == mButtonDown) return;
  mButtonDown = down;
  if (down) {
    if (ui::Multitouch::isTouchPointMode()) {
      mMouseTouching = true;
      if (!mPrimary && mFingers.empty()) mPrimary = kMouseTouchPointID;
      sendTouch(Phase::Begin, kMouseTouchPointID, mPrimary == kMouseTouchPointID, x, y, 1, 1, 1);
    }
    sendMouse(events::MouseEvent::MOUSE_DOWN, x, y, true);
  } else {
    if (mMouseTouching) {
      mMouseTouching = false;
      // Read before the reset, because the end event still has to carry the primary flag. The
      // reset happens in either mode; a leftover value would keep later touches from becoming
      // primary.
      const bool primary = mPrimary == kMouseTouchPointID;
      if (primary) mPrimary.reset();
      if (ui::Multitouch::isTouchPointMode())
        sendTouch(Phase::End, kMouseTouchPointID, primary, x, y, 1, 1, 1);
    }
    sendMouse(events::MouseEvent::MOUSE_UP, x, y, false);
  }
}

void NativeInput::mouseWheel(double x, double y, int32_t delta) {
  if (delta != 0) sendMouse(events::MouseEvent::MOUSE_WHEEL, x, y, mButtonDown, delta);
}

void NativeInput::mouseLeave() {
  mStage->dispatchEvent(make<events::Event>(std::string(events::Event::MOUSE_LEAVE)));
}

void NativeInput::fingerDown(int32_t id, double x, double y, double pressure, double sizeX,
                             double sizeY) {
  finger(Phase::Begin, id, x, y, pressure, sizeX, sizeY);
}

void NativeInput::fingerMove(int32_t id, double x, double y, double pressure, double sizeX,
                             double sizeY) {
  finger(Phase::Move, id, x, y, pressure, sizeX, sizeY);
}

void NativeInput::fingerUp(int32_t id, double x, double y, double pressure, double sizeX,
                           double sizeY) {
  finger(Phase::End, id, x, y, pressure, sizeX, sizeY);
}

void NativeInput::finger(Phase phase, int32_t id, double x, double y, double pressure, double sizeX,
                         double sizeY) {
  // A device reports a finger only between its own down and up: a second down is a move,
  // a move or up of a finger that is not down is nothing.
  if (phase == Phase::Begin && mFingers.count(id)) phase = Phase::Move;
  if (phase != Phase::Begin && !mFingers.count(id)) return;
  if (phase == Phase::Begin) {
    // Tested before the insert, which would make the set non-empty. With finger 5 down and then 6,
    // 5 is primary; when 5 lifts, 6 does not take over, and a finger 7 is not primary either until
    // all the others are up.
    if (!mPrimary && mFingers.empty() && !mMouseTouching) mPrimary = id;
    mFingers.insert(id);
  }
  // Taken before the end phase clears mPrimary, so the last touch event is still marked primary
  // and the MOUSE_UP below is still sent.
  const bool primary = mPrimary == id;
  if (phase == Phase::End) {
    mFingers.erase(id);
    if (primary) mPrimary.reset();
  }
  if (ui::Multitouch::isTouchPointMode())
    sendTouch(phase, id, primary, x, y, pressure, sizeX, sizeY);
  if (!primary) return;
  if (phase == Phase::Begin) {
    // Set before the event so that mouseMove and mouseWheel report a held button for as long as
    // this finger is down.
    mButtonDown = true;
    sendMouse(events::MouseEvent::MOUSE_DOWN, x, y, true);
  } else if (phase == Phase::Move) {
    sendMouse(events::MouseEvent::MOUSE_MOVE, x, y, true);
  } else {
    mButtonDown = false;
    sendMouse(events::MouseEvent::MOUSE_UP, x, y, false);
  }
}

void NativeInput::key(bool down, uint32_t keyCode, uint32_t charCode, uint32_t keyLocation) {
  // The flags change before the event is built, so pressing Shift reports Shift as held and
  // releasing it does not. Ctrl and Command are kept apart so that letting go of one while the
  // other is held leaves ctrlKey() true.
  switch (keyCode) {
    case kShift:
      mShift = down;
      break;
    case kControl:
      mCtrl = down;
      break;
    case kCommand:
      mCommand = down;
      break;
    case kAlt:
      mAlt = down;
      break;
    default:
      break;
  }
  Ref<events::EventDispatcher> target = mStage;
  if (display::InteractiveObject* focus = mStage->focus())
    target = Ref<events::EventDispatcher>(focus);
  const std::string_view type =
      down ? events::KeyboardEvent::KEY_DOWN : events::KeyboardEvent::KEY_UP;
  auto event = make<events::KeyboardEvent>(std::string(type), true, true, charCode, keyCode,
                                           keyLocation, ctrlKey(), mAlt, mShift);
  target->dispatchEvent(event);
  // The field being edited does what the key asks unless a listener cancelled it.
  if (down && !event->isDefaultPrevented()) {
    // The focus is read again after the dispatch, so if a listener moved it, the key edits the
    // newly focused field.
    if (auto* field = dynamic_cast<text::TextField*>(mStage->focus()))
      Ref<text::TextField>(field)->keyDown(keyCode, mShift);
  }
}

void NativeInput::text(std::string_view typed) {
  // Without a focused text field the text is dropped.
  if (auto* field = dynamic_cast<text::TextField*>(mStage->focus()))
    Ref<text::TextField>(field)->typeText(typed);
}

void NativeInput::pressFocus(const Ref<display::InteractiveObject>& target, double x, double y) {
  auto* field = dynamic_cast<text::TextField*>(target.get());
  // A field of another type falls through and counts as a press elsewhere.
  if (field && field->type() == text::TextFieldType::INPUT) {
    Ref<text::TextField> keep(field);
    mStage->setFocus(field);
    // The inverse of the field's matrix takes stage coordinates to the field's own: for a field
    // shifted by (100, 50) and not scaled, a press at (130, 60) lands at (30, 10).
    geom::Matrix toLocal = field->concatenatedMatrix();
    toLocal.invert();
    const geom::Point local = toLocal.transformPoint(geom::Point(x, y));
    field->pressAt(local.x, local.y);
    return;
  }
  // A press anywhere else ends the editing of a text field.
  if (dynamic_cast<text::TextField*>(mStage->focus())) mStage->setFocus(nullptr);
}

}  // namespace host::runtime
