// Stretches too dark to cross unequipped: which gear meets which need; in the Ashen Woods
// thicket something bites the player standing in the dark until the flashlight's beam is on
// (and charged), never behind the pause screen; in Misty Fen the trail posts and the bog holes
// show only through night vision.
#include "gameplay/dark_stretch.h"

#include <gtest/gtest.h>

#include "gameplay_fixture.h"
#include "platform/ui/image.h"

namespace gameplaytest {
namespace {

TEST(DarkRule, MeetsANeedOnlyWithTheGearItNames) {
  struct Case {
    DarkNeed need;
    DarkGear gear;  // flashlight in hand, beam on, battery, night vision on
    bool met;
    const char* what;
  };
  const Case cases[] = {
      {DarkNeed::Flashlight, {true, true, 0.5f, false}, true, "beam on, in hand, charged"},
      {DarkNeed::Flashlight, {true, false, 0.5f, false}, false, "beam switched off"},
      {DarkNeed::Flashlight, {false, true, 0.5f, false}, false, "another weapon in hand"},
      {DarkNeed::Flashlight, {true, true, 0, false}, false, "the battery is flat"},
      {DarkNeed::Flashlight, {false, false, 1, true}, false, "night vision in pitch dark"},
      {DarkNeed::NightVision, {false, false, 0.5f, true}, true, "night vision on"},
      {DarkNeed::NightVision, {true, true, 1, false}, false, "the beam alone"},
  };
  for (const Case& c : cases) EXPECT_EQ(DarkRule::Meets(c.need, c.gear), c.met) << c.what;
}

class DarkStretches : public GameplayTest {
 protected:
  DarkStretch& Stretch() { return *InLevel("Dark Stretch 1")->GetComponent<DarkStretch>(); }
  void StandIn(const DarkStretch& dark) {
    player->transform.SetPosition(dark.transform().position());
    Frames(1);
  }
  static int Shown(const DarkStretch& dark) {
    int shown = 0;
    for (const Ref<GameObject>& object : dark.revealed) shown += Active(object);
    return shown;
  }
};

TEST_F(DarkStretches, InTheThicketTheLurkerBitesUntilTheBeamIsOnAndCharged) {
  SpawnInPlay(6, 1);  // Ashen Woods, the camp gate open
  DarkStretch& dark = Stretch();
  ASSERT_EQ(dark.need, DarkNeed::Flashlight);
  FlashLightWeapon().SetLight(false);
  StandIn(dark);
  EXPECT_TRUE(dark.playerInside());
  EXPECT_TRUE(Active(dark.warning));
  EXPECT_EQ(Shown(dark), 0);
  Wait(2);
  EXPECT_EQ(dark.bites(), 1);
  EXPECT_FLOAT_EQ(Player().health, 85);
  Wait(2);
  EXPECT_FLOAT_EQ(Player().health, 70);

  FlashLightWeapon().SetLight(true);
  Frames(1);
  EXPECT_TRUE(dark.equipped());
  EXPECT_FALSE(Active(dark.warning));
  EXPECT_EQ(Shown(dark), static_cast<int>(dark.revealed.size()));
  Wait(6);
  EXPECT_FLOAT_EQ(Player().health, 70) << "the lit beam keeps it off";

  ASSERT_NE(menu->CellFillImage, nullptr) << "the HUD's battery gauge";
  menu->CellFillImage->fillAmount = 0;
  Wait(2);
  EXPECT_FLOAT_EQ(Player().health, 55) << "a flat battery lights nothing";

  Gameplay().PauseGame();
  Wait(10);
  EXPECT_FLOAT_EQ(Player().health, 55) << "nothing bites behind the pause screen";
}

TEST_F(DarkStretches, OutsideTheThicketTheDarkHurtsNobody) {
  SpawnInPlay(6, 1);
  FlashLightWeapon().SetLight(false);
  player->transform.SetPosition(Stretch().transform().position() + Vector3{0, 0, -12});
  Wait(10);
  EXPECT_FALSE(Stretch().playerInside());
  EXPECT_FALSE(Active(Stretch().warning));
  EXPECT_FLOAT_EQ(Player().health, 100);
}

TEST_F(DarkStretches, InTheFenNightVisionShowsTheMarkedWayAndTheBogHoles) {
  SpawnInPlay(7, 1);  // Misty Fen, night vision offered
  DarkStretch& dark = Stretch();
  ASSERT_EQ(dark.need, DarkNeed::NightVision);
  int holes = 0;
  for (const Ref<GameObject>& object : dark.revealed) holes += object->name == "Surface";
  EXPECT_EQ(holes, 3) << "the fen's three bog holes";
  StandIn(dark);
  EXPECT_EQ(Shown(dark), 0);
  EXPECT_TRUE(Active(dark.warning));

  menu->NightVisionOFF();  // the HUD button that puts night vision on
  Frames(1);
  EXPECT_EQ(Shown(dark), static_cast<int>(dark.revealed.size()));
  EXPECT_FALSE(Active(dark.warning));
  Wait(5);
  EXPECT_FLOAT_EQ(Player().health, 100) << "nothing lurks in the fen";

  menu->NightVisionON();
  Frames(1);
  EXPECT_EQ(Shown(dark), 0);
}

}  // namespace
}  // namespace gameplaytest
