// How many display objects are alive: made and not yet destroyed, whatever holds them. For
// long-run checks that a program lets go of what it no longer shows. And how many were ever
// made, for measurements that tell frames making display objects from the others.
#pragma once

#include <cstdint>

namespace engine::display {

int64_t liveDisplayObjects();
int64_t madeDisplayObjects();

}  // namespace engine::display
