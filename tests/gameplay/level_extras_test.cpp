// What every level carries besides its story, checked in each of the ten levels: the player can
// reach each pickup with the use action from in front of it, the trigger volumes react to the
// real player, the camp fire flickers and every storm has its four thunder sounds.
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "atmosphere/flickering_lights.h"
#include "atmosphere/lightning.h"
#include "atmosphere/look_at.h"
#include "atmosphere/scroll_uv_clouds.h"
#include "atmosphere/wind_rot.h"
#include "gameplay/simple_pickup.h"
#include "platform/audio/audio_source.h"
#include "platform/packages/first_person/fps_walker.h"
#include "platform/render/light.h"
#include "tests/gameplay/gameplay_fixture.h"
#include "tests/platform/package_fixture.h"

namespace gameplaytest {
namespace {

class LevelExtras : public GameplayTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    SpawnInPlay(GetParam(), 1);
  }

  // Stands the player `distance` metres south of the pickup's crate, looking at the item.
  void StandBefore(const GameObject& item, float distance) {
    const Vector3 at = item.transform.position();
    // The item sits on its crate 1.05 m above the ground there, which may be raised.
    const float ground = at.y - 1.05f;
    player->transform.SetPosition({at.x, ground, at.z - distance});
    const float drop = ground + fps_player::kEyeHeight - at.y;
    const float pitch = std::atan2(drop, distance) * 180 / std::numbers::pi_v<float>;
    Player().walker->LookTo(0, pitch);
  }
};

TEST_P(LevelExtras, EveryPickupIsWithinTheUseActionsReachFromInFrontOfIt) {
  for (const char* name : {"Battery Cell", "Fire Wood", "Night Vision Goggles"}) {
    SCOPED_TRACE(name);
    GameObject* item = InLevel(name);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetComponent<SimplePickup>(), nullptr);
    EXPECT_NE(item->GetComponent<SimplePickup>()->pickupSound, nullptr);
    Ref<GameObject> handle = item;
    StandBefore(*item, 1.6f);
    EXPECT_EQ(Player().UseAction(), 1);
    Frames(1);
    EXPECT_FALSE(handle) << "used, the pickup is gone";
  }
}

TEST_P(LevelExtras, TheRiverBankWarnsOnlyWhileThePlayerStandsOnIt) {
  GameObject* warning = InLevel("Level UI/River Warning");
  ASSERT_NE(warning, nullptr);
  EXPECT_FALSE(Active(warning));
  Enter(InLevel("River Bank"));
  Frames(2, 0.02);
  EXPECT_TRUE(Active(warning));
  ASSERT_EQ(Physics::ForceOverlap(InLevel("River Bank")->GetComponent<BoxCollider>(),
                                  player->GetComponent<Collider>(), ForcedOverlap::Released),
            Status());
  Frames(2, 0.02);
  EXPECT_FALSE(Active(warning));
}

TEST_P(LevelExtras, TheTowerStopsTheCloudsForThePlayersOwnBodyOnly) {
  auto* clouds = InLevel("Clouds")->GetComponent<ScrollUV_Clouds>();
  ASSERT_NE(clouds, nullptr);
  GameObject* calm = InLevel("Tower Calm");
  // Something else walking in leaves the sky alone.
  GameObject* stranger = GameObject::Create("Stranger");
  stranger->tag = "Player";
  auto* body = stranger->AddComponent<SphereCollider>();
  body->SetDynamic(true);
  stranger->AddComponent<wind_rot>();
  Touch(calm, body);
  Frames(2, 0.02);
  EXPECT_EQ(packagetest::ReadField(clouds, "scroll"), true);
  Enter(calm);
  Frames(2, 0.02);
  EXPECT_EQ(packagetest::ReadField(clouds, "scroll"), false);
}

TEST_P(LevelExtras, TheCampFireFlickersAndTheCreaturesEyesWatchThePlayer) {
  GameObject* fire = InLevel("Camp/Camp Fire/Fire Light");
  ASSERT_NE(fire, nullptr);
  auto* flicker = fire->GetComponent<FlickeringLights>();
  ASSERT_NE(flicker, nullptr);
  EXPECT_EQ(flicker->light.get(), fire->GetComponent<Light>());
  GameObject* eyes = InLevel("Drumlock/Eyes");
  ASSERT_NE(eyes, nullptr);
  EXPECT_EQ(eyes->GetComponent<lookAt>()->player.get(), player);
}

TEST_P(LevelExtras, EveryStormHasFourDifferentThunderSoundsAndADarkBolt) {
  GameObject* sky = Level().gameObject()->FindChild("Storm");
  if (!sky) GTEST_SKIP() << "no storm over this level";
  auto* storm = sky->GetComponent<Lightning>();
  ASSERT_NE(storm, nullptr);
  ASSERT_TRUE(storm->LightningBolt);
  EXPECT_FALSE(storm->LightningBolt->activeSelf());
  EXPECT_NE(storm->LightningBolt.get(), sky) << "the bolt going dark must not end the storm";
  std::set<std::string> clips;
  for (const Ref<AudioSource>* source : {&storm->ThunderAudioA, &storm->ThunderAudioB,
                                         &storm->ThunderAudioC, &storm->ThunderAudioD}) {
    ASSERT_TRUE(*source);
    ASSERT_NE((*source)->clip, nullptr);
    EXPECT_GT((*source)->clip->length, 1);
    EXPECT_FALSE((*source)->isPlaying());
    clips.insert((*source)->clip->name);
  }
  EXPECT_EQ(clips.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(TenLevels, LevelExtras, ::testing::Range(0, 10));

}  // namespace
}  // namespace gameplaytest
