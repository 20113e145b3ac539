// Start-up of the packages: the systems join the frame loop once, however often it is called.
#include <gtest/gtest.h>

#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "tests/platform/package_fixture.h"

namespace {

using packagetest::PackageTest;

class StayCounter : public Component {
  COMPONENT(StayCounter)
 public:
  int stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
};

class PackagesStartupTest : public PackageTest {};

TEST_F(PackagesStartupTest, CallingInitPackagesAgainDoesNotStepTheSystemsTwice) {
  InitPackages();
  InitPackages();
  GameObject* zone = GameObject::Create("Zone");
  zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
  auto* counter = zone->AddComponent<StayCounter>();
  GameObject::Create("Player")->AddComponent<CharacterController>();
  Frames(1, 0.02);  // enter
  Frames(5, 0.02);
  EXPECT_EQ(counter->stays, 5) << "one stay per fixed step";
}

}  // namespace
