/*
 * Checks the exact samples a VoiceMixer writes for voices started under a caller-chosen id. Tests
 * start voices with Play, pull blocks through the Mix helper and compare them with values worked
 * out by hand. A voice keeps its position between blocks, so each Mix call moves the state the
 * next one sees. VoiceCount tells whether a voice is still held, which silence alone would not
 * show.
 */
#include "platform/backend/window/voice_mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

AudioClipPtr Clip(std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "test";
  // Must come before the move below, which may leave `samples` empty.
  clip->length = double(samples.size()) / AudioClip::kFrequency;
  clip->samples = std::move(samples);
  return clip;
}

std::vector<float> Mix(VoiceMixer& mixer, size_t count) {
  // Filled with 99 so that a mixer that skips samples, or adds to what is there, fails even where
  // silence is expected.
  std::vector<float> out(count, 99.0f);
  mixer.Mix(out);
  return out;
}

TEST(VoiceMixer, IsSilentWithoutVoices) {
  VoiceMixer mixer;
  EXPECT_EQ(Mix(mixer, 4), (std::vector<float>{0, 0, 0, 0}));
}

TEST(VoiceMixer, PlaysAClipOnceThenForgetsIt) {
  VoiceMixer mixer;
  mixer.Play(1, Clip({0.1f, 0.2f, 0.3f}), 1, 1, false, 0);
  EXPECT_EQ(Mix(mixer, 5), (std::vector<float>{0.1f, 0.2f, 0.3f, 0, 0}));
  EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(VoiceMixer, ContinuesAClipAcrossBuffers) {
  VoiceMixer mixer;
  mixer.Play(1, Clip({0.1f, 0.2f, 0.3f, 0.4f}), 1, 1, false, 0);
  EXPECT_EQ(Mix(mixer, 2), (std::vector<float>{0.1f, 0.2f}));
  EXPECT_EQ(Mix(mixer, 2), (std::vector<float>{0.3f, 0.4f}));
  // The second block ends exactly on the last sample, and the voice is gone without a further Mix.
  EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(VoiceMixer, LoopsAClipUntilStopped) {
  VoiceMixer mixer;
  mixer.Play(7, Clip({0.1f, 0.2f}), 1, 1, true, 0);
  EXPECT_EQ(Mix(mixer, 5), (std::vector<float>{0.1f, 0.2f, 0.1f, 0.2f, 0.1f}));
  EXPECT_EQ(mixer.VoiceCount(), 1u);
  mixer.Stop(7);
  EXPECT_EQ(Mix(mixer, 2), (std::vector<float>{0, 0}));
}

TEST(VoiceMixer, AddsVoicesAndAppliesVoiceAndMasterVolume) {
  VoiceMixer mixer;
  mixer.Play(1, Clip({0.5f, 0.5f}), 0.5f, 1, true, 0);
  mixer.Play(2, Clip({0.2f, 0.2f}), 1, 1, true, 0);
  // 0.5 * 0.5 + 0.2 = 0.45.
  EXPECT_EQ(Mix(mixer, 1), (std::vector<float>{0.45f}));
  mixer.SetVolume(2, 0);
  mixer.SetMasterVolume(0.5f);
  // Voice 2 is muted, leaving 0.5 * 0.5 * master 0.5 = 0.125.
  EXPECT_EQ(Mix(mixer, 1), (std::vector<float>{0.125f}));
}

TEST(VoiceMixer, ClampsTheSumInsteadOfWrapping) {
  VoiceMixer mixer;
  mixer.Play(1, Clip({0.8f}), 1, 1, true, 0);
  mixer.Play(2, Clip({0.8f}), 1, 1, true, 0);
  // Volume 3 is not capped at 1: 0.8 + 0.8 - 2.7 = -1.1, clamped to -1. Without this voice, 1.6
  // clamps to 1.
  mixer.Play(3, Clip({-0.9f}), 3, 1, true, 0);
  EXPECT_EQ(Mix(mixer, 1), (std::vector<float>{-1.0f}));
  mixer.Stop(3);
  EXPECT_EQ(Mix(mixer, 1), (std::vector<float>{1.0f}));
}

TEST(VoiceMixer, StartsAtTheGivenTimeAndStepsByPitch) {
  VoiceMixer mixer;
  std::vector<float> ramp;
  for (int i = 0; i < AudioClip::kFrequency; ++i) ramp.push_back(float(i) / AudioClip::kFrequency);
  // Half a second in is index kFrequency / 2; pitch 2 then moves two clip samples per output
  // sample.
  mixer.Play(1, Clip(ramp), 1, 2, false, 0.5);
  std::vector<float> out = Mix(mixer, 2);
  EXPECT_FLOAT_EQ(out[0], ramp[AudioClip::kFrequency / 2]);
  EXPECT_FLOAT_EQ(out[1], ramp[AudioClip::kFrequency / 2 + 2]);
}

TEST(VoiceMixer, ReplayingAVoiceRestartsIt) {
  VoiceMixer mixer;
  auto clip = Clip({0.1f, 0.2f, 0.3f});
  mixer.Play(1, clip, 1, 1, false, 0);
  Mix(mixer, 2);
  mixer.Play(1, clip, 1, 1, false, 0);
  // A second voice added beside the first would give 0.3 + 0.1 here.
  EXPECT_EQ(Mix(mixer, 1), (std::vector<float>{0.1f}));
}

TEST(VoiceMixer, IgnoresClipsWithoutSamples) {
  VoiceMixer mixer;
  // Looping, so a voice wrongly accepted would not simply run out.
  mixer.Play(1, Clip({}), 1, 1, true, 0);
  mixer.Play(2, nullptr, 1, 1, true, 0);
  EXPECT_EQ(mixer.VoiceCount(), 0u);
  EXPECT_EQ(Mix(mixer, 2), (std::vector<float>{0, 0}));
}

}  // namespace
