/*
 * Hands out fixed-size memory blocks cut from large chunks, with one pool for each pair of block
 * size and line offset. pooledNew() and pooledDelete() both find the pool through forSize(), so
 * they must be given the same size and offset for an object. Freed blocks are kept for reuse.
 * Under the address sanitizer the pools are bypassed, so that it can watch each object as its own
 * heap allocation.
 */
#include "com/tweenkit/core/BlockPool.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TWEENKIT_HEAP_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TWEENKIT_HEAP_BLOCKS 1
#endif
#endif

namespace com::tweenkit::core {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
// Blocks start on a cache line: an object's first fields share one line.
constexpr std::size_t kAlign = 64;

}  // namespace

BlockPool& BlockPool::forSize(std::size_t size, std::size_t lineOffset) {
  lineOffset %= kAlign;
  // Rounds up to whole cache lines, offset included: size 100 with offset 16 gives 179 / 64 = 2
  // lines, or 128 bytes.
  const std::size_t blockSize = (size + lineOffset + kAlign - 1) / kAlign * kAlign;
  // Never destroyed: objects released while the program exits still return their blocks.
  static auto& pools = *new std::vector<BlockPool*>();
  for (BlockPool* pool : pools) {
    if (pool->mBlockSize == blockSize && pool->mOffset == lineOffset) return *pool;
  }
  pools.push_back(new BlockPool(blockSize, lineOffset));
  return *pools.back();
}

void BlockPool::newChunk(std::size_t minBlocks) {
  // What is left of the current chunk goes to the free blocks.
  while (mNext != mEnd) freeBlock(std::exchange(mNext, mNext + mBlockSize));
  // Blocks of 128 bytes come 512 to a chunk; blocks above 4096 bytes still come at least 16 at a
  // time. A run may ask for more, since its blocks must be contiguous.
  const std::size_t count = std::max({kChunkBytes / mBlockSize, minBlocks, std::size_t(16)});
  mNext = static_cast<std::byte*>(::operator new(count* mBlockSize, std::align_val_t(kAlign)));
  mEnd = mNext + count * mBlockSize;
}

void* BlockPool::allocate() {
  std::byte* block;
  // An open run is used first, from its highest block down to mRunFirst; once it is used up,
  // allocation falls back to the free blocks and then the chunk.
  if (mRunNext) {
    block = mRunNext;
    mRunNext = block == mRunFirst ? nullptr : block - mBlockSize;
  } else if (mFree) {
    block = reinterpret_cast<std::byte*>(std::exchange(mFree, mFree->next));
  } else {
    if (mNext == mEnd) newChunk(1);
    block = std::exchange(mNext, mNext + mBlockSize);
  }
  return block + mOffset;
}

void BlockPool::deallocate(void* object) noexcept {
  freeBlock(static_cast<std::byte*>(object) - mOffset);
}

// The link is written into the block itself, so the object there must already be destroyed. The
// block freed last is reused first.
void BlockPool::freeBlock(std::byte* block) noexcept { mFree = ::new (block) FreeBlock{mFree}; }

BlockPool::Run::Run([[maybe_unused]] std::size_t size, [[maybe_unused]] std::size_t lineOffset,
                    [[maybe_unused]] std::size_t count) {
#ifndef TWEENKIT_HEAP_BLOCKS
  if (count == 0) return;
  BlockPool& pool = forSize(size, lineOffset);
  // mPool stays null here, so this run's destructor leaves the outer run alone.
  if (pool.mRunNext) return;  // runs do not nest: the outer one goes on
  if (std::size_t(pool.mEnd - pool.mNext) < count * pool.mBlockSize) pool.newChunk(count);
  pool.mRunFirst = pool.mNext;
  pool.mNext += count * pool.mBlockSize;
  pool.mRunNext = pool.mRunFirst + (count - 1) * pool.mBlockSize;
  mPool = &pool;
#endif
}

BlockPool::Run::~Run() {
  if (!mPool) return;
  BlockPool& pool = *mPool;
  if (pool.mRunNext) {
    // Blocks were taken from the top, so the unused ones lie from mRunFirst up to mRunNext: of 4
    // with one taken, the lower 3 are freed.
    for (std::byte* block = pool.mRunFirst; block <= pool.mRunNext; block += pool.mBlockSize) {
      pool.freeBlock(block);
    }
  }
  pool.mRunFirst = pool.mRunNext = nullptr;
}

#ifdef TWEENKIT_HEAP_BLOCKS
void* pooledNew(std::size_t size, std::size_t) { return ::operator new(size); }
void pooledDelete(void* object, std::size_t, std::size_t) noexcept { ::operator delete(object); }
#else
void* pooledNew(std::size_t size, std::size_t lineOffset) {
  return BlockPool::forSize(size, lineOffset).allocate();
}
void pooledDelete(void* object, std::size_t size, std::size_t lineOffset) noexcept {
  BlockPool::forSize(size, lineOffset).deallocate(object);
}
#endif

}  // namespace com::tweenkit::core
