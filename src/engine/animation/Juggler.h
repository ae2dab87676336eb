// Advances a list of animatables by the time of each frame. The engine root
// owns one; a juggler is itself animatable, so jugglers nest.
//
// Objects that finish on their own (tweens, delayed calls) announce
// "removeFromJuggler" and are let go; a completed tween's next tween is then
// added. The juggler also makes pooled delayed calls and tweens, which go back
// to their pools the moment they finish.
//
// Removal only empties a slot and `advanceTime` closes the gaps while it
// walks, so objects may be added and removed from inside an advance: an
// object added then is first advanced in the next frame; one removed ahead of
// the walk is not advanced. Each object is held for the length of its own
// advance, so it may remove (and free) itself safely.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/animation/DelayedCall.h"
#include "engine/animation/IAnimatable.h"
#include "engine/animation/Tween.h"
#include "host/core/Function.h"
#include "host/core/Value.h"

namespace engine::events {
class Event;
}

namespace engine::animation {

class Juggler : public IAnimatable {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  Juggler() = default;

  // Registers the object at the end; null or an object already held is ignored.
  void add(const host::Ref<IAnimatable>& object);
  bool contains(const host::Ref<IAnimatable>& object) const;
  // Unregisters the object; null or an object not held is ignored.
  void remove(const host::Ref<IAnimatable>& object);
  // Unregisters every tween of the target (null is ignored).
  void removeTweens(const host::Ref<host::Object>& target);
  bool containsTweens(const host::Ref<host::Object>& target) const;
  // Unregisters everything.
  void purge();

  // Calls `call` with `args` once after `delay` seconds; null when `call` is
  // empty. The returned object is pooled: it may be removed before it fires,
  // but must not be used after it has finished.
  host::Ref<DelayedCall> delayCall(const host::Function& call, double delay,
                                   std::vector<host::Value> args = {});
  // Calls `call` with `args` every `interval` seconds, `repeatCount` times
  // (0: until removed); null when `call` is empty. Pooled as above.
  host::Ref<DelayedCall> repeatCall(const host::Function& call, double interval,
                                    int repeatCount = 0, std::vector<host::Value> args = {});
  // A pooled tween of `target` over `time` seconds, configured from the
  // dynamic members of `properties` in their order: a member named after a
  // tween property sets it, any other animates the target's property of that
  // name (its value taken as a number, 0 when it is none). Throws
  // ArgumentError "Invalid property: <key>" for a key that is neither.
  host::Ref<Tween> tween(const host::Ref<host::Object>& target, double time,
                         const host::Ref<host::Object>& properties);

  void advanceTime(double time) override;

  double elapsedTime() const { return mElapsedTime; }

  // internal:
  // Objects held now, those of jugglers held counted too (for long-run checks).
  size_t numObjects() const;

 protected:
  // The live list, with empty slots, for subclasses.
  std::vector<host::Ref<IAnimatable>>& objects() { return mObjects; }

 private:
  void onPooledDelayedCallComplete(events::Event* event);
  void onPooledTweenComplete(events::Event* event);
  void onRemove(events::Event* event);
  const host::Function& removeListener();
  // Index of the object, or -1.
  long indexOf(const IAnimatable* object) const;

  std::vector<host::Ref<IAnimatable>> mObjects;
  host::Function mRemoveListener;
  double mElapsedTime = 0;
};

}  // namespace engine::animation
