// The runtime's own (native) event dispatcher, base of the native stage,
// native display objects, timers, loaders and the native application.
//
// Listeners run in priority order (higher first), then in registration order.
// A listener registered twice for the same type and phase is kept once, with
// its first priority. Dispatch walks a snapshot of the listener lists: a
// listener added during dispatch is not called for that event, one removed
// during dispatch still is. Listeners take the event or nothing (they are
// called with as many arguments as they declare).
//
// Listener objects are held as their Functions hold them: a Function made
// from a member holds its object weakly, so no registration keeps its
// listener's object alive (useWeakReference is therefore always honoured);
// a registration whose object is gone is skipped and dropped.
//
// Objects that sit in a tree (the native display list) override
// propagationParent(): events dispatched to them then run a capture phase
// from the root down, the target phase, and a bubble phase back up when they
// bubble. Every dispatcher that has an "enterFrame" listener receives the
// run loop's enter-frame event each frame, in the order their first such
// listener was added.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Function.h"
#include "host/core/Object.h"

namespace host::events {

class Event;

class EventDispatcher : public Object {
 public:
  // `target` stands in as the events' target (the dispatcher itself when
  // null); it is held weakly.
  explicit EventDispatcher(Object* target = nullptr);
  ~EventDispatcher() override;

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  void addEventListener(std::string_view type, const Function& listener, bool useCapture = false,
                        int32_t priority = 0, bool useWeakReference = false);
  void removeEventListener(std::string_view type, const Function& listener,
                           bool useCapture = false);
  // Whether this object has a listener for the type, in either phase.
  bool hasEventListener(std::string_view type) const;
  // Whether this object or one of its ancestors has one.
  bool willTrigger(std::string_view type) const;
  // Sends the event through its phases; an event that was dispatched before
  // is cloned first. Returns false when a listener prevented the default.
  bool dispatchEvent(const Ref<Event>& event);

  // internal:
  // The next object up for capture and bubbling; none by default.
  virtual EventDispatcher* propagationParent() const { return nullptr; }
  // Sends a new "enterFrame" event to every dispatcher listening for it.
  static void broadcastEnterFrame();
  static void resetForTests();

 private:
  struct Listener {
    Function function;
    int32_t priority;
    bool useCapture;
  };
  struct ListenerList {
    std::string type;
    std::vector<Listener> listeners;
  };

  ListenerList* listFor(std::string_view type);
  const ListenerList* listFor(std::string_view type) const;
  // Runs this object's listeners of one phase.
  void invoke(Event& event, bool capture);
  Object* eventTarget();

  std::vector<ListenerList> mLists;
  Weak<Object> mTarget;
  bool mHasTarget = false;
};

}  // namespace host::events
