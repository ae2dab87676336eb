// Fixed-size blocks for the objects a render walks (tweens and their property
// records), carved from large chunks: blocks made one after the other lie one
// after the other in memory, so a walk over them reads memory in order
// instead of jumping around the heap. A freed block is reused by the next
// allocation of its size; chunks are kept for the rest of the run.
//
// Builds with the address sanitizer use the global heap instead, so that a
// freed block used again is still reported.
#pragma once

#include <cstddef>

namespace com::tweenkit::core {

class BlockPool {
 public:
  // The pool for blocks of `size` bytes (one per size, made on first use).
  static BlockPool& forSize(std::size_t size);
  void* allocate();
  void deallocate(void* block) noexcept;

  // While a Run lives, the next `count` blocks of `size` bytes come from one
  // stretch of memory, the last of it first: a list built by adding each new
  // object at its head then lies in memory in the order it is walked. Blocks
  // the run did not hand out are freed when it ends.
  class Run {
   public:
    Run(std::size_t size, std::size_t count);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

   private:
    BlockPool* mPool = nullptr;
  };

  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

 private:
  explicit BlockPool(std::size_t blockSize) : mBlockSize(blockSize) {}
  struct FreeBlock {
    FreeBlock* next;
  };
  std::size_t mBlockSize;
  void newChunk(std::size_t minBlocks);
  std::byte* mNext = nullptr;  // the next unused block of the newest chunk
  std::byte* mEnd = nullptr;
  FreeBlock* mFree = nullptr;      // freed blocks, the last freed first
  std::byte* mRunFirst = nullptr;  // the open run's first block
  std::byte* mRunNext = nullptr;   // its next block handed out (null: no run, or used up)
};

// Allocation through BlockPool for a class and its subclasses: add
//   static void* operator new(std::size_t size) { return pooledNew(size); }
//   static void operator delete(void* p, std::size_t size) { pooledDelete(p, size); }
void* pooledNew(std::size_t size);
void pooledDelete(void* block, std::size_t size) noexcept;

}  // namespace com::tweenkit::core
