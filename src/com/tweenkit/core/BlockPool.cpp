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

BlockPool& BlockPool::forSize(std::size_t size) {
  size = (size + kAlign - 1) / kAlign * kAlign;
  // Never destroyed: objects released while the program exits still return their blocks.
  static auto& pools = *new std::vector<std::pair<std::size_t, BlockPool*>>();
  for (const auto& [blockSize, pool] : pools) {
    if (blockSize == size) return *pool;
  }
  pools.emplace_back(size, new BlockPool(size));
  return *pools.back().second;
}

void BlockPool::newChunk(std::size_t minBlocks) {
  // What is left of the current chunk goes to the free blocks.
  while (mNext != mEnd) deallocate(std::exchange(mNext, mNext + mBlockSize));
  const std::size_t count = std::max({kChunkBytes / mBlockSize, minBlocks, std::size_t(16)});
  mNext = static_cast<std::byte*>(::operator new(count* mBlockSize, std::align_val_t(kAlign)));
  mEnd = mNext + count * mBlockSize;
}

void* BlockPool::allocate() {
  if (mRunNext) {
    std::byte* block = mRunNext;
    mRunNext = block == mRunFirst ? nullptr : block - mBlockSize;
    return block;
  }
  if (mFree) return std::exchange(mFree, mFree->next);
  if (mNext == mEnd) newChunk(1);
  return std::exchange(mNext, mNext + mBlockSize);
}

void BlockPool::deallocate(void* block) noexcept { mFree = ::new (block) FreeBlock{mFree}; }

BlockPool::Run::Run([[maybe_unused]] std::size_t size, [[maybe_unused]] std::size_t count) {
#ifndef TWEENKIT_HEAP_BLOCKS
  if (count == 0) return;
  BlockPool& pool = forSize(size);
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
    for (std::byte* block = pool.mRunFirst; block <= pool.mRunNext; block += pool.mBlockSize) {
      pool.deallocate(block);
    }
  }
  pool.mRunFirst = pool.mRunNext = nullptr;
}

#ifdef TWEENKIT_HEAP_BLOCKS
void* pooledNew(std::size_t size) { return ::operator new(size); }
void pooledDelete(void* block, std::size_t) noexcept { ::operator delete(block); }
#else
void* pooledNew(std::size_t size) { return BlockPool::forSize(size).allocate(); }
void pooledDelete(void* block, std::size_t size) noexcept {
  BlockPool::forSize(size).deallocate(block);
}
#endif

}  // namespace com::tweenkit::core
