// Memory for every Object (game objects and components): one pool per size class, so objects of a
// class made in a row sit side by side, the frame loop walks them in address order rather than
// all over the heap, and a scene's teardown frees them without the general heap's bookkeeping.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class ObjectPool {
 public:
  // Main thread only, as every Object.
  static void* Allocate(std::size_t size);
  static void Free(void* memory, std::size_t size);
};

// For the small lists every game object keeps (its children, its components): they come and go
// with the objects, so their storage comes from the same pools.
template <class T>
struct PoolAllocator {
  static_assert(alignof(T) <= 16, "pool blocks keep 16-byte alignment");
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(ObjectPool::Allocate(n * sizeof(T))); }
  void deallocate(T* memory, std::size_t n) { ObjectPool::Free(memory, n * sizeof(T)); }
  friend bool operator==(PoolAllocator, PoolAllocator) { return true; }
};

// The objects a game object owns, in order.
template <class T>
using OwnedList = std::vector<std::unique_ptr<T>, PoolAllocator<std::unique_ptr<T>>>;
