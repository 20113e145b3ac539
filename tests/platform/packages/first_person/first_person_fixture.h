// Test helpers for the first-person package: a world with a floor, the "FPS Player" template
// and a recorder that notes every call the package makes into the game's hooks, in order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/packages/first_person/first_person_hooks.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/packages/first_person/fps_player_template.h"
#include "platform/packages/first_person/fps_walker.h"
#include "platform/packages/first_person/player_weapons.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/physics/collider.h"
#include "platform/random/random.h"
#include "tests/platform/package_fixture.h"

namespace fpstest {

// Answers "PickUpItem" and counts the calls.
class UseRecorder : public Component {
  COMPONENT(UseRecorder)
 public:
  int uses = 0;
  void PickUpItem() { ++uses; }
  static void Describe(auto& c) { c.Method("PickUpItem", &UseRecorder::PickUpItem); }
};

class FirstPersonTest : public packagetest::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    Random::InitState(7);
    FirstPersonHooks::hideButtons = [this] { calls.push_back("hideButtons"); };
    FirstPersonHooks::showButtons = [this] { calls.push_back("showButtons"); };
    FirstPersonHooks::setPauseButtonActive = [this](bool active) {
      calls.push_back(active ? "pause on" : "pause off");
    };
    FirstPersonHooks::raiseLevelFailed = [this] { calls.push_back("levelFailed"); };
    FirstPersonHooks::setBatteryGaugeVisible = [this](bool visible) {
      calls.push_back(visible ? "gauge shown" : "gauge hidden");
    };
    FirstPersonHooks::showWeaponSwapButton = [this] { calls.push_back("swap button"); };
  }
  void TearDown() override {
    PackageTest::TearDown();
    FirstPersonHooks::Clear();
  }

  // A solid box given by its centre and size.
  static GameObject* Box(const char* name, Vector3 center, Vector3 size) {
    GameObject* box = GameObject::Create(name);
    box->transform.SetLocalPosition(center);
    box->AddComponent<BoxCollider>()->size = size;
    return box;
  }
  // A wide floor whose top is at height y.
  static GameObject* Floor(float y = 0) { return Box("Floor", {0, y - 0.5f, 0}, {200, 1, 200}); }

  // The player standing at `feet`, woken and through its first frame.
  FPSPlayer* SpawnPlayer(Vector3 feet = {0, 0, 0}) {
    GameObject* root = Templates::Instantiate(fps_player::kTemplate);
    root->transform.SetLocalPosition(feet);
    Frames(1);
    calls.clear();
    return root->GetComponent<FPSPlayer>();
  }

  std::vector<std::string> TakeCalls() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }

  std::vector<std::string> calls;
};

}  // namespace fpstest
