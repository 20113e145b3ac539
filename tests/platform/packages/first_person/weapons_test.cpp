// The weapon set: flags per weapon, selection and its battery-gauge hook, the flashlight's
// beam, and weapon pickups.
#include "platform/packages/first_person/weapon_pickup.h"
#include "platform/packages/night_vision.h"
#include "tests/platform/packages/first_person/first_person_fixture.h"
#include "tests/support/print.h"

namespace fpstest {
namespace {

// Drives a spawned player through key presses, direct calls and the use action, then reads back
// weapon flags, active objects, the beam's lights and the hook calls recorded on the way. Setup
// lays the floor before spawning the player and keeps bare pointers to the player and its weapon
// set, which the tests share. Hook calls collect in one list that TakeCalls hands over and
// empties, so an expectation covers just what happened since the last take. Pickup tests add a box
// carrying a pickup and run the same selection path through it.
class WeaponsTest : public FirstPersonTest {
 protected:
  void SetUp() override {
    FirstPersonTest::SetUp();
    Floor();
    player = SpawnPlayer();
    weapons = player->weapons.get();
  }
  // A missing path is recorded as a failure but does not stop the test, so the caller then gets
  // null.
  GameObject* Part(std::string_view path) const {
    GameObject* part = player->gameObject()->FindChild(path);
    EXPECT_NE(part, nullptr) << path;
    return part;
  }
  // Returns a list rather than one name, so that two weapons active at once, or none, fails the
  // comparison too. Names come in weaponOrder order.
  std::vector<std::string> ActiveWeapons() const {
    std::vector<std::string> names;
    for (const auto& weapon : weapons->weaponOrder)
      if (weapon->activeSelf()) names.push_back(weapon->name);
    return names;
  }
  // Holds the key for one frame and releases it for another, so that pressing the same key again
  // counts as a new press. Each call therefore advances the game by two frames.
  void Press(KeyCode key) {
    Input::SetKey(key, true);
    Frames(1);
    Input::SetKey(key, false);
    Frames(1);
  }

  FPSPlayer* player = nullptr;
  PlayerWeapons* weapons = nullptr;
};

struct FlagCase {
  int index;
  std::string_view path;
  // The cases fill these by position, and swapped bools would still compile. The torch's row true,
  // false, true, true, false reads as owned, no night vision, FireWoodTorch,
  // FlashandFireWoodTorch, no FlashLightbool.
  bool owned, nightVision, fireWoodTorch, flashAndTorch, flashLight;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FlagCase; without it a failing case would not be printed field by field.
void PrintTo(const FlagCase& c, std::ostream* os) {
  *os << "index=" << testsupport::Printed(c.index) << ", path=" << testsupport::Printed(c.path)
      << ", owned=" << testsupport::Printed(c.owned)
      << ", nightVision=" << testsupport::Printed(c.nightVision)
      << ", fireWoodTorch=" << testsupport::Printed(c.fireWoodTorch)
      << ", flashAndTorch=" << testsupport::Printed(c.flashAndTorch)
      << ", flashLight=" << testsupport::Printed(c.flashLight);
}

class WeaponFlags : public WeaponsTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(WeaponFlags, EachWeaponCarriesItsOwnFlags) {
  const FlagCase& c = GetParam();
  WeaponBehavior* weapon = weapons->WeaponAt(c.index);
  ASSERT_NE(weapon, nullptr);
  // Ties the index to the template path: the weapon at this place in the order must be the very
  // object found under that name.
  EXPECT_EQ(weapon->gameObject(), Part(c.path));
  EXPECT_EQ(weapon->haveWeapon, c.owned);
  EXPECT_EQ(weapon->NightVision, c.nightVision);
  EXPECT_EQ(weapon->FireWoodTorch, c.fireWoodTorch);
  EXPECT_EQ(weapon->FlashandFireWoodTorch, c.flashAndTorch);
  EXPECT_EQ(weapon->FlashLightbool, c.flashLight);
  // The game reads the flags by name through the field table.
  EXPECT_EQ(packagetest::ReadField(weapon, "FlashandFireWoodTorch"), c.flashAndTorch);
}

INSTANTIATE_TEST_SUITE_P(
    Set, WeaponFlags,
    ::testing::Values(FlagCase{fps_player::kFlashLightWeapon, fps_player::kFlashLight, true, false,
                               false, true, true},
                      FlagCase{fps_player::kTorchWeapon, fps_player::kFireWoodTorch, true, false,
                               true, true, false},
                      FlagCase{fps_player::kKar98Weapon, fps_player::kKar98, false, false, false,
                               false, false}));

// Instantiates the template directly in a reset world, to hear the hook calls of the first frame
// itself. From the reset on, only `fresh` may be used: `player` and `weapons` were set for the
// world before it.
TEST_F(WeaponsTest, StartsWithTheFlashlightInHandAndReportsTheGauge) {
  Engine::ResetWorld();
  Floor();
  GameObject* root = Templates::Instantiate(fps_player::kTemplate);
  Frames(1);
  auto* fresh = root->GetComponent<FPSPlayer>();
  EXPECT_EQ(fresh->weapons->currentWeapon(), fps_player::kFlashLightWeapon);
  EXPECT_TRUE(fresh->CurrentWeapon()->FlashLightbool);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"gauge shown"}));
}

struct SelectCase {
  int index;
  const char* active;
  const char* gauge;
};

void PrintTo(const SelectCase& c, std::ostream* os) {
  *os << "index=" << testsupport::Printed(c.index) << ", active=" << testsupport::Printed(c.active)
      << ", gauge=" << testsupport::Printed(c.gauge);
}

class Selection : public WeaponsTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(Selection, OnlyTheSelectedWeaponIsActiveAndTheGaugeFollows) {
  // The rifle starts out not owned and would be refused, so it is granted first; the other two
  // cases do not depend on it.
  weapons->weaponOrder[fps_player::kKar98Weapon]->GetComponent<WeaponBehavior>()->haveWeapon = true;
  ASSERT_TRUE(weapons->SelectWeapon(GetParam().index));
  EXPECT_EQ(ActiveWeapons(), std::vector<std::string>{GetParam().active});
  EXPECT_EQ(weapons->currentWeapon(), GetParam().index);
  EXPECT_EQ(player->CurrentWeapon(), weapons->WeaponAt(GetParam().index));
  // Exactly one gauge call per selection, even in case 0, which selects the flashlight already in
  // hand.
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{GetParam().gauge});
}

// The torch draws no battery, so the gauge hides while it is in hand.
INSTANTIATE_TEST_SUITE_P(Weapons, Selection,
                         ::testing::Values(SelectCase{0, "FlashLight", "gauge shown"},
                                           SelectCase{1, "FireWoodTorch", "gauge hidden"},
                                           SelectCase{2, "Kar98", "gauge shown"}));

TEST_F(WeaponsTest, RefusesWeaponsNotOwnedOrOutsideTheSet) {
  // One weapon in the set but not owned, then one index below the set, the first past its three
  // weapons, and one far past it.
  for (int index : {fps_player::kKar98Weapon, -1, 3, 40}) {
    EXPECT_FALSE(weapons->SelectWeapon(index)) << index;
    EXPECT_EQ(weapons->currentWeapon(), fps_player::kFlashLightWeapon) << index;
    EXPECT_EQ(ActiveWeapons(), std::vector<std::string>{"FlashLight"}) << index;
  }
  EXPECT_TRUE(TakeCalls().empty());
  // One warning for each of the four refused indices.
  EXPECT_EQ(Warnings().size(), 4u);
}

TEST_F(WeaponsTest, NumberKeysSelectAndQCyclesPastWeaponsNotOwned) {
  Press(KeyCode::Alpha2);
  EXPECT_EQ(weapons->currentWeapon(), fps_player::kTorchWeapon);
  Press(KeyCode::Q);
  EXPECT_EQ(weapons->currentWeapon(), fps_player::kFlashLightWeapon) << "Kar98 not owned: wraps";
  // With the rifle owned the cycle no longer skips it: the first Q goes from flashlight (0) to
  // torch (1), the second from torch to rifle (2).
  weapons->WeaponAt(fps_player::kKar98Weapon)->haveWeapon = true;
  Press(KeyCode::Q);
  Press(KeyCode::Q);
  EXPECT_EQ(weapons->currentWeapon(), fps_player::kKar98Weapon);
}

TEST_F(WeaponsTest, SetLightSwitchesConeSpotAndPointTogether) {
  WeaponBehavior* flash = weapons->WeaponAt(fps_player::kFlashLightWeapon);
  ASSERT_TRUE(flash->lightCone && flash->spotLight && flash->pointLight);
  EXPECT_EQ(flash->spotLight->gameObject(), Part(fps_player::kSpotLight));
  // The beam starts on, so the order off, on, off makes each call a real change and covers both
  // directions.
  for (bool on : {false, true, false}) {
    flash->SetLight(on);
    EXPECT_EQ(flash->lightOn, on);
    EXPECT_EQ(flash->lightCone->enabled(), on);
    EXPECT_EQ(flash->spotLight->enabled(), on);
    EXPECT_EQ(flash->pointLight->enabled(), on);
  }
}

TEST_F(WeaponsTest, LightButtonFlipsTheBeamOnlyWithTheFlashlightInHand) {
  WeaponBehavior* flash = weapons->WeaponAt(fps_player::kFlashLightWeapon);
  ASSERT_TRUE(flash->lightOn);
  Press(KeyCode::F);
  EXPECT_FALSE(flash->lightOn);
  EXPECT_FALSE(flash->spotLight->enabled());
  Press(KeyCode::F);
  EXPECT_TRUE(flash->lightOn);

  // The beam is on at this point, so a press wrongly handled with the torch in hand would show as
  // lightOn turning false.
  weapons->SelectWeapon(fps_player::kTorchWeapon);
  Press(KeyCode::F);
  EXPECT_TRUE(flash->lightOn);
}

TEST_F(WeaponsTest, WeaponCameraCarriesADisabledNightVisionEffect) {
  NightVisionEffect* effect = player->NightVision();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->gameObject(), Part(fps_player::kWeaponCamera));
  EXPECT_FALSE(effect->enabled());
}

class WeaponPickupTest : public WeaponsTest {
 protected:
  // Sets the box at eye height and 1.5 along z, where the player's use action finds it. The
  // bullets object starts inactive, so finding it active later can only be the pickup's doing.
  WeaponPickup* Pickup(bool kar98) {
    GameObject* object = Box("Kar98 Pickup", {0, fps_player::kEyeHeight, 1.5f}, {0.4f, 0.4f, 0.4f});
    auto* pickup = object->AddComponent<WeaponPickup>();
    pickup->weaponNumber = fps_player::kKar98Weapon;
    pickup->kar98 = kar98;
    bullets = GameObject::Create("Bullets");
    bullets->SetActive(false);
    pickup->Bullets = bullets;
    return pickup;
  }
  // Null until Pickup runs, and then the object made by its latest call.
  GameObject* bullets = nullptr;
};

TEST_F(WeaponPickupTest, UsingItShowsTheSwapButtonFirstThenPutsTheWeaponInHand) {
  // A Ref tests false once its object is destroyed, so it can still be asked after the removal,
  // when a bare pointer would dangle.
  Ref<WeaponPickup> pickup = Pickup(true);
  WeaponBehavior* rifle = weapons->WeaponAt(fps_player::kKar98Weapon);
  // Starts true so that the check below passes only if the hook really ran, and ran before the
  // rifle became owned.
  bool ownedWhenButtonShown = true;
  FirstPersonHooks::showWeaponSwapButton = [&] {
    ownedWhenButtonShown = rifle->haveWeapon;
    // This replaces the hook that normally records the call, so the entry has to be added by hand
    // for the order check.
    calls.push_back("swap button");
  };

  EXPECT_EQ(player->UseAction(), 1);
  EXPECT_FALSE(ownedWhenButtonShown);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"swap button", "gauge shown"}));
  EXPECT_TRUE(rifle->haveWeapon);
  EXPECT_EQ(weapons->currentWeapon(), fps_player::kKar98Weapon);
  EXPECT_TRUE(bullets->activeSelf());
  // The used pickup is expected to be gone only after a frame has passed, not straight after the
  // use.
  Frames(1);
  EXPECT_FALSE(pickup) << "removed once used";
}

TEST_F(WeaponPickupTest, BulletsShowOnlyForARiflePickup) {
  WeaponPickup* pickup = Pickup(false);
  pickup->PickUpItem();
  EXPECT_FALSE(bullets->activeSelf());
  EXPECT_EQ(weapons->currentWeapon(), fps_player::kKar98Weapon);
}

TEST_F(WeaponPickupTest, KeptPickupCanBeUsedAgain) {
  Ref<WeaponPickup> pickup = Pickup(false);
  pickup->removeOnUse = false;
  pickup->PickUpItem();
  Frames(1);
  ASSERT_TRUE(pickup);
  // Puts the flashlight back in hand so that the second use has a visible effect; the take that
  // follows drops the calls of the first use and of this switch.
  weapons->SelectWeapon(fps_player::kFlashLightWeapon);
  TakeCalls();
  pickup->PickUpItem();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"swap button", "gauge shown"}));
  EXPECT_EQ(weapons->currentWeapon(), fps_player::kKar98Weapon);
}

TEST_F(WeaponPickupTest, PickupNamingAWeaponOutsideTheSetWarnsAndStays) {
  Ref<WeaponPickup> pickup = Pickup(false);
  // The set has three weapons, so 9 names none. The pickup must survive the frame although
  // removeOnUse was left as it was.
  pickup->weaponNumber = 9;
  pickup->PickUpItem();
  Frames(1);
  EXPECT_TRUE(pickup);
  EXPECT_EQ(weapons->currentWeapon(), fps_player::kFlashLightWeapon);
  ASSERT_EQ(Warnings().size(), 1u);
  // The warning carries the object's name, which tells a level's author which pickup is wrong.
  EXPECT_NE(Warnings()[0].find("Kar98 Pickup"), std::string::npos);
}

}  // namespace
}  // namespace fpstest
