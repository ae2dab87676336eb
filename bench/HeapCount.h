// Heap allocations and heap bytes of the program so far. A benchmark linked with heap_count has
// every operator new counted; the memory comes from malloc as before.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

uint64_t heapAllocations();
// Bytes of operator new's blocks in use now (as malloc sized them).
size_t heapBytesInUse();
// The most bytes in use at once since the last resetHeapPeak (or the start).
size_t heapBytesPeak();
// Starts a new peak from what is in use now.
void resetHeapPeak();

}  // namespace bench
