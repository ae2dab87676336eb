// The engine event of type "touch", sent by the touch processor along the bubble chains of the
// touches that changed in one processing pass. Handlers ask it for the touches that concern
// them (`getTouch`, `getTouches`, `interactsWith`) and read positions from those.
//
// One event is delivered along several chains in a pass; the objects it has visited are
// remembered (and held) for its whole life, so each object runs its listeners for it at most
// once. Its data is the list of touches (an Array of Touch objects) it was made with: the
// processor's current touches at the moment of the pass.
#pragma once

#include <string_view>
#include <vector>

#include "engine/events/Event.h"
#include "engine/events/Touch.h"

namespace engine::display {
class DisplayObject;
}

namespace engine::events {

class TouchEvent : public Event {
 public:
  static constexpr const char* TOUCH = "touch";

  TouchEvent(std::string_view type, const std::vector<host::Ref<Touch>>& touches,
             bool shiftKey = false, bool ctrlKey = false, bool bubbles = true);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The touches touching `target` (an empty phase: in any phase), appended to `result` when
  // given (it is not emptied first), in the order of the event's list. Returns the list.
  std::vector<host::Ref<Touch>> getTouches(const display::DisplayObject* target,
                                           std::string_view phase = {},
                                           std::vector<host::Ref<Touch>>* result = nullptr) const;
  // The first touch that getTouches finds, or with id >= 0 the first of those with that ID;
  // null when there is none.
  host::Ref<Touch> getTouch(const display::DisplayObject* target, std::string_view phase = {},
                            int id = -1) const;
  // True when a touch is touching `target` and has not ended.
  bool interactsWith(const display::DisplayObject* target) const;

  // The largest timestamp of the event's touches; -1 when none is larger.
  double timestamp() const { return mTimestamp; }
  // A copy of the event's list.
  std::vector<host::Ref<Touch>> touches() const { return mTouches; }
  bool shiftKey() const { return mShiftKey; }
  bool ctrlKey() const { return mCtrlKey; }

  // internal:
  // Runs the listeners of each chain element not visited yet (only the first element when the
  // event does not bubble); a stop of propagation ends the walk of this chain only. A null
  // element throws the null-reference error.
  void dispatch(const std::vector<host::Ref<EventDispatcher>>& chain);

 private:
  bool mShiftKey;
  bool mCtrlKey;
  double mTimestamp = -1.0;
  std::vector<host::Ref<Touch>> mTouches;
  std::vector<host::Ref<EventDispatcher>> mVisitedObjects;
};

}  // namespace engine::events
