/*
 * Turns queued pointer input into touch events. Input is stored by enqueue() and handled by
 * advanceTime(), which works in passes: each pass updates touches from the queue, hit-tests those
 * that hover or begin, sends one shared event along their chains and then drops the ended ones.
 * The list of current touches outlives the passes, so a contact keeps its Touch and target from
 * start to end. Key events from the stage switch the simulated second finger, and deactivation of
 * the application ends all running touches.
 */
#include "engine/events/TouchProcessor.h"

#include <algorithm>
#include <utility>

#include "engine/display/Stage.h"
#include "engine/events/KeyboardEvent.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchMarker.h"
#include "engine/events/TouchPhase.h"
#include "host/core/Function.h"
#include "host/desktop/NativeApplication.h"
#include "host/events/Event.h"
#include "host/geom/Point.h"

namespace engine::events {

namespace {

constexpr uint32_t kKeyCommand = 15;
constexpr uint32_t kKeyShift = 16;
constexpr uint32_t kKeyCtrl = 17;

// True for a contact that is down; hovering and ended touches have nothing left to end.
bool isActivePhase(const std::string& phase) {
  return phase == TouchPhase::BEGAN || phase == TouchPhase::MOVED ||
         phase == TouchPhase::STATIONARY;
}

// A touch that hovered over an object before this pass's hit test, with the chain it had.
struct HoverRecord {
  host::Ref<Touch> touch;
  host::Ref<display::DisplayObject> target;
  // A copy, because setting a new target rebuilds the touch's own chain.
  std::vector<host::Ref<EventDispatcher>> bubbleChain;
};

}  // namespace

TouchProcessor::TouchProcessor(display::Stage* stage)
    : mStage(stage), mRoot(static_cast<display::DisplayObject*>(stage)) {
  // Checked before the stage is first used below; the initialisers above only store the pointer.
  host::notNull(stage);
  mStage->addEventListener(KeyboardEvent::KEY_DOWN, host::Function(this, &TouchProcessor::onKey));
  mStage->addEventListener(KeyboardEvent::KEY_UP, host::Function(this, &TouchProcessor::onKey));
  monitorInterruptions(true);
}

TouchProcessor::~TouchProcessor() = default;

const host::ClassInfo& TouchProcessor::staticClassInfo() {
  static const host::ClassInfo info("engine.events::TouchProcessor",
                                    &host::Object::staticClassInfo());
  return info;
}

const host::ClassInfo& TouchProcessor::classInfo() const { return staticClassInfo(); }

void TouchProcessor::dispose() {
  monitorInterruptions(false);
  mStage->removeEventListener(KeyboardEvent::KEY_DOWN,
                              host::Function(this, &TouchProcessor::onKey));
  mStage->removeEventListener(KeyboardEvent::KEY_UP, host::Function(this, &TouchProcessor::onKey));
  // Taken off the stage as well: left there, its disposed texture would still be drawn.
  if (mTouchMarker) mTouchMarker->removeFromParent(true);
}

void TouchProcessor::advanceTime(double passedTime) {
  // Keeps the processor alive until the end of the call, even if a listener releases the last
  // outside reference.
  host::Ref<TouchProcessor> self(this);
  mUpdatedTouches.clear();
  mElapsedTime += passedTime;

  // Taps older than the multitap time can no longer be continued. The walk runs backwards so that
  // erasing an entry does not shift those still to be checked.
  for (size_t i = mLastTaps.size(); i-- > 0;) {
    if (mElapsedTime - mLastTaps[i]->timestamp() > mMultitapTime)
      mLastTaps.erase(mLastTaps.begin() + static_cast<std::ptrdiff_t>(i));
  }

  while (!mQueue.empty()) {
    // Touches that get no new entry in this pass are thereby reported as stationary; the others
    // have their phase overwritten just below.
    for (const host::Ref<Touch>& touch : mCurrentTouches) {
      if (touch->phase() == TouchPhase::BEGAN || touch->phase() == TouchPhase::MOVED)
        touch->setPhase(TouchPhase::STATIONARY);
    }

    // One update per touch ID: a second entry for an ID waits for the next pass.
    while (!mQueue.empty() && !containsTouchWithID(mUpdatedTouches, mQueue.back().touchID)) {
      // New entries are pushed at the front, so the back holds the oldest. With began(0),
      // moved(0), began(1) queued, the first pass takes only began(0): moved(0) has to wait, and
      // began(1) waits behind it.
      QueueEntry entry = std::move(mQueue.back());
      mQueue.pop_back();
      mUpdatedTouches.push_back(createOrUpdateTouch(entry));
    }

    // The touches already carry their new state here, so listeners read the positions and phases
    // of this pass.
    processTouches(mUpdatedTouches, mShiftDown, mCtrlDown);

    // Removed only after the listeners have seen the ended phase. The next contact with the same
    // ID then starts with a new Touch.
    for (size_t i = mCurrentTouches.size(); i-- > 0;) {
      if (mCurrentTouches[i]->phase() == TouchPhase::ENDED)
        mCurrentTouches.erase(mCurrentTouches.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Frees the IDs for the next pass. Without this, a waiting entry for the same ID would never
    // be taken and the outer loop would not end.
    mUpdatedTouches.clear();
  }
}

void TouchProcessor::processTouches(const std::vector<host::Ref<Touch>>& touches, bool shiftDown,
                                    bool ctrlDown) {
  std::vector<HoverRecord> hoveringTouchData;
  // The event lists all current touches, not just the updated ones, so a handler can also find
  // fingers that are resting.
  host::Ref<TouchEvent> touchEvent =
      host::make<TouchEvent>(TouchEvent::TOUCH, mCurrentTouches, shiftDown, ctrlDown);

  // `touches` may be this processor's own pass list: walked by index and re-checked, so a
  // listener that runs this processor again cannot make the walk read past its end.
  for (size_t i = 0; i < touches.size(); ++i) {
    host::Ref<Touch> touch = touches[i];
    // Must be recorded before the new hit test replaces the target.
    if (touch->phase() == TouchPhase::HOVER && touch->target())
      hoveringTouchData.push_back(HoverRecord{
          touch, host::Ref<display::DisplayObject>(touch->target()), touch->bubbleChain()});
    // Moved, stationary and ended touches keep their target, so a drag stays with the object it
    // began on.
    if (touch->phase() == TouchPhase::HOVER || touch->phase() == TouchPhase::BEGAN) {
      host::geom::Point point(touch->globalX(), touch->globalY());
      host::Ref<display::DisplayObject> root = mRoot;
      // Without a root the touch has no target, and its dispatch then does nothing.
      touch->setTarget(root ? root->hitTest(point, true).get() : nullptr);
    }
  }

  // An object the mouse left hears about it through its old chain.
  for (const HoverRecord& record : hoveringTouchData) {
    if (record.touch->target() != record.target.get()) touchEvent->dispatch(record.bubbleChain);
  }

  for (size_t i = 0; i < touches.size(); ++i) {
    host::Ref<Touch> touch = touches[i];
    // All touches share one event, so two fingers on the same object run its listeners once, with
    // both touches in the list.
    touch->dispatchEvent(*touchEvent);
  }
}

void TouchProcessor::enqueue(int touchID, std::string_view phase, double globalX, double globalY,
                             double pressure, double width, double height) {
  mQueue.push_front(
      QueueEntry{touchID, std::string(phase), globalX, globalY, pressure, width, height});

  // The mouse with Ctrl held moves the simulated second finger too.
  if (mCtrlDown && mTouchMarker && touchID == 0) {
    // With Shift held the centre moves along, so the two fingers travel side by side; otherwise
    // they mirror each other.
    mTouchMarker->moveMarker(globalX, globalY, mShiftDown);
    // The second finger copies the mouse's phase under ID 1. It is pushed after the mouse entry
    // and is therefore taken after it; as the IDs differ, both can fall into one pass.
    mQueue.push_front(QueueEntry{1, std::string(phase), mTouchMarker->mockX(),
                                 mTouchMarker->mockY(), 1.0, 1.0, 1.0});
  }
}

void TouchProcessor::enqueueMouseLeftStage() {
  Touch* mouse = getCurrentTouch(0);
  // Only a hovering mouse is moved out; a pressed one is left alone so that its drag goes on.
  if (!mouse || mouse->phase() != TouchPhase::HOVER) return;

  double stageWidth = mStage->stageWidth();
  double stageHeight = mStage->stageHeight();
  double x = mouse->globalX();
  double y = mouse->globalY();
  double left = x;
  double right = stageWidth - x;
  double top = y;
  double bottom = stageHeight - y;
  // On a stage of 800 by 600 with the mouse at (790, 300), the distances are 790, 10, 300 and 300.
  // The right edge is nearest, so x becomes 801 and y stays 300. Equal distances are settled in
  // the order left, right, top, bottom.
  double nearest = std::min(std::min(left, right), std::min(top, bottom));

  if (nearest == left)
    x = -1;
  else if (nearest == right)
    x = stageWidth + 1;
  else if (nearest == top)
    y = -1;
  else
    y = stageHeight + 1;

  // Queued as ordinary hover input, so the object under the mouse learns of the change through the
  // usual pass.
  enqueue(0, TouchPhase::HOVER, x, y);
}

host::Ref<Touch> TouchProcessor::createOrUpdateTouch(const QueueEntry& entry) {
  host::Ref<Touch> touch(getCurrentTouch(entry.touchID));
  if (!touch) {
    touch = host::make<Touch>(entry.touchID);
    addCurrentTouch(touch);
  }
  // Each setter also saves the old coordinate as the previous one, so a position is set once per
  // queue entry.
  touch->setGlobalX(entry.globalX);
  touch->setGlobalY(entry.globalY);
  touch->setPhase(entry.phase);
  // Timestamps use the processor's own clock, the sum of the times passed in, which is also what
  // expires the taps.
  touch->setTimestamp(mElapsedTime);
  touch->setPressure(entry.pressure);
  touch->setWidth(entry.width);
  touch->setHeight(entry.height);
  // Comes after position and time are set, because the tap count compares the position and stores
  // a clone with both.
  if (entry.phase == TouchPhase::BEGAN) updateTapCount(*touch);
  return touch;
}

void TouchProcessor::updateTapCount(Touch& touch) {
  // Comparing squared distances avoids a square root for each tap.
  double maxSqDist = mMultitapDistance * mMultitapDistance;
  auto nearby = std::find_if(mLastTaps.begin(), mLastTaps.end(), [&](const host::Ref<Touch>& tap) {
    double dx = tap->globalX() - touch.globalX();
    double dy = tap->globalY() - touch.globalY();
    return dx * dx + dy * dy <= maxSqDist;
  });
  if (nearby != mLastTaps.end()) {
    // Continues the series: a begin near a tap counted 2 becomes 3. The old record is erased and
    // replaced below, so the next begin continues from 3.
    touch.setTapCount((*nearby)->tapCount() + 1);
    mLastTaps.erase(nearby);
  } else {
    touch.setTapCount(1);
  }
  // Stored as a clone because the live touch moves on, while later taps are measured from where
  // and when this one began.
  mLastTaps.push_back(touch.clone());
}

// Drops an older touch with the same ID first, which keeps IDs unique in the list, as the lookup
// by ID expects.
void TouchProcessor::addCurrentTouch(const host::Ref<Touch>& touch) {
  for (size_t i = mCurrentTouches.size(); i-- > 0;) {
    if (mCurrentTouches[i]->id() == touch->id())
      mCurrentTouches.erase(mCurrentTouches.begin() + static_cast<std::ptrdiff_t>(i));
  }
  mCurrentTouches.push_back(touch);
}

// The returned pointer is borrowed from the list and null when the ID is not there; callers that
// need it longer take a Ref.
Touch* TouchProcessor::getCurrentTouch(int touchID) const {
  for (const host::Ref<Touch>& touch : mCurrentTouches) {
    if (touch->id() == touchID) return touch.get();
  }
  return nullptr;
}

bool TouchProcessor::containsTouchWithID(const std::vector<host::Ref<Touch>>& touches,
                                         int touchID) {
  return std::any_of(touches.begin(), touches.end(),
                     [touchID](const host::Ref<Touch>& t) { return t->id() == touchID; });
}

void TouchProcessor::setRoot(display::DisplayObject* value) {
  mRoot = host::Ref<display::DisplayObject>(value);
}

void TouchProcessor::setSimulateMultitouch(bool value) {
  if (value == simulateMultitouch()) return;
  if (value) {
    // The marker stays hidden until Ctrl or Command goes down, but its mere presence is what turns
    // the simulation on.
    mTouchMarker = host::make<TouchMarker>();
    mTouchMarker->setVisible(false);
    mStage->addChild(mTouchMarker);
  } else {
    // Takes the marker off the stage and disposes it with its texture before the reference is
    // dropped.
    mTouchMarker->removeFromParent(true);
    mTouchMarker = nullptr;
  }
}

void TouchProcessor::onKey(KeyboardEvent* event) {
  // Either key drives the simulation, and both share one flag.
  if (event->keyCode() == kKeyCtrl || event->keyCode() == kKeyCommand) {
    bool wasCtrlDown = mCtrlDown;
    mCtrlDown = event->type() == KeyboardEvent::KEY_DOWN;
    // A repeated key-down changes nothing, so holding the key does not queue the second finger
    // again and again. The flag is still tracked when there is no marker.
    if (!mTouchMarker || wasCtrlDown == mCtrlDown) return;

    mTouchMarker->setVisible(mCtrlDown);
    // Each change of the key puts the mirror centre back in the middle of the stage, undoing
    // earlier moves with Shift.
    mTouchMarker->moveCenter(mStage->stageWidth() * 0.5, mStage->stageHeight() * 0.5);

    Touch* mouseTouch = getCurrentTouch(0);
    Touch* mockedTouch = getCurrentTouch(1);
    // Places the mock marker opposite the mouse before its position is read for the queue entry
    // below.
    if (mouseTouch) mTouchMarker->moveMarker(mouseTouch->globalX(), mouseTouch->globalY());

    if (wasCtrlDown && mockedTouch && mockedTouch->phase() != TouchPhase::ENDED) {
      // Releasing Ctrl lifts the simulated finger.
      mQueue.push_front(QueueEntry{1, TouchPhase::ENDED, mockedTouch->globalX(),
                                   mockedTouch->globalY(), 1.0, 1.0, 1.0});
    } else if (mCtrlDown && mouseTouch) {
      // Pressing Ctrl puts the simulated finger down (or lets it hover) opposite the mouse.
      const char* phase =
          mouseTouch->phase() == TouchPhase::HOVER || mouseTouch->phase() == TouchPhase::ENDED
              ? TouchPhase::HOVER
              : TouchPhase::BEGAN;
      mQueue.push_front(
          QueueEntry{1, phase, mTouchMarker->mockX(), mTouchMarker->mockY(), 1.0, 1.0, 1.0});
    }
  } else if (event->keyCode() == kKeyShift) {
    // Used when the mouse moves the markers and passed on to listeners in the touch event.
    mShiftDown = event->type() == KeyboardEvent::KEY_DOWN;
  }
}

void TouchProcessor::monitorInterruptions(bool enable) {
  // The application object is part of every host this engine runs on; a host without it would
  // simply not report deactivation, so failures here are not errors.
  try {
    host::Ref<host::desktop::NativeApplication> application =
        host::desktop::NativeApplication::nativeApplication();
    host::Function listener(this, &TouchProcessor::onInterruption);
    if (enable)
      application->addEventListener(host::events::Event::DEACTIVATE, listener, false, 0, true);
    else
      application->removeEventListener(host::events::Event::DEACTIVATE, listener);
  } catch (const host::Error&) {
  }
}

// Ends running touches at once instead of through the queue, since their release may never be
// reported while the application is inactive.
void TouchProcessor::onInterruption(host::events::Event*) {
  host::Ref<TouchProcessor> self(this);
  if (!mCurrentTouches.empty()) {
    for (const host::Ref<Touch>& touch : mCurrentTouches) {
      // Hovering touches keep their phase, but are still sent with the others below.
      if (isActivePhase(touch->phase())) touch->setPhase(TouchPhase::ENDED);
    }
    // Dispatched from a copy: the list is emptied below whatever the listeners do.
    std::vector<host::Ref<Touch>> touches = mCurrentTouches;
    processTouches(touches, mShiftDown, mCtrlDown);
  }
  mCurrentTouches.clear();
  // Input still waiting is dropped too, so that a queued move cannot bring an ended contact back.
  mQueue.clear();
}

}  // namespace engine::events
