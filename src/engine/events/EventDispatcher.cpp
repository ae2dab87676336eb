#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/events/Event.h"
#include "host/core/RuntimeErrors.h"

namespace engine::events {

namespace {

using Chain = std::vector<host::Ref<EventDispatcher>>;

std::vector<Chain>& bubbleChains() {
  static std::vector<Chain> sBubbleChains;
  return sBubbleChains;
}

// Takes a chain from the pool for one walk and gives it back emptied, also
// when a listener throws.
class PooledChain {
 public:
  PooledChain() {
    auto& pool = bubbleChains();
    if (!pool.empty()) {
      mChain = std::move(pool.back());
      pool.pop_back();
    }
  }
  ~PooledChain() {
    mChain.clear();
    bubbleChains().push_back(std::move(mChain));
  }
  PooledChain(const PooledChain&) = delete;
  PooledChain& operator=(const PooledChain&) = delete;
  Chain& operator*() { return mChain; }

 private:
  Chain mChain;
};

// The list of a type whose last listener went while a dispatch walked it: one for every
// dispatcher, never changed (a listener added later gets a list of its own).
const std::shared_ptr<std::vector<host::Function>>& noListeners() {
  static const auto sEmpty = std::make_shared<std::vector<host::Function>>();
  return sEmpty;
}

}  // namespace

const host::ClassInfo& EventDispatcher::staticClassInfo() {
  static const host::ClassInfo info("engine.events::EventDispatcher",
                                    &host::Object::staticClassInfo());
  return info;
}

const host::ClassInfo& EventDispatcher::classInfo() const { return staticClassInfo(); }

void EventDispatcher::addEventListener(std::string_view type, const host::Function& listener) {
  if (!listener) throw host::runtime_errors::nullReference();
  if (!mEventListeners) mEventListeners = std::make_unique<Registry>();
  auto it = mEventListeners->find(type);
  if (it == mEventListeners->end()) {
    mEventListeners->emplace(std::string(type), std::make_shared<ListenerList>(1, listener));
    return;
  }
  if (it->second == noListeners()) {
    it->second = std::make_shared<ListenerList>(1, listener);
    return;
  }
  ListenerList& list = *it->second;
  if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void EventDispatcher::removeEventListener(std::string_view type, const host::Function& listener) {
  if (!mEventListeners) return;
  auto it = mEventListeners->find(type);
  if (it == mEventListeners->end()) return;
  ListenerList& list = *it->second;
  const auto found = std::find(list.begin(), list.end(), listener);
  if (found == list.end()) return;
  // No dispatch holds the list: it changes in place.
  if (it->second.use_count() == 1) {
    list.erase(found);
    return;
  }
  // A dispatch is walking the list: it keeps the old one untouched. Without the last listener
  // the type keeps an entry, the shared empty list, which takes nothing new.
  if (list.size() == 1) {
    it->second = noListeners();
    return;
  }
  auto remaining = std::make_shared<ListenerList>();
  remaining->reserve(list.size() - 1);
  for (const host::Function& f : list) {
    if (!(f == listener)) remaining->push_back(f);
  }
  it->second = std::move(remaining);
}

void EventDispatcher::removeEventListeners(std::string_view type) {
  if (!type.empty() && mEventListeners) {
    auto it = mEventListeners->find(type);
    if (it != mEventListeners->end()) mEventListeners->erase(it);
  } else {
    mEventListeners.reset();
  }
}

void EventDispatcher::dispatchEvent(const host::Ref<Event>& eventRef) {
  if (!eventRef) throw host::runtime_errors::nullReference();
  // Held for the dispatch: a listener may drop the last other handle to the
  // event or to this object.
  host::Ref<Event> event = eventRef;
  if (!event->bubbles() &&
      (!mEventListeners || mEventListeners->find(event->type()) == mEventListeners->end())) {
    return;
  }
  host::Ref<EventDispatcher> self(this);
  host::Ref<EventDispatcher> previousTarget(event->target());
  event->setTarget(this);
  if (event->bubbles()) {
    bubbleEvent(event.get());
  } else {
    invokeEvent(event.get());
  }
  if (previousTarget) event->setTarget(previousTarget.get());
}

bool EventDispatcher::invokeEvent(Event* event) {
  if (!event) throw host::runtime_errors::nullReference();
  if (!mEventListeners) return false;
  auto it = mEventListeners->find(event->type());
  if (it == mEventListeners->end()) return false;
  // The list as it is now, kept alive even if a listener replaces or drops it.
  std::shared_ptr<ListenerList> listeners = it->second;
  size_t count = listeners->size();
  if (count == 0) return false;

  host::Ref<EventDispatcher> self(this);
  event->setCurrentTarget(this);
  const host::Value eventValue(static_cast<host::Object*>(event));
  for (size_t i = 0; i < count; ++i) {
    // Copied: the listener may append to the list and move its storage.
    host::Function listener = (*listeners)[i];
    int declared = listener.length();
    if (declared == 0) {
      listener.call();
    } else if (declared == 1) {
      listener.call(std::span<const host::Value>(&eventValue, 1));
    } else {
      // Two or more parameters: the event and its data, the rest null.
      const host::Value withData[] = {eventValue, event->data()};
      listener.callPadded(withData);
    }
    if (event->stopsImmediatePropagation()) return true;
  }
  return event->stopsPropagation();
}

void EventDispatcher::bubbleEvent(Event* event) {
  if (!event) throw host::runtime_errors::nullReference();
  PooledChain pooled;
  Chain& chain = *pooled;
  for (EventDispatcher* element = this; element; element = element->bubbleParent()) {
    chain.emplace_back(element);
  }
  for (const host::Ref<EventDispatcher>& element : chain) {
    if (element->invokeEvent(event)) break;
  }
}

void EventDispatcher::dispatchEventWith(std::string_view type, bool bubbles,
                                        const host::Value& data) {
  if (!bubbles && !hasEventListener(type)) return;
  host::Ref<Event> event = Event::fromPool(type, bubbles, data);
  dispatchEvent(event);
  Event::toPool(event);
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
  if (!mEventListeners) return false;
  auto it = mEventListeners->find(type);
  return it != mEventListeners->end() && !it->second->empty();
}

void EventDispatcher::resetForTests() { bubbleChains().clear(); }

}  // namespace engine::events
