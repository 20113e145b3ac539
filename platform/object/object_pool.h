// Memory for what the main thread makes and unmakes all the time: every Object (game objects and
// components), the lists they keep, and routine frames, each kind from a pool of its own. A pool
// keeps one size class per 16 bytes: blocks of a class made in a row sit side by side, carved
// from 64 KiB chunks that start on a cache line (so a block of 64 bytes is one line), and a freed
// block is the next one of its size handed out. Once every block of a pool is free, carving starts
// again from each class's first chunk, so reuse in freeing order does not scatter blocks made
// together over all the memory the pool has: a scene's objects and routines built anew after a
// teardown lie in the order they are made, and a frame walks them in address order. Chunks are
// kept as long as the pool and reused by the next blocks of their class. They are cut from 2 MiB
// slabs, and the kernel is asked to back those after the first with huge pages: a world of
// 100,000 objects spans some 100 MB, and with 4 KiB pages nearly every object a walk reaches is
// on a page the processor has to look up again.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class ObjectPool {
 public:
  // Blocks of up to `largest` bytes are pooled; bigger ones come from the global heap.
  explicit ObjectPool(std::size_t largest);
  // The pools of objects and frames are never destroyed; one made for a while (a test's) takes
  // its chunks with it.
  ~ObjectPool();
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;
  // Main thread only.
  void* Allocate(std::size_t size);
  void Free(void* memory, std::size_t size);

  // The pool of every Object and of the lists they keep.
  static ObjectPool& Objects();

 private:
  struct FreeBlock;
  struct SizeClass {
    FreeBlock* freeList = nullptr;
    char* cursor = nullptr;  // the unused tail of the chunk being carved
    char* end = nullptr;
    std::size_t chunk = 0;  // the one being carved
    std::vector<char*> chunks;
  };
  void Restart();
  char* NewChunk();
  std::vector<SizeClass> classes_;
  std::vector<char*> slabs_;
  char* slabCursor_ = nullptr;  // the unused tail of the newest slab
  char* slabEnd_ = nullptr;
  std::size_t live_ = 0;
};

// For the small lists every game object keeps (its children, its components): they come and go
// with the objects, so their storage comes from the same pool.
template <class T>
struct PoolAllocator {
  static_assert(alignof(T) <= 16, "pool blocks keep 16-byte alignment");
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}
  T* allocate(std::size_t n) {
    return static_cast<T*>(ObjectPool::Objects().Allocate(n * sizeof(T)));
  }
  void deallocate(T* memory, std::size_t n) { ObjectPool::Objects().Free(memory, n * sizeof(T)); }
  friend bool operator==(PoolAllocator, PoolAllocator) { return true; }
};

// The objects a game object owns, in order.
template <class T>
using OwnedList = std::vector<std::unique_ptr<T>, PoolAllocator<std::unique_ptr<T>>>;
