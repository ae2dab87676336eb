#include "HeapCount.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> sAllocations{0};
std::atomic<size_t> sBytesInUse{0};
std::atomic<size_t> sBytesPeak{0};

// Blocks are counted at the size malloc gave them, so that a block is taken away at the size it
// was added with, whichever form of delete frees it.
void* counted(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  sAllocations.fetch_add(1, std::memory_order_relaxed);
  const size_t size = malloc_usable_size(p);
  const size_t inUse = sBytesInUse.fetch_add(size, std::memory_order_relaxed) + size;
  size_t peak = sBytesPeak.load(std::memory_order_relaxed);
  while (inUse > peak &&
         !sBytesPeak.compare_exchange_weak(peak, inUse, std::memory_order_relaxed)) {
  }
  return p;
}

void release(void* p) noexcept {
  if (p == nullptr) return;
  sBytesInUse.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

void* countedAllocation(std::size_t size) { return counted(std::malloc(size == 0 ? 1 : size)); }

void* countedAllocation(std::size_t size, std::align_val_t alignment) {
  const std::size_t align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a multiple of the alignment.
  const std::size_t rounded = (size + align - 1) / align * align;
  return counted(std::aligned_alloc(align, rounded == 0 ? align : rounded));
}

}  // namespace

namespace bench {

uint64_t heapAllocations() { return sAllocations.load(std::memory_order_relaxed); }
size_t heapBytesInUse() { return sBytesInUse.load(std::memory_order_relaxed); }
size_t heapBytesPeak() { return sBytesPeak.load(std::memory_order_relaxed); }
void resetHeapPeak() { sBytesPeak.store(heapBytesInUse(), std::memory_order_relaxed); }

}  // namespace bench

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void* operator new(std::size_t size, std::align_val_t a) { return countedAllocation(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return countedAllocation(size, a); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
