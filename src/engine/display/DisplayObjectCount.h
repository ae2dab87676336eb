// How many display objects are alive: made and not yet destroyed, whatever holds them. For
// long-run checks that a program lets go of what it no longer shows.
#pragma once

#include <cstdint>

namespace engine::display {

int64_t liveDisplayObjects();

}  // namespace engine::display
