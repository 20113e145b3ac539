// Test fixture for the equipment HUD and the pickups: the "FPS Player" and, on an object that is
// never activated (so their own start-up never runs), a menu handler and a gameplay handler
// registered in their slots and holding the gauges and lights the way the scenes wire them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/menu_handler.h"
#include "gameplay/gameplay_handler.h"
#include "platform/input/input.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/packages/first_person/fps_player_template.h"
#include "platform/packages/first_person/player_weapons.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/packages/night_vision.h"
#include "platform/random/random.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "tests/platform/package_fixture.h"

namespace equipmenttest {

// Builds one shared scene for the equipment tests, with a live player on one side and hand-wired
// menu and gameplay handlers on the other. SetUp creates the player first, because the menu's
// lights and flame are looked up among its children, then adds the HUD images that stand for
// charge and fuel. Derived fixtures call this SetUp first, then add the component under test and
// set starting values. The accessors read through the menu's fields, so tests look at the same
// objects the handlers are given.
class EquipmentTest : public packagetest::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    Random::InitState(3);
    GameObject* playerObject = Templates::Instantiate(fps_player::kTemplate);
    player = playerObject->GetComponent<FPSPlayer>();

    GameObject* registry = GameObject::Create("Registry");
    // Deactivated before the components are added; adding them to an active object would let their
    // start-up code run.
    registry->SetActive(false);
    menu = registry->AddComponent<MenuHandler>();
    gameplay = registry->AddComponent<GameplayHandler>();
    MenuHandler::menuHandler = menu;
    menu->gameplayHandler = gameplay;
    menu->Player = playerObject;
    menu->FlashLight = playerObject->FindChild(fps_player::kFlashLight);
    menu->SpotLight = playerObject->FindChild(fps_player::kSpotLight)->GetComponent<Light>();
    GameObject* flame = playerObject->FindChild(fps_player::kTorchLight);
    menu->FireWoodPointLight = flame->GetComponent<Light>();
    menu->FireParticle = flame->GetComponent<ParticleSystem>();

    GameObject* hud = GameObject::Create("HUD");
    cell = GameObject::Create("CellFill", hud)->AddComponent<Image>();
    menu->CellFillImage = cell;
    fuelBar = GameObject::Create("FuelBar", hud);
    // The bar starts hidden, so a test that finds it active knows something switched it on.
    fuelBar->SetActive(false);
    fuel = GameObject::Create("FuelFill", fuelBar)->AddComponent<Image>();
    gameplay->FuelBar = fuelBar;
    gameplay->FuelBarFillImage = fuel;
    // Derived fixtures add their fuel or battery handler after this frame, so it costs no fuel or
    // charge.
    Frames(1);
  }

  void TearDown() override {
    Input::Reset();
    PackageTest::TearDown();
  }

  // A failed assertion here ends Select but not the calling test, which goes on with whatever
  // weapon is in hand.
  void Select(int weapon) { ASSERT_TRUE(player->weapons->SelectWeapon(weapon)); }
  Light& Beam() const { return *menu->SpotLight; }
  Light& TorchLight() const { return *menu->FireWoodPointLight; }
  ParticleSystem& Flame() const { return *menu->FireParticle; }
  WeaponBehavior& FlashLight() const { return *menu->FlashLight->GetComponent<WeaponBehavior>(); }
  NightVisionEffect& Filter() const { return *player->NightVision(); }

  std::vector<std::string> InfoLines() const { return Lines(LogLevel::Info); }
  // Counts lines equal to the whole text; a line that merely contains it is not counted.
  static long Count(const std::vector<std::string>& lines, std::string_view text) {
    long count = 0;
    for (const auto& line : lines) count += line == text ? 1 : 0;
    return count;
  }

  FPSPlayer* player = nullptr;
  MenuHandler* menu = nullptr;
  GameplayHandler* gameplay = nullptr;
  Image* cell = nullptr;
  Image* fuel = nullptr;
  GameObject* fuelBar = nullptr;
};

}  // namespace equipmenttest
