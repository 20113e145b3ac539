#include "platform/object/object_pool.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {
constexpr std::size_t kGranule = 16;  // also the alignment every block keeps
constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;
constexpr std::size_t kSlabBytes = std::size_t{2} * 1024 * 1024;  // one huge page, aligned to it

// AddressSanitizer must see each block come and go to catch a use after free.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
}  // namespace

struct ObjectPool::FreeBlock {
  FreeBlock* next = nullptr;
};

ObjectPool::ObjectPool(std::size_t largest) : classes_(largest / kGranule) {}

ObjectPool::~ObjectPool() {
  for (char* slab : slabs_) std::free(slab);
}

ObjectPool& ObjectPool::Objects() {
  // Never destroyed: objects still alive at exit free their memory into it after every other
  // static is gone.
  static ObjectPool& pool = *new ObjectPool(1024);
  return pool;
}

void* ObjectPool::Allocate(std::size_t size) {
  const std::size_t index = (size + kGranule - 1) / kGranule - 1;
  if (!kPooled || index >= classes_.size()) return ::operator new(size);
  ++live_;
  SizeClass& pool = classes_[index];
  if (FreeBlock* block = pool.freeList) {
    pool.freeList = block->next;
    return block;
  }
  const std::size_t blockBytes = (index + 1) * kGranule;
  if (static_cast<std::size_t>(pool.end - pool.cursor) < blockBytes) {
    if (pool.cursor) ++pool.chunk;  // the rest of this chunk stays unused until the next restart
    if (pool.chunk == pool.chunks.size()) pool.chunks.push_back(NewChunk());
    pool.cursor = pool.chunks[pool.chunk];
    pool.end = pool.cursor + kChunkBytes;
  }
  void* block = pool.cursor;
  pool.cursor += blockBytes;
  return block;
}

char* ObjectPool::NewChunk() {
  if (slabCursor_ == slabEnd_) {
    char* slab = static_cast<char*>(std::aligned_alloc(kSlabBytes, kSlabBytes));
    if (!slab) throw std::bad_alloc();
    // From the second slab on: a small world (a menu, a test, a quick launch) would pay for
    // clearing a whole huge page it barely uses. Only a request: where the kernel has no huge
    // pages to give, the slab keeps small ones.
    if (!slabs_.empty()) madvise(slab, kSlabBytes, MADV_HUGEPAGE);
    slabs_.push_back(slab);
    slabCursor_ = slab;
    slabEnd_ = slab + kSlabBytes;
  }
  char* chunk = slabCursor_;
  slabCursor_ += kChunkBytes;
  return chunk;
}

void ObjectPool::Free(void* memory, std::size_t size) {
  if (!memory) return;
  const std::size_t index = (size + kGranule - 1) / kGranule - 1;
  if (!kPooled || index >= classes_.size()) {
    ::operator delete(memory);
    return;
  }
  if (--live_ == 0) {
    Restart();
    return;
  }
  SizeClass& pool = classes_[index];
  pool.freeList = ::new (memory) FreeBlock{pool.freeList};
}

void ObjectPool::Restart() {
  for (SizeClass& pool : classes_) {
    pool.freeList = nullptr;
    pool.chunk = 0;
    pool.cursor = pool.chunks.empty() ? nullptr : pool.chunks[0];
    pool.end = pool.chunks.empty() ? nullptr : pool.chunks[0] + kChunkBytes;
  }
}
