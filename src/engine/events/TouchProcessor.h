// Turns the native touch and mouse input the engine root receives into the engine's touch
// events. Input is only queued when it arrives; once per frame `advanceTime` drains the queue
// in passes: one update per touch ID per pass, hit tests for touches that begin or hover, tap
// counting, and one TouchEvent per pass sent along the chains of the touches that changed
// (and, for a hover that moved to another object, along the chain it left).
//
// It also ends every touch when the application is sent to the background, turns the mouse
// leaving the stage into a hover just outside it, and can simulate a second finger with the
// mouse: while Ctrl (or Command) is held, every mouse entry gets a mirrored entry for touch 1,
// reflected about a centre that Shift moves along with the mouse.
//
// Ownership: the engine root owns its processor. The processor holds its stage and root by
// Ref; its registrations on the stage and the native application are weak.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"

namespace host::events {
class Event;
}

namespace engine::display {
class DisplayObject;
class Stage;
}  // namespace engine::display

namespace engine::events {

class KeyboardEvent;
class Touch;
class TouchMarker;

class TouchProcessor : public host::Object {
 public:
  explicit TouchProcessor(display::Stage* stage);
  ~TouchProcessor() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Stops listening for deactivation and keys and disposes the multitouch marker.
  virtual void dispose();
  // Processes the queue; `passedTime` in seconds is added to the clock of touch timestamps.
  virtual void advanceTime(double passedTime);
  // Queues native input, in stage points.
  virtual void enqueue(int touchID, std::string_view phase, double globalX, double globalY,
                       double pressure = 1.0, double width = 1.0, double height = 1.0);
  // Queues a hover one point outside the stage edge nearest to the hovering mouse.
  virtual void enqueueMouseLeftStage();

  // On exactly while the marker exists; switching on adds an invisible marker on top of the
  // stage (it needs a GPU context for its picture), switching off removes and disposes it.
  bool simulateMultitouch() const { return static_cast<bool>(mTouchMarker); }
  void setSimulateMultitouch(bool value);
  double multitapTime() const { return mMultitapTime; }
  void setMultitapTime(double value) { mMultitapTime = value; }
  double multitapDistance() const { return mMultitapDistance; }
  void setMultitapDistance(double value) { mMultitapDistance = value; }
  // The object hit-tested for new and hovering touches; the stage unless replaced.
  display::DisplayObject* root() const { return mRoot.get(); }
  void setRoot(display::DisplayObject* value);
  display::Stage* stage() const { return mStage.get(); }
  int numCurrentTouches() const { return static_cast<int>(mCurrentTouches.size()); }

 protected:
  // Hit-tests the touches that begin or hover and sends one event for the pass.
  virtual void processTouches(const std::vector<host::Ref<Touch>>& touches, bool shiftDown,
                              bool ctrlDown);

 private:
  struct QueueEntry {
    int touchID;
    std::string phase;
    double globalX, globalY, pressure, width, height;
  };

  host::Ref<Touch> createOrUpdateTouch(const QueueEntry& entry);
  void updateTapCount(Touch& touch);
  void addCurrentTouch(const host::Ref<Touch>& touch);
  Touch* getCurrentTouch(int touchID) const;
  static bool containsTouchWithID(const std::vector<host::Ref<Touch>>& touches, int touchID);
  void onKey(KeyboardEvent* event);
  void monitorInterruptions(bool enable);
  void onInterruption(host::events::Event* event);

  host::Ref<display::Stage> mStage;
  host::Ref<display::DisplayObject> mRoot;
  double mElapsedTime = 0.0;
  host::Ref<TouchMarker> mTouchMarker;
  std::vector<host::Ref<Touch>> mLastTaps;
  bool mShiftDown = false;
  bool mCtrlDown = false;
  double mMultitapTime = 0.3;
  double mMultitapDistance = 25.0;
  // New entries go to the front, processing takes them from the back: arrival order.
  std::deque<QueueEntry> mQueue;
  std::vector<host::Ref<Touch>> mCurrentTouches;
  // The touches updated in the current pass (kept here rather than shared by every processor,
  // so a listener that runs another processor cannot disturb this pass).
  std::vector<host::Ref<Touch>> mUpdatedTouches;
};

}  // namespace engine::events
