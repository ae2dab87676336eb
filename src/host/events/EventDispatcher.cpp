#include "host/events/EventDispatcher.h"

#include <algorithm>

#include "host/core/ClassInfo.h"
#include "host/events/Event.h"

namespace host::events {

namespace {

// Dispatchers with an "enterFrame" listener, in the order they got their
// first one. Weak: listening does not keep an object alive.
std::vector<Weak<EventDispatcher>>& enterFrameDispatchers() {
  static std::vector<Weak<EventDispatcher>> list;
  return list;
}

bool isEnterFrame(std::string_view type) { return type == Event::ENTER_FRAME; }

// A list lent to one dispatch and taken back with its storage when the dispatch ends, so that
// steady frames allocate nothing; a dispatch nested in a listener borrows another.
template <typename T>
class ScratchList {
 public:
  ScratchList() {
    std::vector<std::vector<T>>& spare = spares();
    if (!spare.empty()) {
      mList = std::move(spare.back());
      spare.pop_back();
    }
  }
  ~ScratchList() {
    mList.clear();
    spares().push_back(std::move(mList));
  }
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;

  std::vector<T>& list() { return mList; }

 private:
  // Never destroyed: a destructor run at exit may still dispatch.
  static std::vector<std::vector<T>>& spares() {
    static auto* lists = new std::vector<std::vector<T>>();
    return *lists;
  }
  std::vector<T> mList;
};

// The "enterFrame" event handed to the next dispatcher. One event serves every dispatch that
// left nothing behind; one that a listener kept (or whose propagation it stopped) stays as it
// is and a fresh event takes its place, as if each dispatch had made its own.
Ref<Event>& enterFrameEvent() {
  static Ref<Event> event;
  if (!event || event->refCount() != 1 || event->target() != nullptr || event->propagationStopped())
    event = make<Event>(std::string(Event::ENTER_FRAME));
  return event;
}

}  // namespace

EventDispatcher::EventDispatcher(Object* target) : mTarget(target), mHasTarget(target != nullptr) {}

EventDispatcher::~EventDispatcher() = default;

const ClassInfo& EventDispatcher::staticClassInfo() {
  static const ClassInfo info("host.events::EventDispatcher", &Object::staticClassInfo());
  return info;
}

const ClassInfo& EventDispatcher::classInfo() const { return staticClassInfo(); }

EventDispatcher::ListenerList* EventDispatcher::listFor(std::string_view type) {
  for (ListenerList& l : mLists) {
    if (l.type == type) return &l;
  }
  return nullptr;
}

const EventDispatcher::ListenerList* EventDispatcher::listFor(std::string_view type) const {
  return const_cast<EventDispatcher*>(this)->listFor(type);
}

// Every registration is weak already (see the header), so the flag changes
// nothing.
void EventDispatcher::addEventListener(std::string_view type, const Function& listener,
                                       bool useCapture, int32_t priority,
                                       bool /*useWeakReference*/) {
  if (!listener) throw runtime_errors::nullReference();
  ListenerList* list = listFor(type);
  if (!list) {
    mLists.push_back({std::string(type), {}});
    list = &mLists.back();
  }
  auto& ls = list->listeners;
  std::erase_if(ls, [](const Listener& l) { return l.function.expired(); });
  for (const Listener& l : ls) {
    if (l.useCapture == useCapture && l.function == listener) return;
  }
  if (isEnterFrame(type) && ls.empty()) {
    auto& all = enterFrameDispatchers();
    std::erase_if(
        all, [this](const Weak<EventDispatcher>& w) { return w.expired() || w.get() == this; });
    all.emplace_back(this);
  }
  // After every listener of the same or a higher priority.
  auto at = std::find_if(ls.begin(), ls.end(),
                         [priority](const Listener& l) { return l.priority < priority; });
  ls.insert(at, Listener{listener, priority, useCapture});
}

void EventDispatcher::removeEventListener(std::string_view type, const Function& listener,
                                          bool useCapture) {
  ListenerList* list = listFor(type);
  if (!list) return;
  std::erase_if(list->listeners, [&](const Listener& l) {
    return l.function.expired() || (l.useCapture == useCapture && l.function == listener);
  });
  if (list->listeners.empty() && isEnterFrame(type)) {
    std::erase_if(enterFrameDispatchers(), [this](const Weak<EventDispatcher>& w) {
      return w.expired() || w.get() == this;
    });
  }
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
  const ListenerList* list = listFor(type);
  if (!list) return false;
  return std::any_of(list->listeners.begin(), list->listeners.end(),
                     [](const Listener& l) { return !l.function.expired(); });
}

bool EventDispatcher::willTrigger(std::string_view type) const {
  for (const EventDispatcher* d = this; d; d = d->propagationParent()) {
    if (d->hasEventListener(type)) return true;
  }
  return false;
}

Object* EventDispatcher::eventTarget() {
  if (!mHasTarget) return this;
  Object* t = mTarget.get();
  return t ? t : this;
}

void EventDispatcher::invoke(Event& event, bool capture) {
  ListenerList* list = listFor(event.type());
  if (!list || list->listeners.empty()) return;
  // The snapshot: later additions and removals do not change this dispatch.
  ScratchList<Function> scratch;
  std::vector<Function>& snapshot = scratch.list();
  snapshot.reserve(list->listeners.size());
  bool expired = false;
  for (const Listener& l : list->listeners) {
    if (l.useCapture != capture) continue;
    if (l.function.expired()) {
      expired = true;
    } else {
      snapshot.push_back(l.function);
    }
  }
  if (expired) {
    std::erase_if(list->listeners, [](const Listener& l) { return l.function.expired(); });
  }
  if (snapshot.empty()) return;
  event.setCurrentTarget(eventTarget());
  const Value arg(&event);
  for (const Function& f : snapshot) {
    if (event.immediatePropagationStopped()) break;
    f.callPadded({arg});
  }
}

bool EventDispatcher::dispatchEvent(const Ref<Event>& given) {
  if (!given) throw runtime_errors::nullReference();
  const Ref<Event> event = given->target() ? given->clone() : given;
  const Ref<EventDispatcher> self(this);  // listeners may drop the last other Ref
  // The tree above the target, nearest first, held for the walk.
  std::vector<Ref<EventDispatcher>> chain;
  for (EventDispatcher* p = propagationParent(); p; p = p->propagationParent())
    chain.emplace_back(p);
  event->setTarget(eventTarget());

  for (auto it = chain.rbegin(); it != chain.rend() && !event->propagationStopped(); ++it) {
    event->setEventPhase(EventPhase::CAPTURING_PHASE);
    (*it)->invoke(*event, true);
  }
  if (!event->propagationStopped()) {
    event->setEventPhase(EventPhase::AT_TARGET);
    invoke(*event, false);
  }
  if (event->bubbles()) {
    for (auto it = chain.begin(); it != chain.end() && !event->propagationStopped(); ++it) {
      event->setEventPhase(EventPhase::BUBBLING_PHASE);
      (*it)->invoke(*event, false);
    }
  }
  event->setCurrentTarget(nullptr);
  return !event->isDefaultPrevented();
}

void EventDispatcher::broadcastEnterFrame() {
  auto& all = enterFrameDispatchers();
  std::erase_if(all, [](const Weak<EventDispatcher>& w) { return w.expired(); });
  ScratchList<Ref<EventDispatcher>> scratch;
  std::vector<Ref<EventDispatcher>>& targets = scratch.list();
  targets.reserve(all.size());
  for (const Weak<EventDispatcher>& w : all) targets.push_back(w.lock());
  for (const Ref<EventDispatcher>& d : targets) {
    if (d && d->hasEventListener(Event::ENTER_FRAME)) {
      const Ref<Event> event = enterFrameEvent();
      d->dispatchEvent(event);
      // Nobody kept it: ready for the next dispatcher.
      if (event->refCount() == 2) {
        event->setTarget(nullptr);
        event->setEventPhase(0);
      }
    }
  }
}

void EventDispatcher::resetForTests() { enterFrameDispatchers().clear(); }

}  // namespace host::events
