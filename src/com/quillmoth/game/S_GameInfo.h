// The game-wide event hub: screens listen on its dispatcher for changes of the
// player's state, so they need no reference to the code that changed it.
// Nothing is per instance; the dispatcher lives for the whole run.
#pragma once

#include "engine/events/EventDispatcher.h"
#include "host/core/Object.h"

namespace com::quillmoth::game {

class S_GameInfo {
 public:
  S_GameInfo() = delete;

  // Premium currency, stamina, player data or task count changed.
  static constexpr const char* INFO_UPDATE = "infoUpdate";
  // A share completed.
  static constexpr const char* INFO_SHARE_COUNT = "infoShareCount";
  // A skill's count went up or down.
  static constexpr const char* SKILL_NUM_UPDATE = "skillNumUpdate";

  // Made on first use and kept for the rest of the run.
  static const host::Ref<engine::events::EventDispatcher>& dispatcher();

  // Both leave the dispatcher and its listeners as they are.
  static void clear();
  static void reset();

  // internal:
  // Drops the dispatcher (and its listeners); the next use makes a new one.
  static void resetForTests();
};

}  // namespace com::quillmoth::game
