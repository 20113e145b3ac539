// Base of everything a Ref can point at: a slot in the object table with a generation,
// so handles to a destroyed object read as empty instead of dangling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/object/object_pool.h"

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Objects of one size are allocated side by side (see object_pool.h).
  static void* operator new(std::size_t size) { return ObjectPool::Objects().Allocate(size); }
  static void operator delete(void* memory, std::size_t size) {
    ObjectPool::Objects().Free(memory, size);
  }
  static void* operator new(std::size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
  }
  static void operator delete(void* memory, std::size_t, std::align_val_t alignment) {
    ::operator delete(memory, alignment);
  }

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }

  // Main thread only. Returns nullptr when the object in that slot is gone.
  static Object* Resolve(uint32_t slot, uint32_t generation);
  static size_t LiveCount();
  // How many objects have been destroyed so far. While it stays the same, a pointer to an object
  // that was alive stays good, so a caller that holds many handles can skip resolving them.
  // Inline: it is read around every OnDisable of a deactivation.
  static uint64_t Destructions() { return destructions_; }

 private:
  inline static uint64_t destructions_ = 0;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};
