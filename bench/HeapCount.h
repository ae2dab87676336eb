// Heap allocations and heap bytes of the program so far. A benchmark linked with heap_count has
// every operator new counted; the memory comes from malloc as before.
//
// It can also say where allocations come from: while capturing is on, each allocation made on
// the capturing thread leaves the return addresses of its call stack in a fixed buffer (nothing
// else happens in the allocation); the addresses are named only when asked, at report time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bench {

uint64_t heapAllocations();
// Bytes of operator new's blocks in use now (as malloc sized them).
size_t heapBytesInUse();
// The most bytes in use at once since the last resetHeapPeak (or the start).
size_t heapBytesPeak();
// Starts a new peak from what is in use now.
void resetHeapPeak();

constexpr int kTraceDepth = 32;

// The call stack of one allocation, innermost first.
struct AllocationTrace {
  int depth = 0;
  void* frames[kTraceDepth];
};

// Starts keeping the call stacks of the calling thread's allocations (other threads' are only
// counted), up to a fixed number until the next clearTraces(); stops keeping them.
void startTracing();
void stopTracing();
// The call stacks kept since the last clear, and how many did not fit.
std::span<const AllocationTrace> tracedAllocations();
size_t droppedTraces();
void clearTraces();

// The functions of a call stack above the allocator and the standard library (operator new,
// std:: and __gnu_cxx:: code, host::make), innermost first, demangled; a function without a
// symbol reads as its module and offset.
std::vector<std::string> callersOf(const AllocationTrace& trace);

}  // namespace bench
