// The runtime's own (native) event: a type, the bubbling and cancelable
// flags, the target and current target while it is dispatched, and the
// propagation and default-action flags listeners set. Native events are made
// with host::make and dispatched by host::events::EventDispatcher.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/Object.h"

namespace host::events {

struct EventPhase {
  static constexpr uint32_t CAPTURING_PHASE = 1;
  static constexpr uint32_t AT_TARGET = 2;
  static constexpr uint32_t BUBBLING_PHASE = 3;
};

class Event : public Object {
 public:
  static constexpr std::string_view ACTIVATE = "activate";
  static constexpr std::string_view DEACTIVATE = "deactivate";
  static constexpr std::string_view ENTER_FRAME = "enterFrame";
  static constexpr std::string_view COMPLETE = "complete";
  static constexpr std::string_view OPEN = "open";
  static constexpr std::string_view RESIZE = "resize";
  static constexpr std::string_view MOUSE_LEAVE = "mouseLeave";
  static constexpr std::string_view SOUND_COMPLETE = "soundComplete";
  // The device turned; sent to the native stage.
  static constexpr std::string_view ORIENTATION_CHANGE = "orientationChange";

  explicit Event(std::string type, bool bubbles = false, bool cancelable = false);

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  const std::string& type() const { return mType; }
  bool bubbles() const { return mBubbles; }
  bool cancelable() const { return mCancelable; }
  // The object the event was dispatched to; null before dispatch.
  Object* target() const { return mTarget.get(); }
  // The object whose listeners run now; null outside dispatch.
  Object* currentTarget() const { return mCurrentTarget.get(); }
  // One of EventPhase; 0 before dispatch.
  uint32_t eventPhase() const { return mEventPhase; }

  // No object after the current one receives the event.
  void stopPropagation() { mStopPropagation = true; }
  // Not even the remaining listeners of the current object.
  void stopImmediatePropagation() { mStopPropagation = mStopImmediatePropagation = true; }
  // Cancels the default action; only a cancelable event takes it.
  void preventDefault();
  bool isDefaultPrevented() const { return mDefaultPrevented; }

  // A new event of the same class and fields, not dispatched yet.
  virtual Ref<Event> clone() const;
  // [Event type="enterFrame" bubbles=false cancelable=false eventPhase=2]
  std::string toString() const override;

  // internal:
  void setTarget(Object* target) { mTarget = target; }
  void setCurrentTarget(Object* target) { mCurrentTarget = target; }
  void setEventPhase(uint32_t phase) { mEventPhase = phase; }
  bool propagationStopped() const { return mStopPropagation; }
  bool immediatePropagationStopped() const { return mStopImmediatePropagation; }

 protected:
  // The fields of toString after eventPhase, each as ` name=value`.
  virtual std::string extraFields() const { return std::string(); }

 private:
  std::string mType;
  bool mBubbles;
  bool mCancelable;
  bool mStopPropagation = false;
  bool mStopImmediatePropagation = false;
  bool mDefaultPrevented = false;
  uint32_t mEventPhase = 0;
  Ref<Object> mTarget;
  Ref<Object> mCurrentTarget;
};

}  // namespace host::events
