// An engine event: a type, a bubbling flag, an untyped payload and the two
// stop flags, sent through an EventDispatcher. Events sent by type name are
// taken from a static pool and go back to it after the dispatch, so a listener
// must not keep an event it received that way.
//
// Target and current target are held weakly: an event never keeps the objects
// it visited alive, and reads null for one that is gone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"
#include "host/core/Value.h"

namespace engine::events {

class EventDispatcher;

class Event : public host::Object {
 public:
  static constexpr const char* ADDED = "added";
  static constexpr const char* ADDED_TO_STAGE = "addedToStage";
  static constexpr const char* ENTER_FRAME = "enterFrame";
  static constexpr const char* REMOVED = "removed";
  static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr const char* TRIGGERED = "triggered";
  static constexpr const char* FLATTEN = "flatten";
  static constexpr const char* RESIZE = "resize";
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* GPU_CONTEXT_CREATE = "gpuContextCreate";
  static constexpr const char* ROOT_CREATED = "rootCreated";
  static constexpr const char* REMOVE_FROM_JUGGLER = "removeFromJuggler";
  static constexpr const char* TEXTURES_RESTORED = "texturesRestored";
  static constexpr const char* IO_ERROR = "ioError";
  static constexpr const char* SECURITY_ERROR = "securityError";
  static constexpr const char* PARSE_ERROR = "parseError";
  static constexpr const char* FATAL_ERROR = "fatalError";
  static constexpr const char* CHANGE = "change";
  static constexpr const char* CANCEL = "cancel";
  static constexpr const char* SCROLL = "scroll";
  static constexpr const char* OPEN = "open";
  static constexpr const char* CLOSE = "close";
  static constexpr const char* SELECT = "select";

  explicit Event(std::string_view type, bool bubbles = false,
                 const host::Value& data = host::Value::null());

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Ends the walk up the parent chain after the current object's listeners.
  void stopPropagation();
  // Ends the dispatch after the current listener.
  void stopImmediatePropagation();

  // [ClassName type="type" bubbles=false], with the class name of the
  // concrete event without its package: each event subclass declares its own
  // staticClassInfo()/classInfo() pair so that it is named here.
  std::string toString() const override;

  bool bubbles() const { return mBubbles; }
  EventDispatcher* target() const { return mTarget.get(); }
  EventDispatcher* currentTarget() const { return mCurrentTarget.get(); }
  const std::string& type() const { return mType; }
  const host::Value& data() const { return mData; }

  // internal:
  void setTarget(EventDispatcher* value);
  void setCurrentTarget(EventDispatcher* value);
  void setData(const host::Value& value) { mData = value; }
  bool stopsPropagation() const { return mStopsPropagation; }
  bool stopsImmediatePropagation() const { return mStopsImmediatePropagation; }
  // Clears both stop flags (an event delivered along several chains starts each afresh).
  void clearPropagationStops() { mStopsPropagation = mStopsImmediatePropagation = false; }
  // Sets type, bubbles flag and data, clears target, current target and both
  // stop flags; returns this event.
  Event* reset(std::string_view type, bool bubbles = false,
               const host::Value& data = host::Value::null());

  // The last pooled event that nothing else holds, reset to the given values,
  // or a new event.
  static host::Ref<Event> fromPool(std::string_view type, bool bubbles = false,
                                   const host::Value& data = host::Value::null());
  // Clears data, target and current target and puts the event in the pool.
  // Throws the null-reference error for a null event.
  static void toPool(const host::Ref<Event>& event);
  // Empties the pool (test isolation).
  static void resetForTests();
  static size_t poolSize();

 private:
  host::Weak<EventDispatcher> mTarget;
  host::Weak<EventDispatcher> mCurrentTarget;
  std::string mType;
  bool mBubbles;
  bool mStopsPropagation = false;
  bool mStopsImmediatePropagation = false;
  host::Value mData;

  static std::vector<host::Ref<Event>>& pool();
};

}  // namespace engine::events
