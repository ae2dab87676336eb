/*
 * Keeps a list of animatables and passes each frame's time to them in the order they were added.
 * Removal, whether called directly or triggered by the removeFromJuggler event, leaves an empty
 * slot, and advanceTime is the one place that shrinks the list. Pooled calls and tweens get a
 * second listener that returns them to their pool, next to the shared one that empties their slot
 * and queues a completed tween's successor.
 */
#include "engine/animation/Juggler.h"

#include <string>

#include "engine/events/Event.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"

namespace engine::animation {

using events::Event;
using events::EventDispatcher;

const host::ClassInfo& Juggler::staticClassInfo() {
  static const host::ClassInfo info(
      "engine.animation::Juggler", &host::Object::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) { t.add("elapsedTime", &Juggler::elapsedTime); },
      &host::makeInstance<Juggler>);
  return info;
}

const host::ClassInfo& Juggler::classInfo() const { return staticClassInfo(); }

const host::Function& Juggler::removeListener() {
  // Made once: every object added and removed is given the same listener.
  if (!mRemoveListener) mRemoveListener = host::Function(this, &Juggler::onRemove);
  return mRemoveListener;
}

// A nested juggler counts as one plus its contents: one that holds two tweens adds 3.
size_t Juggler::numObjects() const {
  size_t count = 0;
  for (const auto& object : mObjects) {
    if (!object) continue;
    ++count;
    if (const auto* inner = dynamic_cast<const Juggler*>(object.get()))
      count += inner->numObjects();
  }
  return count;
}

// Callers rule out null first, since a null pointer would match the first emptied slot.
long Juggler::indexOf(const IAnimatable* object) const {
  for (size_t i = 0; i < mObjects.size(); ++i) {
    if (mObjects[i].get() == object) return long(i);
  }
  return -1;
}

void Juggler::add(const host::Ref<IAnimatable>& object) {
  if (!object || indexOf(object.get()) >= 0) return;
  mObjects.push_back(object);
  // An object that is no event dispatcher cannot announce its end, so it stays until remove or
  // purge takes it out.
  if (auto* dispatcher = dynamic_cast<EventDispatcher*>(object.get())) {
    dispatcher->addEventListener(Event::REMOVE_FROM_JUGGLER, removeListener());
  }
}

bool Juggler::contains(const host::Ref<IAnimatable>& object) const {
  return object && indexOf(object.get()) >= 0;
}

// Dispatches nothing itself, so taking out an unfinished tween neither starts its next tween nor
// hands it to the pool.
void Juggler::remove(const host::Ref<IAnimatable>& object) {
  if (!object) return;
  if (auto* dispatcher = dynamic_cast<EventDispatcher*>(object.get())) {
    dispatcher->removeEventListener(Event::REMOVE_FROM_JUGGLER, removeListener());
  }
  const long index = indexOf(object.get());
  if (index >= 0) mObjects[size_t(index)] = nullptr;
}

// Looks at this juggler's own slots only; tweens inside a nested juggler stay.
void Juggler::removeTweens(const host::Ref<host::Object>& target) {
  if (!target) return;
  for (size_t i = mObjects.size(); i-- > 0;) {
    auto* tween = dynamic_cast<Tween*>(mObjects[i].get());
    if (tween != nullptr && tween->target() == target) {
      tween->removeEventListener(Event::REMOVE_FROM_JUGGLER, removeListener());
      mObjects[i] = nullptr;
    }
  }
}

bool Juggler::containsTweens(const host::Ref<host::Object>& target) const {
  if (!target) return false;
  for (size_t i = mObjects.size(); i-- > 0;) {
    auto* tween = dynamic_cast<Tween*>(mObjects[i].get());
    if (tween != nullptr && tween->target() == target) return true;
  }
  return false;
}

void Juggler::purge() {
  for (size_t i = mObjects.size(); i-- > 0;) {
    if (auto* dispatcher = dynamic_cast<EventDispatcher*>(mObjects[i].get())) {
      dispatcher->removeEventListener(Event::REMOVE_FROM_JUGGLER, removeListener());
    }
    // Emptied rather than cleared: a purge from inside advanceTime must not shrink the list,
    // because the walk still indexes up to the size it read at its start.
    mObjects[i] = nullptr;
  }
}

host::Ref<DelayedCall> Juggler::delayCall(const host::Function& call, double delay,
                                          std::vector<host::Value> args) {
  if (!call) return nullptr;
  host::Ref<DelayedCall> delayedCall = DelayedCall::fromPool(call, delay, std::move(args));
  delayedCall->addEventListener(Event::REMOVE_FROM_JUGGLER,
                                host::Function(this, &Juggler::onPooledDelayedCallComplete));
  add(delayedCall);
  return delayedCall;
}

host::Ref<DelayedCall> Juggler::repeatCall(const host::Function& call, double interval,
                                           int repeatCount, std::vector<host::Value> args) {
  if (!call) return nullptr;
  host::Ref<DelayedCall> delayedCall = DelayedCall::fromPool(call, interval, std::move(args));
  // Must follow fromPool, whose reset puts the count back to 1. With an interval of 0.5 and a
  // count of 3, a single step of 1.25 makes two calls, leaving a count of 1 and a current time of
  // 0.25.
  delayedCall->setRepeatCount(repeatCount);
  delayedCall->addEventListener(Event::REMOVE_FROM_JUGGLER,
                                host::Function(this, &Juggler::onPooledDelayedCallComplete));
  add(delayedCall);
  return delayedCall;
}

void Juggler::onPooledDelayedCallComplete(Event* event) {
  DelayedCall::toPool(host::Ref<DelayedCall>(dynamic_cast<DelayedCall*>(event->target())));
}

host::Ref<Tween> Juggler::tween(const host::Ref<host::Object>& target, double time,
                                const host::Ref<host::Object>& properties) {
  // Linear is only the starting point: a "transition" member in properties replaces it in the loop
  // below.
  host::Ref<Tween> tween = Tween::fromPool(target, time, host::Value("linear"));
  try {
    if (properties) {
      for (const std::string& key : properties->dynamicKeys()) {
        const host::Value value = properties->getProperty(key);
        // The tween's own properties win over the target's: a "delay" key sets the tween's delay
        // even if the target has a property of that name.
        if (tween->hasProperty(key)) {
          tween->setProperty(key, value);
        } else if (host::notNull(target.get())->hasProperty(key)) {
          tween->animate(key, value.isNumber() ? value.toNumber() : 0.0);
        } else {
          throw host::ArgumentError("Invalid property: " + key);
        }
      }
    }
  } catch (...) {
    // Not registered, but not lost either: back to the pool.
    Tween::toPool(tween);
    throw;
  }
  tween->addEventListener(Event::REMOVE_FROM_JUGGLER,
                          host::Function(this, &Juggler::onPooledTweenComplete));
  add(tween);
  return tween;
}

void Juggler::onPooledTweenComplete(Event* event) {
  Tween::toPool(host::Ref<Tween>(dynamic_cast<Tween*>(event->target())));
}

void Juggler::onRemove(Event* event) {
  // Held here because remove may drop the list's reference while the tween is still needed for its
  // next tween.
  const host::Ref<IAnimatable> object(dynamic_cast<IAnimatable*>(event->target()));
  remove(object);
  // A tween stopped early is not complete, so its successor does not start. Tween::toPool leaves
  // the current time and repeat count alone, so this test also holds for a tween already pooled.
  if (auto* tween = dynamic_cast<Tween*>(object.get()); tween != nullptr && tween->isComplete()) {
    add(tween->nextTween());
  }
}

void Juggler::advanceTime(double time) {
  // Read before any callback runs, so objects appended during the walk lie beyond its end.
  const size_t numObjects = mObjects.size();
  mElapsedTime += time;
  if (numObjects == 0) return;

  // Compacts in place while walking: w is where the next live object goes.
  size_t currentIndex = 0;
  size_t i = 0;
  for (; i < numObjects; ++i) {
    // Held for its own advance: it may remove itself and be freed otherwise.
    const host::Ref<IAnimatable> object = mObjects[i];
    if (!object) continue;
    // Moved before its advance, so that a remove made from inside that advance finds the object in
    // its new slot and the emptied slot stays empty.
    if (currentIndex != i) {
      mObjects[currentIndex] = object;
      mObjects[i] = nullptr;
    }
    object->advanceTime(time);
    // Counted even if the object has just removed itself; the slot it leaves is closed by the next
    // frame's walk.
    ++currentIndex;
  }

  // Closes the gap in front of objects appended during the walk. From [A, empty, C], where C adds
  // D, the walk ends with C in slot 1, currentIndex 2 and i 3; D then moves from slot 3 to 2 and
  // the size becomes 3.
  if (currentIndex != i) {
    const size_t length = mObjects.size();  // objects may have been added meanwhile
    while (i < length) mObjects[currentIndex++] = std::move(mObjects[i++]);
    mObjects.resize(currentIndex);
  }
}

}  // namespace engine::animation
