// Fixed-size blocks for the objects a render walks (tweens and their property
// records), carved from large chunks: blocks made one after the other lie one
// after the other in memory, so a walk over them reads memory in order
// instead of jumping around the heap. A freed block is reused by the next
// allocation of its size; chunks are kept for the rest of the run. Like the
// rest of the library, pools are used from the script thread alone.
//
// Builds with the address sanitizer use the global heap instead, so that a
// freed block used again is still reported.
#pragma once

#include <cstddef>

namespace com::tweenkit::core {

class BlockPool {
 public:
  // The pool for objects of `size` bytes that start `lineOffset` bytes into
  // a cache line (one per size and offset, made on first use). An offset
  // lets the fields a walk reads share one line when what comes before them
  // (an object header) is not read.
  static BlockPool& forSize(std::size_t size, std::size_t lineOffset = 0);
  void* allocate();
  void deallocate(void* object) noexcept;

  // While a Run lives, the next `count` objects of a pool come from one
  // stretch of memory, the last of it first: a list built by adding each new
  // object at its head then lies in memory in the order it is walked. Blocks
  // the run did not hand out are freed when it ends.
  class Run {
   public:
    Run(std::size_t size, std::size_t lineOffset, std::size_t count);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

   private:
    BlockPool* mPool = nullptr;
  };

  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

 private:
  BlockPool(std::size_t blockSize, std::size_t lineOffset)
      : mBlockSize(blockSize), mOffset(lineOffset) {}
  struct FreeBlock {
    FreeBlock* next;
  };
  std::size_t mBlockSize;
  std::size_t mOffset;
  void newChunk(std::size_t minBlocks);
  void freeBlock(std::byte* block) noexcept;
  std::byte* mNext = nullptr;  // the next unused block of the newest chunk
  std::byte* mEnd = nullptr;
  FreeBlock* mFree = nullptr;      // freed blocks, the last freed first
  std::byte* mRunFirst = nullptr;  // the open run's first block
  std::byte* mRunNext = nullptr;   // its next block handed out (null: no run, or used up)
};

// Allocation through BlockPool for a class and its subclasses: add
//   static void* operator new(std::size_t size) { return pooledNew(size); }
//   static void operator delete(void* p, std::size_t size) { pooledDelete(p, size); }
void* pooledNew(std::size_t size, std::size_t lineOffset = 0);
void pooledDelete(void* object, std::size_t size, std::size_t lineOffset = 0) noexcept;

}  // namespace com::tweenkit::core
