// Puts the game's static state back to the start: the tables, the event hub's
// dispatcher, the shared scheduler and a running shake.
#pragma once

namespace com::quillmoth {

void resetForTests();

}  // namespace com::quillmoth
