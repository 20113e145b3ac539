// Light effects: the flicker's waveforms at chosen times and its colour, the storm's flashes
// and their thunder, and the lighthouse's turn.
#include <cmath>
#include <ostream>
#include <set>
#include <string>

#include "atmosphere/flickering_lights.h"
#include "atmosphere/lighthouse.h"
#include "atmosphere/lightning.h"
#include "platform/audio/audio_source.h"
#include "platform/random/random.h"
#include "platform/render/light.h"
#include "tests/platform/package_fixture.h"

namespace {

class LightEffectsTest : public packagetest::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    // The random generator is shared by all tests. A fixed seed makes the storm's rolls the same
    // in each run, whatever ran before.
    Random::InitState(11);
  }
};

// The expected value is baseStart + wave(x) * amplitude, where x is the fractional part of (time +
// phase) * frequency. A base of 2 and an amplitude of 3 with the saw at 0.5 give 2 + 0.5 * 3 =
// 3.5.
struct WaveCase {
  std::string name;
  WaveForm waveform;
  float baseStart, amplitude, phase, frequency;
  double time;
  float expected;
};
void PrintTo(const WaveCase& c, std::ostream* os) {
  *os << c.name;
}

// The parameter interface is added on its own because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class Wave : public LightEffectsTest, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(Wave, EvaluatesTheWaveformAtTheGameTime) {
  const WaveCase& c = GetParam();
  auto* flicker = GameObject::Create("Lamp")->AddComponent<FlickeringLights>();
  flicker->waveform = c.waveform;
  flicker->baseStart = c.baseStart;
  flicker->amplitude = c.amplitude;
  flicker->phase = c.phase;
  flicker->frequency = c.frequency;
  // The clock is set by hand and no frame runs before the evaluation, so the wave is taken at
  // exactly this time.
  Time::time = c.time;
  EXPECT_NEAR(flicker->EvalWave(), c.expected, 1e-5);
}

// With frequency 0.5, x = time / 2 (fractional part): time 0.5 s is x = 0.25, 1 s is x = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Wave,
    ::testing::Values(WaveCase{"SawAtOneSecondIsAHalf", WaveForm::saw, 0, 1, 0, 0.5f, 1, 0.5f},
                      WaveCase{"SawWrapsToZeroAtTwoSeconds", WaveForm::saw, 0, 1, 0, 0.5f, 2, 0},
                      WaveCase{"TriAtAQuarterIsZero", WaveForm::tri, 0, 1, 0, 0.5f, 0.5, 0},
                      WaveCase{"TriPeaksAtAHalf", WaveForm::tri, 0, 1, 0, 0.5f, 1, 1},
                      WaveCase{"TriStartsAtMinusOne", WaveForm::tri, 0, 1, 0, 0.5f, 0, -1},
                      WaveCase{"TriFallsAfterItsPeak", WaveForm::tri, 0, 1, 0, 0.5f, 1.5, 0},
                      WaveCase{"SqrHighBeforeAHalf", WaveForm::sqr, 0, 1, 0, 0.5f, 0.5, 1},
                      WaveCase{"SqrLowFromAHalf", WaveForm::sqr, 0, 1, 0, 0.5f, 1, -1},
                      WaveCase{"SinPeaksAtAQuarter", WaveForm::sin, 0, 1, 0, 0.5f, 0.5, 1},
                      WaveCase{"SinTroughAtThreeQuarters", WaveForm::sin, 0, 1, 0, 0.5f, 1.5, -1},
                      WaveCase{"InvAtAQuarter", WaveForm::inv, 0, 1, 0, 0.5f, 0.5, 0.75f},
                      WaveCase{"BaseAndAmplitudeScaleTheWave", WaveForm::saw, 2, 3, 0, 0.5f, 1,
                               3.5f},
                      WaveCase{"PhaseShiftsTheTime", WaveForm::saw, 0, 1, 0.5f, 0.5f, 0, 0.25f},
                      WaveCase{"FrequencyScalesTheTime", WaveForm::saw, 0, 1, 0, 2, 0.125, 0.25f},
                      WaveCase{"AnUnknownWaveformIsBasePlusAmplitude", static_cast<WaveForm>(9),
                               0.25f, 2, 0, 0.5f, 1.3, 2.25f}),
    [](const auto& info) { return info.param.name; });

TEST_F(LightEffectsTest, NoiseDrawsAFreshUniformValueEachEvaluation) {
  auto* flicker = GameObject::Create("Lamp")->AddComponent<FlickeringLights>();
  flicker->waveform = WaveForm::noise;
  flicker->baseStart = 1;
  flicker->amplitude = 0.5f;
  // The same seed is used twice: first to note the 20 draws, then to let the flicker draw them
  // again. The match holds only if each evaluation takes exactly one draw, as a second one would
  // shift all that follow.
  Random::InitState(5);
  std::vector<float> draws;
  for (int i = 0; i < 20; ++i) draws.push_back(Random::value());
  Random::InitState(5);
  std::set<float> seen;
  for (float r : draws) {
    const float wave = flicker->EvalWave();
    // 1 - 2r maps a draw from 0 to 1 onto 1 down to -1. With base 1 and amplitude 0.5, a draw of
    // 0.25 gives 1 + 0.5 * 0.5 = 1.25.
    EXPECT_FLOAT_EQ(wave, 1 + (1 - 2 * r) * 0.5f);
    seen.insert(wave);
  }
  EXPECT_GT(seen.size(), 10u);
}

TEST_F(LightEffectsTest, TheLightTakesItsStartingColourTimesTheWaveEveryFrameUnclamped) {
  GameObject* lamp = GameObject::Create("Lamp");
  auto* light = lamp->AddComponent<Light>();
  light->color = {0.8f, 0.4f, 0.2f, 1};
  auto* flicker = lamp->AddComponent<FlickeringLights>();
  Frames(1);
  EXPECT_EQ(flicker->light.get(), light);
  EXPECT_EQ(flicker->originalColor, (Color{0.8f, 0.4f, 0.2f, 1}));
  // The default sine: at 1.5 s it is -1, so every channel turns negative, alpha too.
  Time::time = 1.5 - 1.0 / 60;
  // White is put in to show that the wave scales the colour saved at the start. If it scaled the
  // current colour, red would come out as -1 and not -0.8, and the changes would pile up from
  // frame to frame.
  light->color = {1, 1, 1, 1};
  Frames(1);
  EXPECT_NEAR(light->color.r, -0.8f, 1e-4);
  EXPECT_NEAR(light->color.g, -0.4f, 1e-4);
  EXPECT_NEAR(light->color.b, -0.2f, 1e-4);
  EXPECT_NEAR(light->color.a, -1, 1e-4);
}

TEST_F(LightEffectsTest, AFlickerWithoutALightDoesNothing) {
  auto* flicker = GameObject::Create("Bare")->AddComponent<FlickeringLights>();
  // Several frames run, because the missing light has to be tolerated in each update and not only
  // at the start.
  Frames(3);
  EXPECT_FALSE(flicker->light);
  EXPECT_TRUE(Errors().empty());
}

class StormTest : public LightEffectsTest {
 protected:
  // No frame runs in here, so a test can still set the pause and flash lengths before the storm
  // times its first pause.
  void SetUp() override {
    LightEffectsTest::SetUp();
    GameObject* sky = GameObject::Create("Storm");
    bolt = GameObject::Create("LightningBolt", sky);
    bolt->SetActive(false);
    storm = sky->AddComponent<Lightning>();
    // Pointers to the fixture's own members, so that the loop fills all four by index.
    AudioSource** sources[] = {&thunderA, &thunderB, &thunderC, &thunderD};
    const char* names[] = {"Thunder A", "Thunder B", "Thunder C", "Thunder D"};
    for (int i = 0; i < 4; ++i) {
      auto* source = GameObject::Create(names[i], sky)->AddComponent<AudioSource>();
      // A source that started by itself would be counted by Playing() as thunder.
      source->playOnAwake = false;
      source->clip = AudioClips::Register(std::string("Storm Test ") + names[i], 20);
      *sources[i] = source;
    }
    storm->ThunderAudioA = thunderA;
    storm->ThunderAudioB = thunderB;
    storm->ThunderAudioC = thunderC;
    storm->ThunderAudioD = thunderD;
    storm->LightningBolt = bolt;
  }
  // Counts from 1, as ThunderRND does. A value of 0, which ThunderRND has when no thunder is
  // pending, would read before the array, so callers must pass 1 to 4.
  AudioSource* Source(int which) const {
    AudioSource* all[] = {thunderA, thunderB, thunderC, thunderD};
    return all[which - 1];
  }
  int Playing() const {
    int playing = 0;
    for (int i = 1; i <= 4; ++i) playing += Source(i)->isPlaying() ? 1 : 0;
    return playing;
  }

  GameObject* bolt = nullptr;
  Lightning* storm = nullptr;
  AudioSource* thunderA = nullptr;
  AudioSource* thunderB = nullptr;
  AudioSource* thunderC = nullptr;
  AudioSource* thunderD = nullptr;
};

TEST_F(StormTest, TheBoltFlashesAfterTheDarkPauseForTheFlashLengthThenGoesDark) {
  // Equal minimum and maximum take the chance out of the lengths: dark until 5 s, lit until 6 s,
  // dark again until 11 s. The checks fall about 0.1 s on either side of each change.
  storm->offMin = storm->offMax = 5;
  storm->onMin = storm->onMax = 1;
  RunFor(4.9);
  EXPECT_FALSE(bolt->activeSelf());
  RunFor(0.2);
  EXPECT_TRUE(bolt->activeSelf());
  RunFor(0.8);
  EXPECT_TRUE(bolt->activeSelf());
  RunFor(0.2);
  EXPECT_FALSE(bolt->activeSelf());
  // The next pause begins where the flash ended.
  RunFor(4.8);
  EXPECT_FALSE(bolt->activeSelf());
  RunFor(0.2);
  EXPECT_TRUE(bolt->activeSelf());
}

TEST_F(StormTest, ThunderFollowsEachFlashAfterSevenLessNineTimesItsVolume) {
  // The pause has to outlast the longest wait for thunder: at the lowest volume of 0.2 that is 7 -
  // 9 * 0.2 = 5.2 s, well inside 8 s. Otherwise the next flash could come before the thunder of
  // this one was heard.
  storm->offMin = storm->offMax = 8;
  storm->onMin = storm->onMax = 0.25f;
  std::set<int> rolled;
  bool sawImmediate = false, sawDelayed = false;
  for (int flash = 0; flash < 16; ++flash) {
    SCOPED_TRACE("flash " + std::to_string(flash));
    // Thunder from the flash before may still be sounding and would spoil the counts below.
    for (int i = 1; i <= 4; ++i) Source(i)->Stop();
    // Two waits catch the moment of lighting: first a flash still lit has to end, then the next
    // has to begin. The frame limits keep a storm that never flashes from hanging the test; 600
    // frames are 10 s, longer than the pause.
    for (int frames = 0; bolt->activeSelf() && frames < 60; ++frames) Frames(1);
    for (int frames = 0; !bolt->activeSelf() && frames < 60 * 10; ++frames) Frames(1);
    ASSERT_TRUE(bolt->activeSelf());
    const double flashAt = Time::time;
    const int which = storm->ThunderRND;
    ASSERT_GE(which, 1);
    ASSERT_LE(which, 4);
    EXPECT_GE(storm->ThunderVol, 0.2f);
    EXPECT_LE(storm->ThunderVol, 1.0f);
    EXPECT_NEAR(storm->ThunderWait, 7 - 9 * storm->ThunderVol, 1e-5);
    EXPECT_EQ(Playing(), 0) << "thunder never comes with the flash itself";
    rolled.insert(which);
    // ThunderRND goes back to 0 when the thunder is started, which ends the wait. Until then all
    // four sources must be silent.
    for (int frames = 0; storm->ThunderRND != 0 && frames < 60 * 10; ++frames) {
      EXPECT_EQ(Playing(), 0);
      Frames(1);
    }
    const double heardAfter = Time::time - flashAt;
    // Volumes above 7/9 give a negative wait, such as 7 - 9 = -2 at full volume; the thunder then
    // comes without a delay.
    const double expected = std::max<double>(storm->ThunderWait, 0);
    EXPECT_GE(heardAfter, expected - 1e-6);
    // The end of a wait is noticed only when a frame runs, so the thunder may be late by about a
    // frame; one and a half are allowed.
    EXPECT_LT(heardAfter, expected + 1.5 / 60);
    EXPECT_TRUE(Source(which)->isPlaying());
    EXPECT_EQ(Playing(), 1);
    EXPECT_FLOAT_EQ(Source(which)->volume, storm->ThunderVol);
    (storm->ThunderWait <= 0 ? sawImmediate : sawDelayed) = true;
  }
  // Sixteen flashes reach all four sounds, and both kinds of wait, with the fixed seed. Another
  // seed or another order of random draws could miss one of them.
  EXPECT_EQ(rolled.size(), 4u) << "all four thunder sounds get their turn";
  EXPECT_TRUE(sawImmediate);
  EXPECT_TRUE(sawDelayed);
}

TEST_F(StormTest, EachBoltTurnsByAWholeNumberOfDegreesBetweenOneAndThreeHundredFiftyNine) {
  storm->offMin = storm->offMax = 0.05f;
  storm->onMin = storm->onMax = 0.05f;
  Quaternion before = bolt->transform.localRotation();
  int flashes = 0;
  for (int frame = 0; frame < 6000; ++frame) {
    const bool wasActive = bolt->activeSelf();
    Frames(1);
    // Only the step from dark to lit counts as a new flash.
    if (wasActive || !bolt->activeSelf()) continue;
    ++flashes;
    const Quaternion after = bolt->transform.localRotation();
    // The turns add up from flash to flash, so the earlier rotation is taken out to leave just the
    // latest turn.
    const Quaternion turn = before.Inverse() * after;
    // A turn about y only: its angle from the quaternion's y and w parts.
    EXPECT_NEAR(turn.x, 0, 1e-4);
    EXPECT_NEAR(turn.z, 0, 1e-4);
    // A quaternion and its negative mean the same rotation, so the angle can come out negative.
    // Adding 360 brings both to one value: -90 and 270 are the same turn.
    double degrees = 2 * std::atan2(turn.y, turn.w) * 180 / std::numbers::pi;
    if (degrees < 0) degrees += 360;
    EXPECT_NEAR(degrees, std::round(degrees), 0.05);
    EXPECT_GE(std::round(degrees), 1);
    EXPECT_LE(std::round(degrees), 359);
    before = after;
  }
  EXPECT_GT(flashes, 100);
}

TEST_F(StormTest, DeactivatingTheStormEndsItAndItsPendingThunderForGood) {
  storm->offMin = storm->offMax = 2;
  storm->onMin = storm->onMax = 0.5f;
  // At 2.05 s the bolt has just been lit and its 0.5 s are not over, so the storm is stopped in
  // the middle of a flash.
  RunFor(2.05);
  ASSERT_TRUE(bolt->activeSelf());
  storm->gameObject()->SetActive(false);
  RunFor(0.1);
  storm->gameObject()->SetActive(true);
  // Long enough for several cycles of 2.5 s and for the longest thunder wait of 5.2 s, had
  // anything still been running.
  RunFor(20);
  EXPECT_EQ(Playing(), 0);
  // The flash that was cut short is never put out, and no new one comes.
  EXPECT_TRUE(bolt->activeSelf());
  // The number rolled for the flash stays, since what would have played the thunder and set it to
  // 0 has ended.
  EXPECT_NE(storm->ThunderRND, 0);
}

TEST_F(StormTest, NothingHappensWhileTheGameIsFrozen) {
  storm->offMin = storm->offMax = 1;
  Time::timeScale = 0;
  RunFor(5);
  EXPECT_FALSE(bolt->activeSelf());
  Time::timeScale = 1;
  // The 5 frozen seconds count for nothing: the whole pause of 1 s still has to pass after the
  // game runs again.
  RunFor(1.05);
  EXPECT_TRUE(bolt->activeSelf());
}

TEST_F(LightEffectsTest, TheLighthouseTurnsFortyDegreesPerSecondOfGameTimeAboutItsOwnUp) {
  GameObject* beam = GameObject::Create("Beam");
  // Leaning over: its own up is not the world's.
  beam->transform.SetLocalRotation(Quaternion::Euler(0, 0, 30));
  auto* lighthouse = beam->AddComponent<Lighthouse>();
  Frames(1);
  EXPECT_EQ(lighthouse->tr, &beam->transform);
  const Quaternion start = beam->transform.localRotation();
  Frames(45, 1.0 / 30);  // 1.5 s
  // Multiplying on the right turns about the beam's own up; on the left it would be the world's.
  // The angle is 45 / 30 = 1.5 s times 40 degrees, which is 60.
  const Quaternion expected = start * Quaternion::Euler(0, 60, 0);
  // Two turned directions fix the whole rotation, and comparing them avoids the sign in which a
  // quaternion may differ.
  for (Vector3 axis : {Vector3::forward(), Vector3::right()}) {
    const Vector3 got = beam->transform.localRotation() * axis;
    const Vector3 want = expected * axis;
    EXPECT_NEAR(got.x, want.x, 1e-4);
    EXPECT_NEAR(got.y, want.y, 1e-4);
    EXPECT_NEAR(got.z, want.z, 1e-4);
  }
  Time::timeScale = 0;
  const Quaternion frozen = beam->transform.localRotation();
  Frames(30);
  EXPECT_EQ(beam->transform.localRotation(), frozen);
}

}  // namespace
