#include "platform/object/object_pool.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

namespace {
constexpr std::size_t kGranule = 16;    // also the alignment every block keeps
constexpr std::size_t kLargest = 1024;  // bigger blocks come from the global heap
constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;
// Chunks start on a cache line, so a block of 64 bytes is one line and a bigger one spans no
// more lines than it must.
constexpr std::align_val_t kChunkAlignment{64};

struct ChunkDelete {
  void operator()(char* chunk) const { ::operator delete(chunk, kChunkAlignment); }
};

struct FreeBlock {
  FreeBlock* next = nullptr;
};

struct SizeClass {
  FreeBlock* freeList = nullptr;
  char* cursor = nullptr;  // the unused tail of the newest chunk
  char* end = nullptr;
};

// Chunks live as long as the process: objects come and go with scenes, and a chunk is reused
// for the next scene's objects of the same size.
struct Pools {
  std::array<SizeClass, kLargest / kGranule> classes{};
  std::vector<std::unique_ptr<char, ChunkDelete>> chunks;
};

Pools& Instance() {
  // Never destroyed: objects still alive at exit free their memory into it after every other
  // static is gone.
  static Pools& pools = *new Pools;
  return pools;
}

// AddressSanitizer must see each object's memory come and go to catch use after destroy.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
}  // namespace

void* ObjectPool::Allocate(std::size_t size) {
  if (!kPooled || size > kLargest) return ::operator new(size);
  const std::size_t index = (size + kGranule - 1) / kGranule - 1;
  SizeClass& pool = Instance().classes[index];
  if (FreeBlock* block = pool.freeList) {
    pool.freeList = block->next;
    return block;
  }
  const std::size_t blockBytes = (index + 1) * kGranule;
  if (pool.cursor == nullptr || pool.end - pool.cursor < static_cast<std::ptrdiff_t>(blockBytes)) {
    auto& chunk = Instance().chunks.emplace_back(
        static_cast<char*>(::operator new(kChunkBytes, kChunkAlignment)));
    pool.cursor = chunk.get();
    pool.end = chunk.get() + kChunkBytes;
  }
  void* block = pool.cursor;
  pool.cursor += blockBytes;
  return block;
}

void ObjectPool::Free(void* memory, std::size_t size) {
  if (!memory) return;
  if (!kPooled || size > kLargest) {
    ::operator delete(memory);
    return;
  }
  SizeClass& pool = Instance().classes[(size + kGranule - 1) / kGranule - 1];
  pool.freeList = ::new (memory) FreeBlock{pool.freeList};
}
