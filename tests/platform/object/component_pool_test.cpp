// Component memory: blocks of every size class never overlap a live component, are reused after
// a destroy, and components of one class created in a row sit side by side.
#include "platform/object/component_pool.h"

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

template <size_t Bytes>
Made Make() {
  GameObject* object = GameObject::Create("O");
  auto begin = reinterpret_cast<uintptr_t>(object->AddComponent<Sized<Bytes>>());
  return {object, {begin, begin + sizeof(Sized<Bytes>)}};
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

using ComponentPoolTest = EngineTest;

TEST_F(ComponentPoolTest, LiveComponentsOfMixedSizesNeverOverlapThroughDestroyAndReuse) {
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
  std::sort(live.begin(), live.end(), [](Span a, Span b) { return a.begin < b.begin; });
  for (size_t i = 1; i < live.size(); ++i)
    ASSERT_LE(live[i - 1].end, live[i].begin) << "components " << i - 1 << " and " << i;
}

// Under AddressSanitizer components come from the global heap, so that it sees them come and go.
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(ComponentPoolTest, FreedBlockIsReusedByTheNextComponentOfItsSize) {
  auto* first = GameObject::Create("A")->AddComponent<Sized<40>>();
  void* address = first;
  DestroyImmediate(first->gameObject());
  auto* second = GameObject::Create("B")->AddComponent<Sized<40>>();
  EXPECT_EQ(static_cast<void*>(second), address);
}

TEST_F(ComponentPoolTest, ComponentsOfOneClassCreatedInARowSitSideBySide) {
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
#endif

}  // namespace
}  // namespace enginetest
