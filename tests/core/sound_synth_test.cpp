// The sound synthesiser: envelopes, mixing, and the game's clips (lengths, loudness, loops
// without clicks, the same samples on every run).
#include "core/sound_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/game_clips.h"
#include "platform/audio/audio_clip.h"

namespace {

using SoundSynth::Envelope;

// Checks the synthesiser from its smallest parts up to the finished clips, using the largest
// absolute sample and the length in seconds as measures. Envelopes and pitches are compared with
// values worked out by hand, and mixing and normalising with small buffers. Each score is then
// rendered and held to limits on length, loudness and quiet ends. The last tests cover the clip
// library, where registering makes new clips whose samples are rendered on first use.
float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

double Seconds(const std::vector<float>& samples) {
  // The cast comes before the division, so a fraction of a second is not lost to integer division.
  return static_cast<double>(samples.size()) / SoundSynth::kSampleRate;
}

// The fields are attack, decay, sustain level and release. At 0.2 the decay from 1 to 0.5 is half
// done, giving 0.75. The release starts at 1.0 - 0.4 = 0.6, so at 0.8 half of the 0.5 is left, and
// at 0.999 it is 0.5 * 0.001 / 0.4 = 0.00125.
TEST(SoundSynthEnvelope, RisesDecaysHoldsAndReleasesToSilence) {
  const Envelope e{0.1f, 0.2f, 0.5f, 0.4f};
  const float length = 1.0f;
  const std::pair<float, float> cases[] = {
      {-0.01f, 0.0f}, {0.0f, 0.0f},  {0.05f, 0.5f},      {0.1f, 1.0f}, {0.2f, 0.75f}, {0.3f, 0.5f},
      {0.6f, 0.5f},   {0.8f, 0.25f}, {0.999f, 0.00125f}, {1.0f, 0.0f}, {1.5f, 0.0f}};
  for (const auto& [t, gain] : cases) EXPECT_NEAR(e.GainAt(t, length), gain, 1e-4) << "t=" << t;
}

// The release of 1 s is longer than the 0.5 s note, so the fade is already half over at time 0:
// the gain is (0.5 - 0) / 1 = 0.5, and 0.25 at 0.25 s.
TEST(SoundSynthEnvelope, ANoteShorterThanItsReleaseFadesFromItsStart) {
  const Envelope e{0.0f, 0.0f, 1.0f, 1.0f};
  EXPECT_NEAR(e.GainAt(0.0f, 0.5f), 0.5f, 1e-4);
  EXPECT_NEAR(e.GainAt(0.25f, 0.5f), 0.25f, 1e-4);
}

TEST(SoundSynthPitch, SemitonesAreEqualTempered) {
  const std::pair<int, float> cases[] = {
      {0, 440.0f}, {12, 880.0f}, {-12, 220.0f}, {3, 523.2511f}, {-9, 261.6256f}};
  for (const auto& [semitones, hz] : cases)
    EXPECT_NEAR(SoundSynth::Semitone(semitones), hz, 0.01f) << semitones;
}

TEST(SoundSynthMix, AddsIntoTheBufferAndGrowsItToFitTheNote) {
  std::vector<float> buffer(100, 0.25f);
  // A square wave of frequency 0 with a flat envelope is a constant 0.5, so each sum can be
  // foretold: 0.25 + 0.5 = 0.75 inside the first 100 samples and 0.5 beyond them.
  SoundSynth::Mix(buffer, {.start = 0.0f,
                           .length = 0.5f,
                           .frequency = 0.0f,
                           .volume = 0.5f,
                           .wave = SoundSynth::Wave::Square,
                           .envelope = {0, 0, 1, 0}});
  ASSERT_EQ(buffer.size(), static_cast<size_t>(0.5f * SoundSynth::kSampleRate));
  EXPECT_NEAR(buffer[10], 0.75f, 1e-6) << "added to what was there";
  EXPECT_NEAR(buffer[200], 0.5f, 1e-6) << "the grown part starts from silence";
}

TEST(SoundSynthMix, ANoteStartingLaterLeavesTheStartSilent) {
  std::vector<float> buffer;
  SoundSynth::Mix(buffer, {.start = 0.5f,
                           .length = 0.1f,
                           .frequency = 440.0f,
                           .volume = 1.0f,
                           .wave = SoundSynth::Wave::Sine,
                           .envelope = {}});
  // The note ends at 0.6 s; the bound is a little lower to allow for rounding to whole samples.
  ASSERT_GE(Seconds(buffer), 0.59);
  // Covers exactly the half second before the note starts, which must be zero and not merely
  // quiet.
  EXPECT_EQ(Peak({buffer.begin(), buffer.begin() + SoundSynth::kSampleRate / 2}), 0.0f);
  EXPECT_GT(Peak(buffer), 0.1f);
}

TEST(SoundSynthMix, NoiseRepeatsForTheSameSeedAndDiffersForAnother) {
  const SoundSynth::Note noise{.start = 0,
                               .length = 0.05f,
                               .frequency = 0,
                               .volume = 1,
                               .wave = SoundSynth::Wave::Noise,
                               .envelope = {0, 0, 1, 0}};
  std::vector<float> a, b, c;
  // The last argument is the seed; the note is the same in all three calls, so only the seed can
  // make a difference.
  SoundSynth::Mix(a, noise, 3);
  SoundSynth::Mix(b, noise, 3);
  SoundSynth::Mix(c, noise, 4);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_LE(Peak(a), 1.0f);
  EXPECT_GT(Peak(a), 0.5f);
}

TEST(SoundSynthNormalize, ScalesToThePeakAndLeavesSilenceAlone) {
  std::vector<float> loud = {0.1f, -2.0f, 1.0f};
  SoundSynth::Normalize(loud, 0.5f);
  // The peak is taken without its sign: 2.0 scaled to 0.5 gives a factor of 0.25, so 0.1 becomes
  // 0.025 and 1.0 becomes 0.25.
  EXPECT_EQ(loud, (std::vector<float>{0.025f, -0.5f, 0.25f}));
  std::vector<float> silent(4, 0.0f);
  SoundSynth::Normalize(silent, 0.5f);
  // Silence has a peak of 0, and dividing by it would fill the buffer with NaN, which would fail
  // this comparison.
  EXPECT_EQ(silent, std::vector<float>(4, 0.0f));
}

struct ClipCase {
  const char* name;
  // A function rather than a finished score, so a test can build and render it afresh each time.
  SoundSynth::Score (*score)();
  double minSeconds;
  double maxSeconds;
  bool loops;
};

void PrintTo(const ClipCase& clip, std::ostream* out) {
  *out << clip.name;
}

class GameClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(GameClip, HasAFittingLengthIsLoudButNeverClipsAndRepeatsExactly) {
  const auto samples = GetParam().score().Render();
  EXPECT_GE(Seconds(samples), GetParam().minSeconds);
  EXPECT_LE(Seconds(samples), GetParam().maxSeconds);
  EXPECT_LE(Peak(samples), 0.9f);
  EXPECT_GE(Peak(samples), 0.5f);
  for (float s : samples) ASSERT_TRUE(std::isfinite(s));
  // A second render from a new score must match sample for sample, so nothing may depend on state
  // left by the first.
  EXPECT_EQ(samples, GetParam().score().Render());
  // Every clip ends in silence: a jingle does not cut off, and a loop has no click at the seam.
  const size_t tail = SoundSynth::kSampleRate / 500;
  // Looks at the last two milliseconds, a 500th of the sample rate.
  EXPECT_LT(Peak({samples.end() - tail, samples.end()}), 0.05f);
  if (GetParam().loops) {
    // The first sample of a loop follows straight after its quiet tail, so it too must be close to
    // zero.
    EXPECT_LT(std::abs(samples.front()), 0.01f);
  }
}

// Registered with its length alone: the samples are made on first use, and are the rendered
// score's, exactly as long as the length said.
TEST_P(GameClip, IsRegisteredWithItsLengthAndSynthesisedOnFirstUse) {
  // Registering puts in new clips, so the samples are empty below even if another test has already
  // rendered this one.
  GameClips::RegisterAll();
  AudioClipPtr clip = AudioClips::Find(GetParam().name);
  ASSERT_NE(clip, nullptr);
  // Reads the field, which leaves the clip as it is; calling Samples() is what renders and fills
  // it.
  EXPECT_TRUE(clip->samples.empty());
  EXPECT_EQ(clip->Samples(), GetParam().score().Render());
  EXPECT_FALSE(clip->samples.empty());
  // The length given at registration must agree with the rendered samples, since it can be read
  // before they exist.
  EXPECT_NEAR(clip->length, Seconds(clip->Samples()), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, GameClip,
    ::testing::Values(ClipCase{"Button Click", SoundSynth::ButtonClickScore, 0.03, 0.2, false},
                      ClipCase{"Menu Music", SoundSynth::MenuMusicScore, 6.0, 30.0, true},
                      ClipCase{"Gameplay Music", SoundSynth::GameplayMusicScore, 8.0, 60.0, true},
                      ClipCase{"Level Complete", SoundSynth::LevelCompleteJingleScore, 1.0, 4.0,
                               false},
                      ClipCase{"Level Fail", SoundSynth::LevelFailJingleScore, 1.0, 4.0, false},
                      ClipCase{"Owl Hoot", SoundSynth::OwlHootScore, 0.5, 3.0, false}),
    [](const auto& info) {
      std::string name = info.param.name;
      // GoogleTest does not allow spaces in test names, so "Button Click" becomes ButtonClick.
      std::erase(name, ' ');
      return name;
    });

TEST(GameClips, RegisteringAgainReplacesTheClipsWithEqualOnes) {
  AudioClipPtr before = AudioClips::Find(GameClips::MenuMusic);
  GameClips::RegisterAll();
  AudioClipPtr after = AudioClips::Find(GameClips::MenuMusic);
  ASSERT_NE(after, nullptr);
  // Different pointers show that the clips were replaced; whoever holds the old pointer keeps a
  // working clip with equal samples.
  EXPECT_NE(before, after);
  EXPECT_EQ(before->Samples(), after->Samples());
}

}  // namespace
