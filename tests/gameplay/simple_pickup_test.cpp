// Pickups: what a battery cell and torch fuel refill, the sound where the pickup lies, its event
// and its removal.
#include "gameplay/simple_pickup.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "tests/gameplay/equipment_fixture.h"

namespace equipmenttest {
namespace {

class PickupTest : public EquipmentTest {
 protected:
  void SetUp() override {
    // The base fixture has to run first, because the lines below write to the gauges and lights it
    // provides.
    EquipmentTest::SetUp();
    cell->fillAmount = 0.9f;
    Beam().intensity = 1;
    Filter().greenness = 0.2f;
    fuel->fillAmount = 0.2f;
    TorchLight().intensity = 1;
    TorchLight().range = 10;
    Flame().startLifetime = 0.5f;
    clip = AudioClips::Register("Pickup Test Chime", 0.5);
  }

  // The flags and the counting listener are set before the frame runs, so they are in place during
  // the component's first frame.
  SimplePickup* Place(bool cellFlag, bool fuelFlag, Vector3 where = {3, 0, 4}) {
    GameObject* item = GameObject::Create("Pickup");
    item->transform.SetLocalPosition(where);
    auto* pickup = item->AddComponent<SimplePickup>();
    pickup->FlashLightCell = cellFlag;
    pickup->Fuel = fuelFlag;
    pickup->Pickup.AddListener([this] { ++fired; });
    Frames(1);
    return pickup;
  }

  AudioClipPtr clip;
  int fired = 0;
};

// The numbers are the values expected after use, not the amounts added; a gauge that the pickup
// does not carry keeps its value from SetUp.
struct RefillCase {
  std::string name;
  bool cell, fuel;
  float cellFill, beam, greenness;
  float fuelFill, torchIntensity, torchRange, flameLifetime;
};
void PrintTo(const RefillCase& c, std::ostream* os) {
  *os << c.name;
}

class Refill : public PickupTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(Refill, UsingThePickupRefillsWhatItCarriesAndClampsOnlyTheGauges) {
  const RefillCase& c = GetParam();
  SimplePickup* pickup = Place(c.cell, c.fuel);
  GameObject* item = pickup->gameObject();
  // This path reaches PickUpItem by its name as a string, so a rename that leaves the string
  // behind shows up here and not in the tests that call it directly.
  EXPECT_EQ(item->SendMessage("PickUpItem"), 1);
  EXPECT_NEAR(cell->fillAmount, c.cellFill, 1e-6);
  EXPECT_NEAR(Beam().intensity, c.beam, 1e-6);
  EXPECT_NEAR(Filter().greenness, c.greenness, 1e-6);
  EXPECT_NEAR(fuel->fillAmount, c.fuelFill, 1e-6);
  EXPECT_NEAR(TorchLight().intensity, c.torchIntensity, 1e-6);
  EXPECT_NEAR(TorchLight().range, c.torchRange, 1e-5);
  EXPECT_NEAR(Flame().startLifetime, c.flameLifetime, 1e-6);
  EXPECT_EQ(fired, 1);
  // The handle is taken while the item still exists, since removal completes during the next
  // frame; it then turns false.
  Ref<GameObject> handle = item;
  Frames(1);
  EXPECT_FALSE(handle);
}

// Fuel adds 0.5 to the gauge, 2.5 to the intensity, 25 to the range and 1 to the flame lifetime,
// so 0.2, 1, 10 and 0.5 become 0.7, 3.5, 35 and 1.5. A cell adds 0.75 to the beam and 0.45 to the
// tint.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Refill,
    ::testing::Values(
        // The cell at 0.9 tops out at 1, but the beam and the tint get the whole refill.
        RefillCase{"BatteryCell", true, false, 1, 1.75f, 0.65f, 0.2f, 1, 10, 0.5f},
        RefillCase{"TorchFuel", false, true, 0.9f, 1, 0.2f, 0.7f, 3.5f, 35, 1.5f},
        RefillCase{"Both", true, true, 1, 1.75f, 0.65f, 0.7f, 3.5f, 35, 1.5f},
        RefillCase{"Neither", false, false, 0.9f, 1, 0.2f, 0.2f, 1, 10, 0.5f}),
    [](const auto& info) { return info.param.name; });

TEST_F(PickupTest, APickupKeptAfterUseGivesTheFullAmountsEveryTime) {
  SimplePickup* pickup = Place(false, true);
  pickup->removeOnUse = false;
  pickup->PickUpItem();
  pickup->PickUpItem();
  pickup->PickUpItem();
  Frames(1);
  // Three uses would bring the gauge to 0.2 + 3 * 0.5 = 1.7, which is held at 1. The light is not
  // held: 1 + 3 * 2.5 = 8.5, and the range is 10 + 3 * 25 = 85.
  EXPECT_FLOAT_EQ(fuel->fillAmount, 1);
  EXPECT_FLOAT_EQ(TorchLight().intensity, 8.5f);
  EXPECT_FLOAT_EQ(TorchLight().range, 85);
  EXPECT_FLOAT_EQ(Flame().startLifetime, 3.5f);
  EXPECT_EQ(fired, 3);
  EXPECT_NE(GameObject::Find("Pickup"), nullptr);
}

TEST_F(PickupTest, ItsSoundPlaysWhereThePickupLiesWithTheHearingSettings) {
  // Three different coordinates make a swapped axis visible in the position checks below.
  SimplePickup* pickup = Place(true, false, {3, 1, 4});
  pickup->pickupSound = clip;
  pickup->PickUpItem();
  // The sources are read before any frame runs, so the sound must start within PickUpItem itself.
  const std::vector<AudioSource*> playing = AudioSystem::Playing();
  ASSERT_EQ(playing.size(), 1u);
  const AudioSource& source = *playing.front();
  EXPECT_EQ(source.clip, clip);
  EXPECT_FLOAT_EQ(source.volume, 0.75f);
  EXPECT_FLOAT_EQ(source.spatialBlend, 1);
  EXPECT_FLOAT_EQ(source.pitch, 1);
  EXPECT_FLOAT_EQ(source.minDistance, 1);
  EXPECT_FLOAT_EQ(source.maxDistance, 500);
  const Vector3 at = source.gameObject()->transform.position();
  EXPECT_FLOAT_EQ(at.x, 3);
  EXPECT_FLOAT_EQ(at.y, 1);
  EXPECT_FLOAT_EQ(at.z, 4);
}

TEST_F(PickupTest, APickupWithoutASoundIsSilentAndOtherwiseTheSame) {
  SimplePickup* pickup = Place(true, false);
  pickup->PickUpItem();
  EXPECT_TRUE(AudioSystem::Playing().empty());
  EXPECT_FLOAT_EQ(cell->fillAmount, 1);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(PickupTest, TheEventFiresBeforeThePickupIsRemoved) {
  SimplePickup* pickup = Place(false, false);
  Ref<GameObject> item = pickup->gameObject();
  bool presentWhenFired = false;
  // The flag starts false, so the test fails both when the item is already gone and when the event
  // does not fire at all.
  pickup->Pickup.AddListener([&] { presentWhenFired = static_cast<bool>(item); });
  pickup->PickUpItem();
  EXPECT_TRUE(presentWhenFired);
  Frames(1);
  EXPECT_FALSE(item);
}

TEST_F(PickupTest, WithoutAMenuHandlerThePickupStillFiresAndGoes) {
  // Cleared only after SetUp, whose values the gauges must then keep: 0.9 and 0.2 show that the
  // refill was skipped while the event still fired.
  MenuHandler::menuHandler = nullptr;
  SimplePickup* pickup = Place(true, true);
  pickup->PickUpItem();
  EXPECT_EQ(fired, 1);
  EXPECT_FLOAT_EQ(cell->fillAmount, 0.9f);
  EXPECT_FLOAT_EQ(fuel->fillAmount, 0.2f);
}

}  // namespace
}  // namespace equipmenttest
