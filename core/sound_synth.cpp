/*
 * Builds sounds as lists of notes and turns them into samples. The score functions at the end fill
 * a Score through Add and Sequence; Render then lets Mix add each part into one buffer and
 * Normalize scale the sum. Within Mix a sample is the note's volume times its envelope gain times
 * its oscillator value. Noise state starts from each part's seed, so rendering the same score
 * again repeats the same samples.
 */
#include "core/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace SoundSynth {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Negative times count as 0, because converting a negative float to size_t is undefined. Fractions
// of a sample are dropped; 0.5 seconds gives 11025.
size_t SampleAt(float seconds) {
  return static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(kSampleRate));
}

// The phase is counted in whole cycles, not radians. Noise ignores it and advances noiseState
// instead, which the other waves leave alone.
float Oscillator(Wave wave, float phase, uint32_t& noiseState) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Triangle:
      // Measures the distance to the nearest whole cycle, 0 to 0.5, and stretches it to -1 to 1:
      // phase 0 gives -1, 0.25 gives 0 and 0.5 gives 1.
      return 4.0f * std::abs(phase - std::floor(phase + 0.5f)) - 1.0f;
    case Wave::Square:
      return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f;
    case Wave::Noise:
      // Unsigned overflow wraps by definition, which the generator relies on. The upper 24 bits
      // fit a float exactly and map to -1 up to just below 1.
      noiseState = noiseState * 1664525u + 1013904223u;
      return static_cast<float>(noiseState >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
  return 0.0f;
}

}  // namespace

float Envelope::GainAt(float t, float length) const {
  if (t < 0 || t >= length) return 0.0f;
  const float releaseStart = std::max(0.0f, length - release);
  float gain;
  // A zero attack or decay makes its branch unreachable, so neither division can be by zero.
  if (t < attack) {
    gain = t / attack;
  } else if (t < attack + decay) {
    gain = 1.0f - (1.0f - sustain) * (t - attack) / decay;
  } else {
    gain = sustain;
  }
  // The release scales whatever the earlier stages gave, so a note too short to reach its sustain
  // still fades out. For the click's tone, 0.06 seconds long with a 0.02 release, t = 0.05 gives
  // 0.2 * 0.5 = 0.1.
  if (t >= releaseStart && release > 0) gain *= (length - t) / release;
  return gain;
}

float Semitone(int fromA4) {
  // Twelve steps double or halve the pitch: -12 gives 220 Hz.
  return 440.0f * std::pow(2.0f, static_cast<float>(fromA4) / 12.0f);
}

void Mix(std::vector<float>& buffer, const Note& note, uint32_t seed) {
  const size_t first = SampleAt(note.start);
  const size_t count = SampleAt(note.length);
  if (buffer.size() < first + count) buffer.resize(first + count, 0.0f);
  uint32_t noiseState = seed;
  for (size_t i = 0; i < count; ++i) {
    // Time runs from the note's own start, so its phase and envelope don't depend on where it sits
    // in the buffer.
    const float t = static_cast<float>(i) / static_cast<float>(kSampleRate);
    const float phase = note.frequency * t;
    // Added, not assigned: overlapping notes sum, and the sum may pass 1 until Normalize scales
    // it.
    buffer[first + i] += note.volume * note.envelope.GainAt(t, note.length) *
                         Oscillator(note.wave, phase, noiseState);
  }
}

void Normalize(std::vector<float>& buffer, float peak) {
  float loudest = 0.0f;
  for (float sample : buffer) loudest = std::max(loudest, std::abs(sample));
  // A silent or empty buffer would otherwise divide by zero.
  if (loudest <= 0.0f) return;
  const float scale = peak / loudest;
  for (float& sample : buffer) sample *= scale;
}

Score& Score::Add(const Note& note, uint32_t seed) {
  parts.push_back({note, seed});
  return *this;
}

Score& Score::Sequence(const std::vector<int>& semitones, float start, float step, float length,
                       float volume, Wave wave, Envelope envelope) {
  // A step of 0 starts all the notes together as a chord; with 0.5 the third note begins one
  // second after `start`.
  for (size_t i = 0; i < semitones.size(); ++i)
    Add({start + step * static_cast<float>(i), length, Semitone(semitones[i]), volume, wave,
         envelope});
  return *this;
}

// As long as Render's buffer: Mix grows it to the end of the last note.
size_t Score::SampleCount() const {
  size_t count = SampleAt(minimumSeconds);
  // Start and length are converted separately, as in Mix. Converting their sum instead could come
  // out a sample longer.
  for (const Part& part : parts)
    count = std::max(count, SampleAt(part.note.start) + SampleAt(part.note.length));
  return count;
}

std::vector<float> Score::Render() const {
  std::vector<float> buffer(SampleAt(minimumSeconds), 0.0f);
  buffer.reserve(SampleCount());
  for (const Part& part : parts) Mix(buffer, part.note, part.seed);
  // Scaling waits until every part is mixed, since the loudest sample of the sum isn't known
  // before.
  if (peak > 0) Normalize(buffer, peak);
  return buffer;
}

Score ButtonClickScore() {
  Score score;
  score.peak = 0.8f;
  score.Add({0.0f, 0.06f, 1760.0f, 0.6f, Wave::Sine, {0.002f, 0.03f, 0.2f, 0.02f}});
  // The frequency is 0 because noise has no pitch. This burst ends at 0.015 seconds, so the tone
  // sets the sound's length.
  score.Add({0.0f, 0.015f, 0.0f, 0.25f, Wave::Noise, {0.001f, 0.01f, 0.0f, 0.004f}}, 7);
  return score;
}

// A slow A-minor arpeggio over a soft pad; eight seconds that loop without a seam because
// every note has released before the end.
Score MenuMusicScore() {
  Score score;
  score.minimumSeconds = 8.0f;
  score.peak = 0.7f;
  const Envelope pad{0.6f, 0.5f, 0.8f, 0.6f};
  const Envelope pluck{0.01f, 0.3f, 0.3f, 0.2f};
  score.Sequence({-24, -19}, 0.0f, 0.0f, 3.9f, 0.18f, Wave::Triangle, pad);
  score.Sequence({-28, -21}, 4.0f, 0.0f, 3.9f, 0.18f, Wave::Triangle, pad);
  // The last of these eight notes starts at 3.5 and ends at 3.95, just before the second phrase
  // enters at 4.
  score.Sequence({0, 3, 7, 12, 7, 3, 0, 3}, 0.0f, 0.5f, 0.45f, 0.2f, Wave::Sine, pluck);
  score.Sequence({-4, 0, 3, 8, 3, 0, -4, -2}, 4.0f, 0.5f, 0.45f, 0.2f, Wave::Sine, pluck);
  return score;
}

// A low drone with wind-like noise swells: tension without a tune, twelve seconds looped.
Score GameplayMusicScore() {
  Score score;
  score.minimumSeconds = 12.0f;
  score.peak = 0.6f;
  const Envelope swell{2.0f, 1.0f, 0.8f, 2.0f};
  // The first drone fades to nothing at 6 seconds, exactly where the second begins its attack from
  // nothing.
  score.Add({0.0f, 6.0f, Semitone(-33), 0.35f, Wave::Triangle, swell});
  score.Add({6.0f, 6.0f, Semitone(-34), 0.35f, Wave::Triangle, swell});
  score.Add({0.0f, 12.0f, Semitone(-26), 0.12f, Wave::Sine, {3.0f, 2.0f, 0.6f, 3.0f}});
  score.Add({1.0f, 4.0f, 0.0f, 0.05f, Wave::Noise, swell}, 11);
  score.Add({7.0f, 4.5f, 0.0f, 0.05f, Wave::Noise, swell}, 13);
  return score;
}

Score LevelCompleteJingleScore() {
  Score score;
  score.peak = 0.8f;
  const Envelope bright{0.01f, 0.1f, 0.6f, 0.15f};
  score.Sequence({3, 7, 10, 15}, 0.0f, 0.15f, 0.3f, 0.3f, Wave::Square, bright);
  // The closing chord enters at 0.6 while the last arpeggio note sounds until 0.75, and it ends
  // the jingle at 1.6 seconds.
  score.Sequence({3, 7, 10, 15}, 0.6f, 0.0f, 1.0f, 0.2f, Wave::Triangle, {0.01f, 0.2f, 0.7f, 0.5f});
  return score;
}

Score LevelFailJingleScore() {
  Score score;
  score.peak = 0.8f;
  const Envelope heavy{0.02f, 0.2f, 0.7f, 0.3f};
  score.Sequence({0, -2, -5, -9}, 0.0f, 0.35f, 0.5f, 0.3f, Wave::Triangle, heavy);
  // Enters at 1.4 under the last falling note, which ends at 1.55, and carries the sound to 2.4
  // seconds.
  score.Add({1.4f, 1.0f, Semitone(-21), 0.3f, Wave::Triangle, {0.02f, 0.3f, 0.6f, 0.6f}});
  return score;
}

// Two soft low hoots, the night sound the levels' ambient objects repeat.
Score OwlHootScore() {
  Score score;
  score.peak = 0.7f;
  const Envelope hoot{0.05f, 0.1f, 0.8f, 0.15f};
  score.Add({0.0f, 0.35f, 392.0f, 0.5f, Wave::Sine, hoot});
  score.Add({0.55f, 0.7f, 370.0f, 0.5f, Wave::Sine, hoot});
  return score;
}

}  // namespace SoundSynth
