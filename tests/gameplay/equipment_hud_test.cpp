// The equipment HUD: the torch's fuel burning at its fixed per-frame steps, the flashlight's
// battery running down with the beam, and the L key's light switch.
#include "gameplay/battery_cell_handler.h"
#include "gameplay/fuel_bar_handler.h"
#include "gameplay/toggle_light.h"
#include "tests/gameplay/equipment_fixture.h"

namespace equipmenttest {
namespace {

// Checks components that act once per frame: fuel burning, battery drain and a light switch. Each
// fixture extends EquipmentTest, adds its component and sets round starting values; a test then
// selects a weapon, runs a number of frames and compares what is left. Expected values are the
// per-frame step times the frame count, so a changed step means changing the tables and the
// hand-worked numbers here. The fuel and battery handlers depend on the weapon in hand, so those
// tests call Select before running frames.
class FuelBarTest : public EquipmentTest {
 protected:
  void SetUp() override {
    EquipmentTest::SetUp();
    GameObject::Create("Fuel Burner")->AddComponent<FuelBarHandler>();
    fuel->fillAmount = 1;
    TorchLight().intensity = 5;
    TorchLight().range = 50;
    Flame().startLifetime = 2;
  }
};

// The drops are totals over the test's 100 frames, not single steps: a fillDrop of 0.01 means
// 0.0001 a frame.
struct BurnCase {
  std::string name;
  std::string axis;
  float value;
  float fillDrop, intensityDrop, rangeDrop, lifetimeDrop;
  std::string logLine;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BurnCase; failures then show the case name instead of raw bytes.
void PrintTo(const BurnCase& c, std::ostream* os) {
  *os << c.name;
}

class FuelBurn : public FuelBarTest, public ::testing::WithParamInterface<BurnCase> {};

TEST_P(FuelBurn, TorchInHandBurnsAFixedStepPerFrameWhateverTheFrameLasts) {
  const BurnCase& c = GetParam();
  Select(fps_player::kTorchWeapon);
  Input::SetAxis(c.axis, c.value);
  // Uneven frame lengths: the steps count frames, not seconds.
  Frames(50, 1.0 / 30);
  // Together the two runs make 100 frames but about 2.2 seconds. A burn scaled by time would take
  // three times as much in the first half as in the second and miss the expected totals.
  Frames(50, 1.0 / 90);
  EXPECT_NEAR(fuel->fillAmount, 1 - c.fillDrop, 1e-5);
  EXPECT_NEAR(TorchLight().intensity, 5 - c.intensityDrop, 1e-4);
  EXPECT_NEAR(TorchLight().range, 50 - c.rangeDrop, 1e-3);
  EXPECT_NEAR(Flame().startLifetime, 2 - c.lifetimeDrop, 1e-5);
  EXPECT_TRUE(fuelBar->activeSelf());
  // One line per burning frame, so 100 frames give exactly 100.
  EXPECT_EQ(Count(InfoLines(), c.logLine), 100);
}

// Moving burns faster: fuel goes from 0.0001 to 0.00012 a frame and range from 0.005 to 0.0075.
// Half a pull back costs as much as a full push forward, so neither sign nor size of the axis
// matters, while Stick X alone counts as standing still. The case names become part of the test
// names and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stick, FuelBurn,
                         ::testing::Values(BurnCase{"AtRest", "Stick Y", 0, 0.01f, 0.05f, 0.5f,
                                                    0.02f, "JoyStick Not Move"},
                                           BurnCase{"PushedForward", "Stick Y", 1, 0.012f, 0.06f,
                                                    0.75f, 0.024f, "JoyStick Move"},
                                           BurnCase{"PulledBackAHalf", "Stick Y", -0.5f, 0.012f,
                                                    0.06f, 0.75f, 0.024f, "JoyStick Move"},
                                           BurnCase{"PushedPurelySideways", "Stick X", 1, 0.01f,
                                                    0.05f, 0.5f, 0.02f, "JoyStick Not Move"},
                                           BurnCase{"WalkKeysAxis", "Vertical", 1, 0.012f, 0.06f,
                                                    0.75f, 0.024f, "JoyStick Move"}),
                         [](const auto& info) { return info.param.name; });

// Runs with the bar shown and then hidden, so the result does not hang on its visibility; the last
// check also shows that the handler does not reopen it.
TEST_F(FuelBarTest, WithoutTheTorchInHandNothingBurnsNothingIsLoggedAndTheBarIsLeftAlone) {
  Select(fps_player::kFlashLightWeapon);
  fuelBar->SetActive(true);
  Frames(20);
  fuelBar->SetActive(false);
  Frames(20);
  EXPECT_FALSE(fuelBar->activeSelf());
  EXPECT_FLOAT_EQ(fuel->fillAmount, 1);
  EXPECT_FLOAT_EQ(TorchLight().intensity, 5);
  EXPECT_FLOAT_EQ(TorchLight().range, 50);
  EXPECT_FLOAT_EQ(Flame().startLifetime, 2);
  EXPECT_EQ(Count(InfoLines(), "JoyStick Not Move"), 0);
  EXPECT_EQ(Count(InfoLines(), "JoyStick Move"), 0);
}

// One frame takes intensity from 0.0012 to 0.0007, range from 0.012 to 0.007 and lifetime from
// 0.0005 to 0.0003, although the bar is already empty. Each would pass below zero on its third
// step, so the exact zero after six frames shows the clamp.
TEST_F(FuelBarTest, AnEmptyBarStaysAtZeroWhileTheFlameFadesOutAndStopsAtZero) {
  Select(fps_player::kTorchWeapon);
  fuel->fillAmount = 0;
  TorchLight().intensity = 0.0012f;
  TorchLight().range = 0.012f;
  Flame().startLifetime = 0.0005f;
  Frames(1);
  EXPECT_FLOAT_EQ(fuel->fillAmount, 0);
  EXPECT_NEAR(TorchLight().intensity, 0.0007f, 1e-6);
  EXPECT_NEAR(TorchLight().range, 0.007f, 1e-6);
  EXPECT_NEAR(Flame().startLifetime, 0.0003f, 1e-6);
  Frames(5);
  EXPECT_EQ(TorchLight().intensity, 0);
  EXPECT_EQ(TorchLight().range, 0);
  EXPECT_EQ(Flame().startLifetime, 0);
  EXPECT_FLOAT_EQ(fuel->fillAmount, 0);
}

// Three steps of 0.0001 leave 0.00005, less than one step, so the fourth has to stop at exactly
// zero rather than go negative.
TEST_F(FuelBarTest, ALowBarEmptiesWithinTheFramesItHasLeft) {
  Select(fps_player::kTorchWeapon);
  fuel->fillAmount = 0.00035f;
  Frames(3);
  EXPECT_NEAR(fuel->fillAmount, 0.00005f, 1e-6);
  Frames(1);
  EXPECT_EQ(fuel->fillAmount, 0);
}

class BatteryTest : public EquipmentTest {
 protected:
  void SetUp() override {
    EquipmentTest::SetUp();
    // The handler sits on the flashlight object itself and is kept in a field so that a test can
    // disable it.
    battery = menu->FlashLight->AddComponent<BatteryCellHandler>();
    cell->fillAmount = 1;
    Beam().intensity = 3;
  }
  BatteryCellHandler* battery = nullptr;
};

struct BeamCase {
  std::string name;
  int weapon;
  bool beamOn;
  bool handlerEnabled;
  bool drains;
};
void PrintTo(const BeamCase& c, std::ostream* os) {
  *os << c.name;
}

class BatteryDrain : public BatteryTest, public ::testing::WithParamInterface<BeamCase> {};

// Over 100 frames the cell loses 0.0001 a frame, from 1 to 0.99, and the beam 0.0003 a frame, from
// 3 to 2.97.
TEST_P(BatteryDrain, OnlyALitFlashlightInHandDrainsTheCellAndTheBeam) {
  const BeamCase& c = GetParam();
  Select(c.weapon);
  FlashLight().SetLight(c.beamOn);
  battery->SetEnabled(c.handlerEnabled);
  Frames(100);
  EXPECT_NEAR(cell->fillAmount, c.drains ? 0.99f : 1.0f, 1e-5);
  EXPECT_NEAR(Beam().intensity, c.drains ? 2.97f : 3.0f, 1e-4);
}

// The first case meets all three conditions; the others each break exactly one of them, which
// shows that none can be left out.
INSTANTIATE_TEST_SUITE_P(
    Beam, BatteryDrain,
    ::testing::Values(BeamCase{"FlashLightLit", fps_player::kFlashLightWeapon, true, true, true},
                      BeamCase{"BeamOff", fps_player::kFlashLightWeapon, false, true, false},
                      BeamCase{"TorchInHandBeamOn", fps_player::kTorchWeapon, true, true, false},
                      BeamCase{"BeforePlayBegins", fps_player::kFlashLightWeapon, true, false,
                               false}),
    [](const auto& info) { return info.param.name; });

// The first frame leaves 0.00005 in the cell and dims the beam by one ordinary step. The second
// empties the cell and cuts the beam from almost 3 straight to 0 instead of fading it.
TEST_F(BatteryTest, TheBeamGoesDarkInTheFrameTheCellEmptiesAndStaysDarkUntilARefill) {
  Select(fps_player::kFlashLightWeapon);
  cell->fillAmount = 0.00015f;
  Frames(1);
  EXPECT_NEAR(cell->fillAmount, 0.00005f, 1e-6);
  EXPECT_NEAR(Beam().intensity, 2.9997f, 1e-4);
  Frames(1);
  EXPECT_EQ(cell->fillAmount, 0);
  EXPECT_EQ(Beam().intensity, 0);
  // Turning the beam up by hand does not help while the cell is empty: the next frame puts it back
  // to 0. After the refill the same 1.5 loses just one step and reads 1.4997.
  Beam().intensity = 1.5f;
  Frames(1);
  EXPECT_EQ(Beam().intensity, 0);
  cell->fillAmount = 0.5f;
  Beam().intensity = 1.5f;
  Frames(1);
  EXPECT_NEAR(Beam().intensity, 1.4997f, 1e-5);
}

// A full cell divided by 0.0001 a frame gives 10,000 frames. The checks fall ten frames either
// side of that, at 9,990 and 10,010, because rounding adds up over so many float subtractions.
TEST_F(BatteryTest, AFullCellLastsTenThousandFramesOfBeam) {
  Select(fps_player::kFlashLightWeapon);
  Frames(9990);
  EXPECT_GT(cell->fillAmount, 0);
  Frames(20);
  EXPECT_EQ(cell->fillAmount, 0);
  EXPECT_EQ(Beam().intensity, 0);
}

class ToggleLightTest : public EquipmentTest {
 protected:
  void SetUp() override {
    EquipmentTest::SetUp();
    lamp = GameObject::Create("Lamp");
    toggle = GameObject::Create("Lamp Switch")->AddComponent<ToggleLight>();
    toggle->Spot1ight = lamp;
    // Set to agree with the active lamp, because the light is made to follow this flag and would
    // otherwise be switched off during set-up.
    toggle->onOff = true;
    Frames(1);
  }
  GameObject* lamp = nullptr;
  ToggleLight* toggle = nullptr;
};

// The press flips onOff in its own frame, but the lamp changes one frame later. The ten idle
// frames show that one press flips the flag once, and a second press brings the light back.
TEST_F(ToggleLightTest, PressingLSwitchesTheLightOnTheFollowingFrame) {
  ASSERT_TRUE(lamp->activeSelf());
  Input::SetKey(KeyCode::L, true);
  Frames(1);
  EXPECT_FALSE(toggle->onOff);
  EXPECT_TRUE(lamp->activeSelf());
  Input::SetKey(KeyCode::L, false);
  Frames(1);
  EXPECT_FALSE(lamp->activeSelf());
  Frames(10);
  EXPECT_FALSE(lamp->activeSelf());

  Input::SetKey(KeyCode::L, true);
  Frames(1);
  Input::SetKey(KeyCode::L, false);
  Frames(1);
  EXPECT_TRUE(lamp->activeSelf());
}

// Calling toggle() directly is not enough: it flips the flag only in a frame where L went down.
TEST_F(ToggleLightTest, ToggleWithoutAnLPressInTheFrameChangesNothing) {
  toggle->toggle();
  Frames(1);
  toggle->toggle();
  EXPECT_TRUE(toggle->onOff);
  EXPECT_TRUE(lamp->activeSelf());
  // Another key going down is no L press either.
  Input::SetKey(KeyCode::K, true);
  Frames(1);
  toggle->toggle();
  EXPECT_TRUE(toggle->onOff);
}

// The flag is the authority: a lamp switched off from outside is on again after one frame because
// onOff is still true.
TEST_F(ToggleLightTest, TheLightFollowsOnOffEvenWhenSomethingElseSwitchedIt) {
  lamp->SetActive(false);
  Frames(1);
  EXPECT_TRUE(lamp->activeSelf());
}

}  // namespace
}  // namespace equipmenttest
