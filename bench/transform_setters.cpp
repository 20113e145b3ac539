// What a transform's setters cost now that each change is stamped (so caches of world poses
// know what moved): setting the local position, rotation and scale of 1,000 objects, beside
// plain stores of the same values into plain objects of the same size, allocated one by one as
// the objects are.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/app/engine.h"
#include "platform/object/game_object.h"

namespace {

constexpr int kObjects = 1000;

// The baseline: the three values as plain fields, in an object as big as a game object.
struct PlainPose {
  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale = Vector3::one();
  char rest[sizeof(GameObject) - sizeof(Vector3) * 2 - sizeof(Quaternion)] = {};
};
static_assert(sizeof(PlainPose) == sizeof(GameObject));

void BM_TransformSettersOverPlainStores(benchmark::State& state) {
  Engine::ResetWorld();
  std::vector<Transform*> transforms;
  for (int i = 0; i < kObjects; ++i) transforms.push_back(&GameObject::Create("Box")->transform);
  std::vector<std::unique_ptr<PlainPose>> plain;
  for (int i = 0; i < kObjects; ++i) plain.push_back(std::make_unique<PlainPose>());
  Interleaved sides;
  float step = 0;
  for (auto _ : state) {
    // A new value every call, so every set is a change the stamp must record.
    step += 0.25f;
    const Vector3 at{step, 1, 2};
    const Quaternion turn = Quaternion::Euler(0, step, 0);
    const Vector3 scale{1, step, 1};
    sides.Measured([&] {
      for (Transform* t : transforms) {
        t->SetLocalPosition(at);
        t->SetLocalRotation(turn);
        t->SetLocalScale(scale);
      }
      benchmark::ClobberMemory();
    });
    sides.Baseline([&] {
      for (auto& p : plain) {
        p->localPosition = at;
        p->localRotation = turn;
        p->localScale = scale;
      }
      benchmark::ClobberMemory();
    });
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
  sides.Report(state, 1.3);
  Engine::ResetWorld();
}
BENCHMARK(BM_TransformSettersOverPlainStores);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv);
}
