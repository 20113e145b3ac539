// What can kill the player: the creature's bites, the kill volume under a bridge and the cold
// away from the camp fires, each only while the level is in play. All run on fake time and
// repeat exactly for a seed.
#include "core/game_manager.h"
#include "gameplay/cold_hazard.h"
#include "gameplay/creature_hazard.h"
#include "gameplay/kill_volume.h"
#include "platform/render/render_settings.h"
#include "tests/platform/packages/first_person/first_person_fixture.h"
#include "tests/support/print.h"

namespace fpstest {
namespace {

// Builds a small world that is in play, lets one hazard loose on a real player, steps fake frames
// and reads the outcome from health, hit counters and recorded hook calls. SetUp creates the game
// manager whose state decides whether the hazards act; the derived fixtures call it first and then
// add their own bridge, river or fire. HuntToDeath instead wipes the world and rebuilds it, so one
// test can compare several hunts. The parameterised suites vary the darkness or the state of the
// game.
class HazardsTest : public FirstPersonTest {
 protected:
  void SetUp() override {
    FirstPersonTest::SetUp();
    // The ambient light is a static setting that CreatureAtNight overwrites. It is kept here and
    // put back in TearDown, or a dark case could leak into later tests.
    ambient = RenderSettings::ambientLight;
    MakeInPlay();
  }
  // A game manager in the Gameplay state with no loading overlay, as while a level is played.
  static GameManager* MakeInPlay() {
    GameManager* manager = GameObject::Create("Game Manager")->AddComponent<GameManager>();
    manager->CurrentState = GameState::Gameplay;
    manager->isLoading = false;
    return manager;
  }
  void TearDown() override {
    RenderSettings::ambientLight = ambient;
    FirstPersonTest::TearDown();
  }
  static CreatureHazard* Creature(Vector3 at, int salt = 0) {
    GameObject* object = GameObject::Create("Drumlock");
    object->transform.SetLocalPosition(at);
    auto* creature = object->AddComponent<CreatureHazard>();
    creature->seedSalt = salt;
    return creature;
  }
  struct Bite {
    uint64_t frame;
    float damage;
  };

  // One run of a creature hunting a standing player from 10 m, until the player is dead.
  std::vector<Bite> HuntToDeath(uint64_t seed) {
    // Clears what SetUp or an earlier hunt left, the game manager included, which is why
    // MakeInPlay is called again below. Seeding comes before anything is spawned, so the random
    // draws of the run follow from the seed.
    Engine::ResetWorld();
    Random::InitState(seed);
    MakeInPlay();
    Floor();
    player = SpawnPlayer();
    Creature({0, 0, 10});
    std::vector<Bite> bites;
    float health = player->health;
    uint64_t startFrame = Time::frameCount;
    // At 60 frames a second the cap is 1800 frames, or 30 s. It ends a hunt that never kills, so a
    // caller that needs a death must check isDead itself.
    for (int i = 0; i < 60 * 30 && !player->isDead(); ++i) {
      Frames(1);
      // A bite is recognised by health falling between two frames, so nothing else in this world
      // may hurt the player. Two losses in one frame would count as one bite.
      if (player->health < health)
        bites.push_back({Time::frameCount - startFrame, health - player->health});
      health = player->health;
    }
    return bites;
  }

  Color ambient;
  FPSPlayer* player = nullptr;
  ColdHazard* cold = nullptr;
};

TEST_F(HazardsTest, CreatureClosesInAndBitesOncePerCooldownUntilThePlayerDies) {
  std::vector<Bite> bites = HuntToDeath(11);
  ASSERT_TRUE(player->isDead());
  ASSERT_GE(bites.size(), 4u);
  // A bare instance, not attached to an object, supplies the tuning values. Creature() changes
  // nothing but the salt, so they match those of the hunter.
  CreatureHazard defaults;
  // It had 10 m to run to bite range first.
  double firstBite = static_cast<double>(bites[0].frame) / 60;
  // Distance to cover divided by speed: a bite range of 2 m and a speed of 4 m/s, say, would give
  // (10 - 2) / 4 = 2 s. The 0.1 s of slack is six frames.
  EXPECT_NEAR(firstBite, (10 - defaults.biteRange) / defaults.huntSpeed, 0.1);
  // A cooldown can only be seen to end on a whole frame, so the gap may be up to one frame off;
  // one and a half frames are allowed.
  for (size_t i = 1; i < bites.size(); ++i)
    EXPECT_NEAR(static_cast<double>(bites[i].frame - bites[i - 1].frame) / 60,
                defaults.biteCooldown, 1.5 / 60)
        << "bite " << i;
  // The last bite is left out because it may take only the health that remained, less than a full
  // bite.
  for (size_t i = 0; i + 1 < bites.size(); ++i) {
    EXPECT_GE(bites[i].damage, defaults.biteDamage - 1e-3f);
    EXPECT_LE(bites[i].damage, defaults.biteDamage + defaults.biteDamageSpread + 1e-3f);
  }
  EXPECT_EQ(TakeCalls().front(), "hideButtons") << "a bite to death runs the death hooks";
}

TEST_F(HazardsTest, SameSeedSameBitesAndDeathFrameOtherSeedOtherDamage) {
  std::vector<Bite> first = HuntToDeath(42);
  std::vector<Bite> again = HuntToDeath(42);
  std::vector<Bite> other = HuntToDeath(43);
  ASSERT_EQ(first.size(), again.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].frame, again[i].frame) << i;
    EXPECT_FLOAT_EQ(first[i].damage, again[i].damage) << i;
  }
  EXPECT_NE(first[0].damage, other[0].damage);
}

TEST_F(HazardsTest, CreatureOutOfRangeWandersNearHomeAndNeverBites) {
  Floor();
  player = SpawnPlayer();
  CreatureHazard* creature = Creature({0, 0, 60});
  Vector3 home{0, 0, 60};
  float farthest = 0;
  Vector3 start = creature->transform().position();
  float travelled = 0;
  for (int i = 0; i < 60 * 30; ++i) {
    Frames(1);
    farthest = std::max(farthest, Vector3::Distance(creature->transform().position(), home));
    travelled = std::max(travelled, Vector3::Distance(creature->transform().position(), start));
    ASSERT_FALSE(creature->hunting());
  }
  EXPECT_LE(farthest, creature->wanderRadius + 1e-3f);
  EXPECT_GT(travelled, 0.5f) << "it does move about";
  EXPECT_EQ(creature->bites(), 0);
  EXPECT_FLOAT_EQ(player->health, player->maxHealth);
}

struct DarkCase {
  float ambientLevel;
  bool hunts;
};

void PrintTo(const DarkCase& c, std::ostream* os) {
  *os << "ambientLevel=" << testsupport::Printed(c.ambientLevel)
      << ", hunts=" << testsupport::Printed(c.hunts);
}

class CreatureAtNight : public HazardsTest, public ::testing::WithParamInterface<DarkCase> {};

TEST_P(CreatureAtNight, HuntsOnlyWhileTheAmbientLightIsDarkEnough) {
  float level = GetParam().ambientLevel;
  RenderSettings::ambientLight = {level, level, level, 1};
  Floor();
  SpawnPlayer();
  CreatureHazard* creature = Creature({0, 0, 5});
  creature->huntBelowAmbient = 0.3f;
  Frames(2);
  EXPECT_EQ(creature->hunting(), GetParam().hunts);
}

// With a threshold of 0.3 the middle case sits exactly on it and must still hunt: the limit is
// inclusive.
INSTANTIATE_TEST_SUITE_P(Ambient, CreatureAtNight,
                         ::testing::Values(DarkCase{0.1f, true}, DarkCase{0.3f, true},
                                           DarkCase{0.5f, false}));

TEST_F(HazardsTest, CreatureStopsHuntingADeadPlayer) {
  Floor();
  player = SpawnPlayer();
  CreatureHazard* creature = Creature({0, 0, 1});
  Frames(2);
  ASSERT_TRUE(creature->hunting());
  player->Kill();
  int bites = creature->bites();
  RunFor(5);
  EXPECT_FALSE(creature->hunting());
  EXPECT_EQ(creature->bites(), bites);
}

class KillVolumeTest : public HazardsTest {
 protected:
  void SetUp() override {
    HazardsTest::SetUp();
    // A bridge 4 m long over a drop, with the river volume 10 m below.
    Box("Bridge", {0, -0.5f, 0}, {3, 1, 4});
    // A height of 4 around y = -12 puts the surface at -10, ten metres below the deck, whose top
    // is at -0.5 + 0.5 = 0. The 100 m sides leave no way to fall past it.
    GameObject* river = Box("River", {0, -12, 0}, {100, 4, 100});
    river->GetComponent<BoxCollider>()->SetIsTrigger(true);
    volume = river->AddComponent<KillVolume>();
    player = SpawnPlayer();
  }
  KillVolume* volume = nullptr;
};

TEST_F(KillVolumeTest, StandingOnTheBridgeIsSafe) {
  RunFor(5);
  EXPECT_FALSE(player->isDead());
  EXPECT_EQ(volume->kills(), 0);
}

TEST_F(KillVolumeTest, FallingOffTheBridgeKillsOnceAndFailsTheLevel) {
  // The deck ends at z = 2, so one second of walking carries the player over the edge. A 10 m fall
  // at 9.8 m/s² takes about 1.4 s, which is why death is expected only after the further 2 s.
  Input::SetAxis("Vertical", 1);
  RunFor(1);
  Input::SetAxis("Vertical", 0);
  EXPECT_FALSE(player->isDead()) << "still in the air";
  RunFor(2);
  EXPECT_TRUE(player->isDead());
  EXPECT_EQ(volume->kills(), 1);
  RunFor(4);
  EXPECT_EQ(volume->kills(), 1) << "lying in the river does not kill again";
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"hideButtons", "pause off", "levelFailed",
                                                   "showButtons", "pause on"}));
}

TEST_F(KillVolumeTest, OtherThingsFallingInAreIgnored) {
  GameObject* rock = Box("Rock", {0, -12, 0}, {1, 1, 1});
  rock->GetComponent<BoxCollider>()->SetDynamic(true);
  Frames(5);
  EXPECT_EQ(volume->kills(), 0);
  EXPECT_FALSE(player->isDead());
}

class ColdTest : public HazardsTest {
 protected:
  void SetUp() override {
    HazardsTest::SetUp();
    Floor();
    GameObject* fire = GameObject::Create("Camp Fire");
    warmth = fire->AddComponent<WarmthSource>();
    cold = GameObject::Create("Level")->AddComponent<ColdHazard>();
    player = SpawnPlayer();
  }
  WarmthSource* warmth = nullptr;
};

TEST_F(ColdTest, NearTheFireNothingHappens) {
  player->transform().SetPosition({warmth->radius - 1, 0, 0});
  RunFor(cold->graceSeconds * 3);
  EXPECT_FLOAT_EQ(player->health, player->maxHealth);
  EXPECT_FLOAT_EQ(cold->exposure(), 0);
}

TEST_F(ColdTest, AwayFromTheFireHealthDrainsAfterTheGraceUntilDeath) {
  player->transform().SetPosition({30, 0, 0});
  RunFor(cold->graceSeconds - 0.1);
  EXPECT_FLOAT_EQ(player->health, player->maxHealth);
  // The first 0.1 s uses up the grace and the other 10 s drain health, hence ten times the rate
  // below.
  RunFor(10.1);
  EXPECT_NEAR(player->health, player->maxHealth - 10 * cold->drainPerSecond, 0.1f);
  // Brackets the death within 0.2 s: with 80 health left and a drain of 4 per second it would be
  // due after 20 s, so the player would live at 19.9 s and be dead at 20.1 s.
  double untilDeath = player->health / cold->drainPerSecond;
  RunFor(untilDeath - 0.1);
  EXPECT_FALSE(player->isDead());
  RunFor(0.2);
  EXPECT_TRUE(player->isDead());
  EXPECT_EQ(TakeCalls().front(), "hideButtons");
}

TEST_F(ColdTest, ComingBackToTheFireStartsTheGraceAfresh) {
  player->transform().SetPosition({30, 0, 0});
  RunFor(cold->graceSeconds + 5);
  float hurt = player->health;
  ASSERT_LT(hurt, player->maxHealth);
  player->transform().SetPosition({0, 0, 0});
  // One warm frame is enough to clear the exposure. Health is not given back, so the check at the
  // end expects the same hurt value.
  Frames(1);
  EXPECT_FLOAT_EQ(cold->exposure(), 0);
  player->transform().SetPosition({30, 0, 0});
  RunFor(cold->graceSeconds - 0.1);
  EXPECT_FLOAT_EQ(player->health, hurt);
}

// Pause, end screens and the loading overlay: the hazards stand still and harm nobody.
struct HeldCase {
  GameState state;
  bool loading;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
  *os << "state=" << testsupport::Printed(c.state)
      << ", loading=" << testsupport::Printed(c.loading);
}

class HazardsOutOfPlay : public HazardsTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HazardsOutOfPlay, NeitherBiteNorFreezeNorDrownThePlayer) {
  GameManager::gameManager->CurrentState = GetParam().state;
  GameManager::gameManager->isLoading = GetParam().loading;
  Floor();
  cold = GameObject::Create("Level")->AddComponent<ColdHazard>();
  cold->graceSeconds = 1;
  // The volume reaches from y = -1.5 to 0.5 and from z = 18 to 22, so the player put at z = 20
  // stands in it.
  GameObject* river = Box("River", {0, -0.5f, 20}, {10, 2, 4});
  river->GetComponent<BoxCollider>()->SetIsTrigger(true);
  auto* volume = river->AddComponent<KillVolume>();
  player = SpawnPlayer();
  CreatureHazard* creature = Creature({0, 0, 3});
  const Vector3 lair = creature->transform().position();
  player->transform().SetPosition({0, 0, 20});
  RunFor(30);
  EXPECT_FLOAT_EQ(player->health, player->maxHealth);
  EXPECT_FALSE(player->isDead());
  EXPECT_EQ(creature->bites(), 0);
  EXPECT_EQ(volume->kills(), 0);
  EXPECT_FLOAT_EQ(cold->exposure(), 0);
  EXPECT_LT(Vector3::Distance(creature->transform().position(), lair), 1e-4f);
  // Back in play the same world bites at once.
  GameManager::gameManager->CurrentState = GameState::Gameplay;
  GameManager::gameManager->isLoading = false;
  // Any of the hazards may do the harm here. A drop in health shows that the held state, not the
  // layout, kept the player unhurt before.
  RunFor(3);
  EXPECT_LT(player->health, player->maxHealth);
}

INSTANTIATE_TEST_SUITE_P(ScreensAndOverlay, HazardsOutOfPlay,
                         ::testing::Values(HeldCase{GameState::LevelPaused, false},
                                           HeldCase{GameState::LevelComplete, false},
                                           HeldCase{GameState::LevelFailed, false},
                                           HeldCase{GameState::MainMenu, false},
                                           HeldCase{GameState::Gameplay, true}));

TEST_F(ColdTest, AFireThatIsOutGivesNoWarmth) {
  // No frame runs between the switch and the question, so IsWarm must reflect the source's active
  // state at the moment of the call.
  warmth->gameObject()->SetActive(false);
  EXPECT_FALSE(cold->IsWarm({0, 0, 0}));
  warmth->gameObject()->SetActive(true);
  EXPECT_TRUE(cold->IsWarm({0, 0, 0}));
  EXPECT_FALSE(cold->IsWarm({warmth->radius + 0.1f, 0, 0}));
}

}  // namespace
}  // namespace fpstest
