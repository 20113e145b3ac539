// Base of everything a Ref can point at: a slot in the object table with a generation,
// so handles to a destroyed object read as empty instead of dangling.
#pragma once

#include <cstdint>
#include <string>

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }

  // Main thread only. Returns nullptr when the object in that slot is gone.
  static Object* Resolve(uint32_t slot, uint32_t generation);
  static size_t LiveCount();

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};
