/*
 * Keeps one shared event dispatcher behind a function-local static, created on demand.
 */
#include "com/quillmoth/game/S_GameInfo.h"

namespace com::quillmoth::game {

namespace {
host::Ref<engine::events::EventDispatcher>& slot() {
  static host::Ref<engine::events::EventDispatcher> dispatcher;
  return dispatcher;
}
}  // namespace

const host::Ref<engine::events::EventDispatcher>& S_GameInfo::dispatcher() {
  auto& d = slot();
  if (!d) d = host::make<engine::events::EventDispatcher>();
  return d;
}

void S_GameInfo::clear() {}
void S_GameInfo::reset() {}

// References already held elsewhere keep the old dispatcher alive, but its listeners miss events
// sent through the new one.
void S_GameInfo::resetForTests() { slot() = nullptr; }

}  // namespace com::quillmoth::game
