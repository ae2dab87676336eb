// Gives each touch on a stage at most one owner. A component that wants a touch to itself (a
// scroller that starts dragging) claims its ID; others watching the same touch ask who holds
// it and stand down. Claims end by themselves when their touch ends.
//
// One instance per stage, through forStage. "change" (data: the touch ID) is dispatched when
// a claim is granted and when removeClaim releases one; a claim released because its touch
// ended dispatches nothing.
//
// Ownership: the class-wide map holds its stages weakly and their arbiters strongly; an
// arbiter holds its stage and its claims' owners weakly, so a claim whose owner is gone reads
// as no claim.
#pragma once

#include <cstdint>
#include <map>

#include "engine/events/EventDispatcher.h"

namespace engine::display {
class DisplayObject;
class Stage;
}  // namespace engine::display
namespace engine::events {
class TouchEvent;
}

namespace widgets::events {

class ExclusiveTouch : public engine::events::EventDispatcher {
 public:
  // The stage's arbiter, made on first use. ArgumentError "Stage cannot be null.".
  static host::Ref<ExclusiveTouch> forStage(engine::display::Stage* stage);
  // Forgets the stage's arbiter (its claims and listener stay with it).
  static void disposeForStage(engine::display::Stage* stage);

  // Use forStage. ArgumentError "Stage cannot be null." for null.
  explicit ExclusiveTouch(engine::display::Stage* stage);
  ~ExclusiveTouch() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Whether the claim was granted; a touch already claimed (even by the same target) is
  // refused without an event. ArgumentErrors for a null target, a target not on this stage,
  // a negative ID.
  bool claimTouch(int32_t touchID, engine::display::DisplayObject* target);
  // Releases the claim, dispatching "change"; nothing for an unclaimed ID.
  void removeClaim(int32_t touchID);
  // The owner, or null. ArgumentError for a negative ID.
  engine::display::DisplayObject* getClaim(int32_t touchID) const;

  // internal:
  static void resetForTests();

 protected:
  // Releases the claims of touches that ended.
  virtual void stage_touchHandler(engine::events::TouchEvent* event);

 private:
  // Drops claims whose owner is gone.
  void pruneDeadOwners();

  int32_t _stageListenerCount = 0;
  host::Weak<engine::display::Stage> _stage;
  bool _listening = false;
  std::map<int32_t, host::Weak<engine::display::DisplayObject>> _claims;
};

}  // namespace widgets::events
