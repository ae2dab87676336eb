// Puts the game's static state back to the start: the tables, the event hub's
// dispatcher, the shared scheduler, a running shake, the player state with the
// local game service, and the game's clock and analytics.
#pragma once

namespace com::quillmoth {

void resetForTests();

}  // namespace com::quillmoth
