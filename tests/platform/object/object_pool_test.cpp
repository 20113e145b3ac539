// Object memory: blocks of every size class never overlap a live component, game object or the
// lists they keep, are reused after a destroy, and objects created in a row sit side by side,
// again so after a whole tree of them is destroyed and built anew; and the pool type itself.
#include "platform/object/object_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "tests/platform/engine_probe.h"

namespace enginetest {
namespace {

template <size_t Bytes>
class Sized : public Component {
 public:
  std::array<unsigned char, Bytes> payload{};
};

struct Span {
  uintptr_t begin = 0;
  uintptr_t end = 0;
};

struct Made {
  GameObject* object = nullptr;
  Span span;
};

Span SpanOf(const void* object, size_t bytes) {
  auto begin = reinterpret_cast<uintptr_t>(object);
  return {begin, begin + bytes};
}

// A root with a component and a child, so the pools also hold the root's list of children and
// each object's list of components.
template <size_t Bytes>
Made Make() {
  GameObject* object = GameObject::Create("O");
  GameObject::Create("Child", object);
  return {object, SpanOf(object->AddComponent<Sized<Bytes>>(), sizeof(Sized<Bytes>))};
}

void AddSpans(const GameObject& object, std::vector<Span>& spans) {
  spans.push_back(SpanOf(&object, sizeof(GameObject)));
  const auto& children = object.children();
  const auto& components = object.components();
  spans.push_back(SpanOf(children.data(), children.capacity() * sizeof(children[0])));
  spans.push_back(SpanOf(components.data(), components.capacity() * sizeof(components[0])));
  for (const auto& child : children) AddSpans(*child, spans);
}

// One of each size class family: small, medium, the largest pooled, and one from the heap.
Made MakeOfKind(int i) {
  switch (i % 4) {
    case 0:
      return Make<1>();
    case 1:
      return Make<40>();
    case 2:
      return Make<500>();
    default:
      return Make<3000>();
  }
}

using ObjectPoolTest = EngineTest;

TEST_F(ObjectPoolTest, LiveComponentsOfMixedSizesNeverOverlapThroughDestroyAndReuse) {
  std::vector<Made> made;
  for (int i = 0; i < 2000; ++i) made.push_back(MakeOfKind(i));
  std::vector<Span> live;
  for (size_t i = 0; i < made.size(); ++i) {
    if (i % 3 == 0) {
      DestroyImmediate(made[i].object);
    } else {
      live.push_back(made[i].span);
    }
  }
  for (int i = 0; i < 1500; ++i) live.push_back(MakeOfKind(i).span);
  for (const auto& root : World::Roots()) AddSpans(*root, live);
  std::erase_if(live, [](Span s) { return s.begin == s.end; });  // lists that hold nothing
  std::sort(live.begin(), live.end(), [](Span a, Span b) { return a.begin < b.begin; });
  for (size_t i = 1; i < live.size(); ++i)
    ASSERT_LE(live[i - 1].end, live[i].begin) << "components " << i - 1 << " and " << i;
}

// Under AddressSanitizer components come from the global heap, so that it sees them come and go.
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(ObjectPoolTest, FreedBlockIsReusedByTheNextComponentOfItsSize) {
  auto* first = GameObject::Create("A")->AddComponent<Sized<40>>();
  void* address = first;
  DestroyImmediate(first->gameObject());
  auto* second = GameObject::Create("B")->AddComponent<Sized<40>>();
  EXPECT_EQ(static_cast<void*>(second), address);
}

TEST_F(ObjectPoolTest, ComponentsOfOneClassCreatedInARowSitSideBySide) {
  // A size no other test uses, so no freed blocks of earlier tests come back first.
  using Rare = Sized<232>;
  std::vector<Rare*> made;
  for (int i = 0; i < 64; ++i) made.push_back(GameObject::Create("C")->AddComponent<Rare>());
  int adjacent = 0;
  for (size_t i = 1; i < made.size(); ++i) {
    auto gap = reinterpret_cast<uintptr_t>(made[i]) - reinterpret_cast<uintptr_t>(made[i - 1]);
    if (gap >= sizeof(Rare) && gap < sizeof(Rare) + 16) ++adjacent;
  }
  // A new chunk may start once in a while; everything else follows its predecessor.
  EXPECT_GE(adjacent, 60);
}

TEST_F(ObjectPoolTest, TreeBuiltAgainAfterItsTeardownGetsItsMemoryBackInCreationOrder) {
  auto build = [] {
    std::vector<uintptr_t> addresses;
    for (int i = 0; i < 200; ++i) {
      GameObject* root = GameObject::Create("Root");
      GameObject* child = GameObject::Create("Child", root);
      addresses.push_back(reinterpret_cast<uintptr_t>(root));
      addresses.push_back(reinterpret_cast<uintptr_t>(child));
      addresses.push_back(reinterpret_cast<uintptr_t>(child->AddComponent<Sized<1>>()));
    }
    return addresses;
  };
  std::vector<uintptr_t> first = build();
  // Newest first, as a scene unload and a world's teardown destroy them.
  World::Clear();
  std::vector<uintptr_t> second = build();
  EXPECT_EQ(second, first);
  // Within a kind, each follows the one made before it, but where a new chunk starts.
  int ascending = 0;
  for (size_t i = 3; i < second.size(); ++i) ascending += second[i] > second[i - 3];
  EXPECT_GE(ascending, static_cast<int>(second.size()) - 3 - 6);
}

// The pool itself, on an instance of its own: a freed block is the next of its size handed out,
// a block still out is never handed out again, and once every block is free, carving starts again
// from the first chunk of each size, in order. Blocks too big for the pool come from the heap and
// do not keep it from starting again.
TEST(ObjectPoolInstance, StartsAgainFromItsFirstChunksOnceEveryBlockIsFree) {
  ObjectPool pool(256);
  std::vector<void*> small, large;
  for (int i = 0; i < 3000; ++i) small.push_back(pool.Allocate(48));  // more than a chunk
  for (int i = 0; i < 10; ++i) large.push_back(pool.Allocate(200));
  void* heap = pool.Allocate(4000);
  void* kept = small[1500];
  for (void* block : small)
    if (block != kept) pool.Free(block, 48);
  for (void* block : large) pool.Free(block, 200);
  // One block is still out: freed ones come back newest first, and never the one kept.
  EXPECT_EQ(pool.Allocate(200), large.back());
  EXPECT_EQ(pool.Allocate(48), small.back());
  std::vector<void*> again;
  for (int i = 0; i < 2998; ++i) again.push_back(pool.Allocate(48));
  EXPECT_EQ(std::count(again.begin(), again.end(), kept), 0);
  for (void* block : again) pool.Free(block, 48);
  pool.Free(small.back(), 48);
  pool.Free(large.back(), 200);
  pool.Free(kept, 48);
  // Every block is free (the heap's one does not count): the same sizes come back in the order
  // they were first carved.
  for (size_t i = 0; i < small.size(); ++i) ASSERT_EQ(pool.Allocate(48), small[i]) << i;
  EXPECT_EQ(pool.Allocate(200), large.front());
  pool.Free(heap, 4000);
}

// Chunks are cut from slabs of 2 MiB: blocks of a pool far larger than one slab, of two sizes
// carved in turn, never overlap, and after a restart the same sequence gets the same blocks.
TEST(ObjectPoolInstance, BlocksOverManySlabsNeverOverlapAndComeBackInOrder) {
  ObjectPool pool(1024);
  auto carve = [&pool] {
    std::vector<Span> spans;
    for (int i = 0; i < 6000; ++i) {  // about 6.5 MB
      const size_t bytes = i % 3 == 0 ? 48 : 1024;
      spans.push_back(SpanOf(pool.Allocate(bytes), bytes));
    }
    return spans;
  };
  std::vector<Span> first = carve();
  std::vector<Span> sorted = first;
  std::sort(sorted.begin(), sorted.end(), [](Span a, Span b) { return a.begin < b.begin; });
  for (size_t i = 1; i < sorted.size(); ++i)
    ASSERT_LE(sorted[i - 1].end, sorted[i].begin) << "blocks " << i - 1 << " and " << i;
  for (const Span& span : first)
    pool.Free(reinterpret_cast<void*>(span.begin), span.end - span.begin);
  std::vector<Span> second = carve();
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(second[i].begin, first[i].begin) << i;
  for (const Span& span : second)
    pool.Free(reinterpret_cast<void*>(span.begin), span.end - span.begin);
}
#endif

}  // namespace
}  // namespace enginetest
