/*
 * Collects objects that need validation and validates them in a pass driven by the engine's
 * juggler, those nearest the stage first. addControl joins the juggler when needed, and
 * advanceTime sorts the queue and empties it. An object added during a pass either enters the
 * running queue at its depth or, if the caller asks, waits in _delayedQueue for the next frame.
 * forEngine hands out one queue for each live engine.
 */
#include "widgets/core/ValidationQueue.h"

#include <algorithm>
#include <utility>

#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"

namespace widgets::core {

namespace {

struct QueueEntry {
  host::Weak<engine::core::Engine> engine;
  // This reference owns the queue; callers of forEngine receive a bare pointer and no share in it.
  host::Ref<ValidationQueue> queue;
};

// ENGINE_TO_VALIDATION_QUEUE: weak keys, so a dead engine's entry is dropped on the next
// lookup.
std::vector<QueueEntry>& engineToValidationQueue() {
  static std::vector<QueueEntry> map;
  return map;
}

template <class List>
bool holds(const List& list, const IValidating* control) {
  return std::any_of(list.begin(), list.end(),
                     [control](const host::Ref<IValidating>& c) { return c.get() == control; });
}

}  // namespace

ValidationQueue::ValidationQueue(engine::core::Engine* engine) : _engine(engine) {}

const host::ClassInfo& ValidationQueue::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.core::ValidationQueue", &host::Object::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) { t.add("isValidating", &ValidationQueue::isValidating); });
  return info;
}
const host::ClassInfo& ValidationQueue::classInfo() const { return staticClassInfo(); }

ValidationQueue* ValidationQueue::forEngine(engine::core::Engine* engine) {
  if (!engine) return nullptr;
  auto& map = engineToValidationQueue();
  std::erase_if(map, [](const QueueEntry& e) { return e.engine.expired(); });
  for (const QueueEntry& e : map) {
    if (e.engine.get() == engine) return e.queue.get();
  }
  map.push_back({host::Weak<engine::core::Engine>(engine), host::make<ValidationQueue>(engine)});
  // The pointer is to the queue and not to the entry, so it stays valid when the vector grows.
  return map.back().queue.get();
}

void ValidationQueue::resetForTests() { engineToValidationQueue().clear(); }

void ValidationQueue::dispose() {
  if (engine::core::Engine* engine = _engine.get()) {
    if (engine->juggler()) engine->juggler()->remove(host::Ref<IAnimatable>(this));
    // With no engine, a later addControl still queues its object but no longer joins a juggler,
    // and a second dispose does nothing.
    _engine.reset();
  }
}

void ValidationQueue::addControl(IValidating* control, bool delayIfValidating) {
  if (!control) return;
  engine::core::Engine* engine = _engine.get();
  if (engine && engine->juggler()) {
    const host::Ref<IAnimatable> self(this);
    // Checked on each call, so a queue that was taken off the juggler joins it again with the next
    // object.
    if (!engine->juggler()->contains(self)) engine->juggler()->add(self);
  }
  // Outside a pass the delay request has no effect.
  const bool toDelayed = _isValidating && delayIfValidating;
  auto& target = toDelayed ? _delayedQueue : _queue;
  if (holds(target, control)) return;
  if (_isValidating && !toDelayed) {
    // Keep the rest of the running pass in ascending depth: after the last object whose
    // depth is not greater.
    const int32_t depth = control->depth();
    // With depths 1, 3, 3, 5 waiting, a new depth 3 steps back over the 5 and goes in at index 3,
    // behind its equals.
    size_t index = target.size();
    while (index > 0 && target[index - 1]->depth() > depth) --index;
    target.insert(target.begin() + static_cast<std::ptrdiff_t>(index),
                  host::Ref<IValidating>(control));
  } else {
    target.push_back(host::Ref<IValidating>(control));
  }
}

void ValidationQueue::advanceTime(double) {
  // A call made from within a pass returns at once, so the queue is never sorted or emptied by two
  // loops together.
  if (_isValidating || _queue.empty()) return;
  _isValidating = true;
  // Ends the pass whether it completes or an object's validation throws: what was not
  // validated stays in front, the delayed objects follow, all for the next frame.
  struct PassEnd {
    ValidationQueue& q;
    ~PassEnd() {
      for (host::Ref<IValidating>& c : q._delayedQueue) {
        if (!holds(q._queue, c.get())) q._queue.push_back(std::move(c));
      }
      q._delayedQueue.clear();
      q._isValidating = false;
    }
  } passEnd{*this};
  // Sorting once is enough because addControl inserts in order during the pass. The stable sort
  // keeps objects of equal depth in the order they were added.
  std::stable_sort(_queue.begin(), _queue.end(),
                   [this](const host::Ref<IValidating>& a, const host::Ref<IValidating>& b) {
                     return queueSortFunction(a.get(), b.get()) < 0;
                   });
  while (!_queue.empty()) {
    // Taken off the queue before it is validated: it can then be added again by its own
    // validation, and if it throws it is not retried unless added anew. The local reference keeps
    // it alive meanwhile.
    host::Ref<IValidating> item = std::move(_queue.front());
    _queue.erase(_queue.begin());
    item->validate();
  }
}

// A smaller depth comes first, so a parent is validated before its children, and objects off the
// stage, at -1, come before those on it.
int32_t ValidationQueue::queueSortFunction(IValidating* first, IValidating* second) const {
  const int32_t a = first->depth();
  const int32_t b = second->depth();
  if (b > a) return -1;
  if (b < a) return 1;
  return 0;
}

}  // namespace widgets::core
