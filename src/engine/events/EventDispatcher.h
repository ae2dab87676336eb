// The base of every engine object that raises events. It keeps one ordered
// listener list per event type and dispatches events to them in registration
// order; an event that bubbles also reaches the objects up the parent chain
// that `bubbleParent()` describes (display objects supply their parent).
//
// Listeners are host::Functions, compared by identity, and are called with as
// many arguments as they declare: none, the event, or the event and its data.
// Registration appends to the stored list in place; removal stores a copy
// without the listener. A dispatch walks the list it found at its start up to
// the length it had then, so listeners removed meanwhile still run once and
// listeners added meanwhile first run on the next dispatch.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/Function.h"
#include "host/core/Object.h"
#include "host/core/Value.h"

namespace engine::events {

class Event;

class EventDispatcher : public virtual host::Object {
 public:
  // Events name their target and current target weakly; the weak handles' shared block is made
  // here, with the object, rather than by its first dispatch.
  EventDispatcher() { weakControl(); }

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Registers the listener; one already registered for the type keeps its
  // place. An empty Function throws the null-reference error.
  virtual void addEventListener(std::string_view type, const host::Function& listener);
  // A type or listener that is not registered is a no-op.
  virtual void removeEventListener(std::string_view type, const host::Function& listener);
  // Every listener of the type, or of all types when `type` is empty.
  virtual void removeEventListeners(std::string_view type = {});
  // The event's target is this object during the dispatch; an earlier target
  // (a re-dispatch from a listener) is put back afterwards. A null event
  // throws the null-reference error.
  virtual void dispatchEvent(const host::Ref<Event>& event);
  // Dispatches an event from the pool and returns it there; does nothing
  // when the event does not bubble and no listener of the type is here.
  virtual void dispatchEventWith(std::string_view type, bool bubbles = false,
                                 const host::Value& data = host::Value::null());
  // Listeners of the type on this object (ancestors are not considered).
  virtual bool hasEventListener(std::string_view type) const;

  // internal:
  // The next object up the chain a bubbling event travels; none here.
  virtual EventDispatcher* bubbleParent() const { return nullptr; }
  // Runs this object's listeners for the event's type; true when the event
  // should not travel further.
  virtual bool invokeEvent(Event* event);
  // Runs the listeners of this object and of each object up the parent chain,
  // which is fixed (and held) before the first listener runs.
  virtual void bubbleEvent(Event* event);
  // Empties the pool of bubble chains (test isolation).
  static void resetForTests();

 private:
  using ListenerList = std::vector<host::Function>;
  using Registry = std::map<std::string, std::shared_ptr<ListenerList>, std::less<>>;

  std::unique_ptr<Registry> mEventListeners;
};

}  // namespace engine::events
