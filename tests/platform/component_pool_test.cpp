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

// Compares raw component addresses to see how component storage is laid out. Payload size sets how
// large a component is, and each test turns pointers into numbers that it sorts, subtracts or
// compares. Addresses are noted while a component lives, because its pointer must not be followed
// once DestroyImmediate has run.
template <size_t Bytes>
class Sized : public Component {
 public:
  std::array<unsigned char, Bytes> payload{};
};

struct Span {
  uintptr_t begin = 0;
  uintptr_t end = 0;
};

// The size comes from the static type T, so a Component pointer has to be cast back to its Sized
// type first; otherwise the span would cover the base class alone.
template <class T>
Span SpanOf(const T* c) {
  auto begin = reinterpret_cast<uintptr_t>(c);
  return {begin, begin + sizeof(T)};
}

using ComponentPoolTest = EngineTest;

TEST_F(ComponentPoolTest, LiveComponentsOfMixedSizesNeverOverlapThroughDestroyAndReuse) {
  std::vector<Component*> live;
  std::vector<Span> spans;
  auto add = [&](int i) {
    GameObject* o = GameObject::Create("O");
    switch (i % 4) {
      case 0:
        live.push_back(o->AddComponent<Sized<1>>());
        spans.push_back(SpanOf(static_cast<Sized<1>*>(live.back())));
        break;
      case 1:
        live.push_back(o->AddComponent<Sized<40>>());
        spans.push_back(SpanOf(static_cast<Sized<40>*>(live.back())));
        break;
      case 2:
        live.push_back(o->AddComponent<Sized<500>>());
        spans.push_back(SpanOf(static_cast<Sized<500>*>(live.back())));
        break;
      case 3:
        live.push_back(o->AddComponent<Sized<3000>>());
        spans.push_back(SpanOf(static_cast<Sized<3000>*>(live.back())));
        break;
    }
  };
  for (int i = 0; i < 2000; ++i) add(i);
  // Steps of three against four kinds hit every size: indices 0, 3, 6 and 9 are kinds 0, 3, 2 and
  // 1.
  for (size_t i = 0; i < live.size(); i += 3) DestroyImmediate(live[i]->gameObject());
  std::vector<Span> kept;
  for (size_t i = 0; i < live.size(); ++i)
    if (i % 3 != 0) kept.push_back(spans[i]);
  live.clear();
  spans.clear();
  for (int i = 0; i < 1500; ++i) add(i);
  kept.insert(kept.end(), spans.begin(), spans.end());
  // Once sorted by start, checking neighbours is enough: if each span ends before the next begins,
  // no two spans can overlap.
  std::sort(kept.begin(), kept.end(), [](Span a, Span b) { return a.begin < b.begin; });
  for (size_t i = 1; i < kept.size(); ++i)
    ASSERT_LE(kept[i - 1].end, kept[i].begin) << "components " << i - 1 << " and " << i;
}

TEST_F(ComponentPoolTest, FreedBlockIsReusedByTheNextComponentOfItsSize) {
  auto* first = GameObject::Create("A")->AddComponent<Sized<40>>();
  void* address = first;
  DestroyImmediate(first->gameObject());
  auto* second = GameObject::Create("B")->AddComponent<Sized<40>>();
  EXPECT_EQ(static_cast<void*>(second), address);
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(ComponentPoolTest, ComponentsOfOneClassCreatedInARowSitSideBySide) {
  std::vector<Counter*> counters;
  for (int i = 0; i < 64; ++i) counters.push_back(GameObject::Create("C")->AddComponent<Counter>());
  int adjacent = 0;
  for (size_t i = 1; i < counters.size(); ++i) {
    auto gap =
        reinterpret_cast<uintptr_t>(counters[i]) - reinterpret_cast<uintptr_t>(counters[i - 1]);
    // The subtraction is unsigned, so a component placed below its predecessor gives a huge gap
    // and is not counted. Of 63 gaps, three may miss.
    if (gap >= sizeof(Counter) && gap < sizeof(Counter) + 16) ++adjacent;
  }
  // A new chunk may start once in a while; everything else follows its predecessor.
  EXPECT_GE(adjacent, 60);
}
#endif

}  // namespace
}  // namespace enginetest
