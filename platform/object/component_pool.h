// Memory for components: one pool per size class, so the components of a class sit side by side
// and the frame loop walks them in address order rather than all over the heap.
#pragma once

#include <cstddef>

class ComponentPool {
 public:
  // Main thread only, as every Object.
  static void* Allocate(std::size_t size);
  static void Free(void* memory, std::size_t size);
};
