// What a fixed physics step costs per collider at 100, 1,000, 10,000 and 100,000 colliders laid
// out as a level is: mostly static solid boxes, a trigger volume in every tenth place and a
// moving sphere inside each volume (so a tenth of the colliders are in a touching pair that
// hears Stay on every step); and one box-sphere contact, the controller's inner test.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/app/engine.h"
#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/shape.h"
#include "platform/scene/world.h"

namespace {

void BM_PhysicsStepPerCollider(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  Engine::ResetWorld();
  const int side = static_cast<int>(std::ceil(std::sqrt(count)));
  std::vector<Transform*> movers;
  for (int i = 0; i < count; ++i) {
    const int column = i % side;
    const int row = i / side;
    Vector3 place{static_cast<float>(column) * 3, 0, static_cast<float>(row) * 3};
    GameObject* object = GameObject::Create("Collider");
    switch (i % 10) {
      case 0: {
        auto* volume = object->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {2, 2, 2};
        object->transform.localPosition = place;
        break;
      }
      case 1: {
        auto* ball = object->AddComponent<SphereCollider>();
        ball->dynamic = true;
        // Inside the volume of the place before.
        object->transform.localPosition = place - Vector3{3, 0, 0};
        movers.push_back(&object->transform);
        break;
      }
      default:
        object->AddComponent<BoxCollider>();
        object->transform.localPosition = place;
        object->transform.localRotation = Quaternion::Euler(0, static_cast<float>(i % 90), 0);
    }
  }
  Physics::Step();  // the enters, outside the measurement
  float wobble = 0.1f;
  for (auto _ : state) {
    wobble = -wobble;
    for (Transform* t : movers) t->localPosition.x += wobble;
    Physics::Step();
  }
  state.counters["colliders"] = count;
  state.counters["per_item_ns"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Engine::ResetWorld();
}
BENCHMARK(BM_PhysicsStepPerCollider)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

// A capsule against a turned box: the test a character controller makes for each box near it.
void BM_CapsuleBoxContact(benchmark::State& state) {
  Shape box = Shape::Box({0, 0, 0}, Quaternion::Euler(0, 30, 0), {2, 0.5f, 2});
  Shape capsule = Shape::Capsule({0.5f, 1.4f, 0.3f}, 0.5f, 0.5f);
  for (auto _ : state) {
    capsule.center.x = -capsule.center.x;
    auto contact = ContactWithBox(box, capsule, 0.02f);
    benchmark::DoNotOptimize(contact);
  }
}
BENCHMARK(BM_CapsuleBoxContact);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv);
}
