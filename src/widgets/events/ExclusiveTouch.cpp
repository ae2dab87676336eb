/*
 * Keeps one arbiter per stage in a static list and, in each arbiter, a map from touch ID to owner.
 * claimTouch adds an entry and starts listening to the stage's touches; removeClaim, an ended
 * touch or a vanished owner takes it out again. _stageListenerCount changes with each insertion
 * and removal, so it equals the number of entries in _claims, and the touch handler stops
 * listening once it reaches zero.
 */
#include "widgets/events/ExclusiveTouch.h"

#include <utility>
#include <vector>

#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "host/core/Error.h"

namespace widgets::events {

using engine::display::DisplayObject;
using engine::display::Stage;
using host::Ref;

namespace {

constexpr const char* kNullStage = "Stage cannot be null.";
constexpr const char* kInvalidTouch = "Invalid touch. Touch ID must be >= 0.";

// The arbiters by stage; entries whose stage is gone are dropped on the next look-up.
std::vector<std::pair<host::Weak<Stage>, Ref<ExclusiveTouch>>>& stageToObject() {
  static std::vector<std::pair<host::Weak<Stage>, Ref<ExclusiveTouch>>> map;
  return map;
}

void pruneDeadStages() {
  auto& map = stageToObject();
  std::erase_if(map, [](const auto& entry) { return entry.first.expired(); });
}

}  // namespace

Ref<ExclusiveTouch> ExclusiveTouch::forStage(Stage* stage) {
  if (!stage) throw host::ArgumentError(kNullStage);
  // Pruning first keeps arbiters of destroyed stages from piling up, since the list holds them
  // strongly.
  pruneDeadStages();
  for (const auto& [key, arbiter] : stageToObject())
    if (key.get() == stage) return arbiter;
  Ref<ExclusiveTouch> arbiter = host::make<ExclusiveTouch>(stage);
  stageToObject().emplace_back(host::Weak<Stage>(stage), arbiter);
  return arbiter;
}

void ExclusiveTouch::disposeForStage(Stage* stage) {
  // If the list held the last reference, erasing the entry destroys the arbiter, and its
  // destructor takes the listener off the stage.
  std::erase_if(stageToObject(), [stage](const auto& entry) {
    return entry.first.expired() || entry.first.get() == stage;
  });
}

void ExclusiveTouch::resetForTests() { stageToObject().clear(); }

ExclusiveTouch::ExclusiveTouch(Stage* stage) {
  if (!stage) throw host::ArgumentError(kNullStage);
  _stage = stage;
}

ExclusiveTouch::~ExclusiveTouch() {
  // The stage is held weakly and may already be gone, in which case there is nothing to unregister
  // from.
  if (Stage* stage = _stage.get(); stage && _listening)
    stage->removeEventListener(engine::events::TouchEvent::TOUCH,
                               host::Function(this, &ExclusiveTouch::stage_touchHandler));
}

const host::ClassInfo& ExclusiveTouch::staticClassInfo() {
  static const host::ClassInfo info("widgets.events::ExclusiveTouch",
                                    &engine::events::EventDispatcher::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr);
  return info;
}
const host::ClassInfo& ExclusiveTouch::classInfo() const { return staticClassInfo(); }

void ExclusiveTouch::pruneDeadOwners() {
  for (auto it = _claims.begin(); it != _claims.end();) {
    if (it->second.expired()) {
      it = _claims.erase(it);
      --_stageListenerCount;
    } else {
      ++it;
    }
  }
}

bool ExclusiveTouch::claimTouch(int32_t touchID, DisplayObject* target) {
  if (!target) throw host::ArgumentError("Target cannot be null.");
  Stage* stage = _stage.get();
  if (!stage || target->stage() != stage)
    throw host::ArgumentError(
        "Target cannot claim a touch on the selected stage because it appears on a different "
        "stage.");
  if (touchID < 0) throw host::ArgumentError(kInvalidTouch);
  // Done before the look-up so that a touch whose owner was destroyed can be claimed again.
  pruneDeadOwners();
  if (_claims.count(touchID)) return false;
  _claims.emplace(touchID, host::Weak<DisplayObject>(target));
  if (!_listening) {
    stage->addEventListener(engine::events::TouchEvent::TOUCH,
                            host::Function(this, &ExclusiveTouch::stage_touchHandler));
    _listening = true;
  }
  ++_stageListenerCount;
  // Dispatched after the claim is stored and counted, so a listener that calls getClaim sees the
  // new owner and one that calls removeClaim finds a matching count.
  dispatchEventWith(engine::events::Event::CHANGE, false, host::Value(touchID));
  return true;
}

void ExclusiveTouch::removeClaim(int32_t touchID) {
  auto it = _claims.find(touchID);
  if (it == _claims.end()) return;
  // The stage listener stays even when this was the last claim; the next touch event removes it,
  // and a claim made before then reuses it.
  _claims.erase(it);
  --_stageListenerCount;
  dispatchEventWith(engine::events::Event::CHANGE, false, host::Value(touchID));
}

DisplayObject* ExclusiveTouch::getClaim(int32_t touchID) const {
  if (touchID < 0) throw host::ArgumentError(kInvalidTouch);
  auto it = _claims.find(touchID);
  return it == _claims.end() ? nullptr : it->second.get();
}

void ExclusiveTouch::stage_touchHandler(engine::events::TouchEvent* event) {
  // Holds the arbiter until the handler returns, even if its last other reference is dropped
  // meanwhile.
  const Ref<ExclusiveTouch> keep(this);
  Stage* stage = _stage.get();
  // Erasing through the iterator keeps the walk over the other claims intact.
  for (auto it = _claims.begin(); it != _claims.end();) {
    if (stage && event->getTouch(stage, engine::events::TouchPhase::ENDED, it->first)) {
      it = _claims.erase(it);
      --_stageListenerCount;
    } else {
      ++it;
    }
  }
  // Owners that died without their touch ending would otherwise keep the count above zero and the
  // listener attached.
  pruneDeadOwners();
  if (_stageListenerCount == 0 && _listening) {
    if (stage)
      stage->removeEventListener(engine::events::TouchEvent::TOUCH,
                                 host::Function(this, &ExclusiveTouch::stage_touchHandler));
    _listening = false;
  }
}

}  // namespace widgets::events
