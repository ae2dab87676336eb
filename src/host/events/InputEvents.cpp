// The native input event classes: MouseEvent, TouchEvent, KeyboardEvent.
#include "host/core/ClassInfo.h"
#include "host/core/Value.h"
#include "host/events/KeyboardEvent.h"
#include "host/events/MouseEvent.h"
#include "host/events/TouchEvent.h"

namespace host::events {

namespace {
// Spells a bool as a word, because std::to_string(true) would give 1.
const char* flag(bool b) { return b ? "true" : "false"; }
}  // namespace

// The stage position starts out equal to the local one. Where the two differ, setStagePosition
// must be called after construction, as clone does. The four bools stand in a row (ctrl, alt,
// shift, button), so a swapped pair still compiles.
MouseEvent::MouseEvent(std::string type, bool bubbles, bool cancelable, double localX,
                       double localY, bool ctrlKey, bool altKey, bool shiftKey, bool buttonDown,
                       int32_t delta)
    : Event(std::move(type), bubbles, cancelable),
      mLocalX(localX),
      mLocalY(localY),
      mStageX(localX),
      mStageY(localY),
      mCtrlKey(ctrlKey),
      mAltKey(altKey),
      mShiftKey(shiftKey),
      mButtonDown(buttonDown),
      mDelta(delta) {}

const ClassInfo& MouseEvent::staticClassInfo() {
  static const ClassInfo info("host.events::MouseEvent", &Event::staticClassInfo());
  return info;
}
const ClassInfo& MouseEvent::classInfo() const { return staticClassInfo(); }

// Works in two steps because the constructor has no stage parameters. With local (5, 7) and stage
// (105, 207), make gives a copy whose stage point is (5, 7), and setStagePosition then restores
// (105, 207). The copy is held as Ref<MouseEvent> since Event has no such method.
Ref<Event> MouseEvent::clone() const {
  Ref<MouseEvent> copy = make<MouseEvent>(type(), bubbles(), cancelable(), mLocalX, mLocalY,
                                          mCtrlKey, mAltKey, mShiftKey, mButtonDown, mDelta);
  copy->setStagePosition(mStageX, mStageY);
  return copy;
}

// Coordinates are doubles and go through numberToString, while delta is an integer and uses
// std::to_string. Each piece begins with a space, which keeps it apart from the field before it.
std::string MouseEvent::extraFields() const {
  return " localX=" + numberToString(mLocalX) + " localY=" + numberToString(mLocalY) +
         " stageX=" + numberToString(mStageX) + " stageY=" + numberToString(mStageY) +
         " ctrlKey=" + flag(mCtrlKey) + " altKey=" + flag(mAltKey) +
         " shiftKey=" + flag(mShiftKey) + " buttonDown=" + flag(mButtonDown) +
         " delta=" + std::to_string(mDelta);
}

// As with the mouse event, the stage point begins as a copy of the local one. Position, size and
// pressure are five doubles in a row, so the compiler will not notice two of them exchanged.
TouchEvent::TouchEvent(std::string type, bool bubbles, bool cancelable, int32_t touchPointID,
                       bool isPrimaryTouchPoint, double localX, double localY, double sizeX,
                       double sizeY, double pressure, bool ctrlKey, bool altKey, bool shiftKey)
    : Event(std::move(type), bubbles, cancelable),
      mTouchPointID(touchPointID),
      mIsPrimaryTouchPoint(isPrimaryTouchPoint),
      mLocalX(localX),
      mLocalY(localY),
      mStageX(localX),
      mStageY(localY),
      mSizeX(sizeX),
      mSizeY(sizeY),
      mPressure(pressure),
      mCtrlKey(ctrlKey),
      mAltKey(altKey),
      mShiftKey(shiftKey) {}

const ClassInfo& TouchEvent::staticClassInfo() {
  static const ClassInfo info("host.events::TouchEvent", &Event::staticClassInfo());
  return info;
}
const ClassInfo& TouchEvent::classInfo() const { return staticClassInfo(); }

// Restores the stage point after construction for the same reason as MouseEvent::clone; without
// that step a touch dispatched again would report its local point as its stage point.
Ref<Event> TouchEvent::clone() const {
  Ref<TouchEvent> copy =
      make<TouchEvent>(type(), bubbles(), cancelable(), mTouchPointID, mIsPrimaryTouchPoint,
                       mLocalX, mLocalY, mSizeX, mSizeY, mPressure, mCtrlKey, mAltKey, mShiftKey);
  copy->setStagePosition(mStageX, mStageY);
  return copy;
}

std::string TouchEvent::extraFields() const {
  return " touchPointID=" + std::to_string(mTouchPointID) +
         " isPrimaryTouchPoint=" + flag(mIsPrimaryTouchPoint) +
         " localX=" + numberToString(mLocalX) + " localY=" + numberToString(mLocalY) +
         " stageX=" + numberToString(mStageX) + " stageY=" + numberToString(mStageY) +
         " sizeX=" + numberToString(mSizeX) + " sizeY=" + numberToString(mSizeY) +
         " pressure=" + numberToString(mPressure) + " ctrlKey=" + flag(mCtrlKey) +
         " altKey=" + flag(mAltKey) + " shiftKey=" + flag(mShiftKey);
}

// The three codes share one type and follow each other, so callers must keep the order character,
// key, location. No position is stored, as keyboard events are routed by focus rather than by a
// point.
KeyboardEvent::KeyboardEvent(std::string type, bool bubbles, bool cancelable, uint32_t charCode,
                             uint32_t keyCode, uint32_t keyLocation, bool ctrlKey, bool altKey,
                             bool shiftKey)
    : Event(std::move(type), bubbles, cancelable),
      mCharCode(charCode),
      mKeyCode(keyCode),
      mKeyLocation(keyLocation),
      mCtrlKey(ctrlKey),
      mAltKey(altKey),
      mShiftKey(shiftKey) {}

const ClassInfo& KeyboardEvent::staticClassInfo() {
  static const ClassInfo info("host.events::KeyboardEvent", &Event::staticClassInfo());
  return info;
}
const ClassInfo& KeyboardEvent::classInfo() const { return staticClassInfo(); }

// One step is enough here, unlike in the mouse and touch clones, because the constructor takes all
// the key fields. A field added later must be passed here too, or copies would lose it.
Ref<Event> KeyboardEvent::clone() const {
  return make<KeyboardEvent>(type(), bubbles(), cancelable(), mCharCode, mKeyCode, mKeyLocation,
                             mCtrlKey, mAltKey, mShiftKey);
}

// Codes print in decimal: a charCode of 65 shows as charCode=65, not as a letter or in
// hexadecimal.
std::string KeyboardEvent::extraFields() const {
  return " charCode=" + std::to_string(mCharCode) + " keyCode=" + std::to_string(mKeyCode) +
         " keyLocation=" + std::to_string(mKeyLocation) + " ctrlKey=" + flag(mCtrlKey) +
         " altKey=" + flag(mAltKey) + " shiftKey=" + flag(mShiftKey);
}

}  // namespace host::events
