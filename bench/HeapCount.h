// Heap allocations made by the program so far. A benchmark linked with heap_count has every
// operator new counted; the memory comes from malloc as before.
#pragma once

#include <cstdint>

namespace bench {

uint64_t heapAllocations();

}  // namespace bench
