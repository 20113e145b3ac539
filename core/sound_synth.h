// The game's sounds, made by code: tones with envelopes and noise mixed into mono sample
// buffers, so the game ships no recorded audio. A sound is first a score (its notes, cheap to
// write down); its samples are rendered only when something plays it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SoundSynth {

inline constexpr int kSampleRate = 22050;

enum class Wave { Sine, Triangle, Square, Noise };

// Attack, decay and release in seconds; sustain as a fraction of the peak.
struct Envelope {
  float attack = 0.01f;
  float decay = 0.1f;
  float sustain = 0.7f;
  float release = 0.1f;

  // Gain at `t` seconds into a note that lasts `length` seconds (release included).
  float GainAt(float t, float length) const;
};

struct Note {
  float start = 0;      // seconds into the buffer
  float length = 0.2f;  // seconds, release included
  float frequency = 440;
  float volume = 0.5f;
  Wave wave = Wave::Sine;
  Envelope envelope;
};

// Equal-tempered pitch: 0 is A4 (440 Hz), +12 an octave up.
float Semitone(int fromA4);

// Adds the note into `buffer`, growing it when the note runs past its end. Noise comes from a
// generator of its own seeded by `seed`, so sounds repeat exactly and the game's random
// sequence is untouched.
void Mix(std::vector<float>& buffer, const Note& note, uint32_t seed = 1);

// Scales the buffer so its loudest sample is `peak` (a silent buffer stays silent).
void Normalize(std::vector<float>& buffer, float peak);

// The notes of one sound. Its length is known without rendering it.
struct Score {
  struct Part {
    Note note;
    uint32_t seed = 1;
  };
  float minimumSeconds = 0;  // the buffer is at least this long (a loop's length)
  float peak = 0;            // the loudest sample after rendering; 0 leaves the mix as it is
  std::vector<Part> parts;

  Score& Add(const Note& note, uint32_t seed = 1);
  // Notes `step` seconds apart, each `length` seconds long.
  Score& Sequence(const std::vector<int>& semitones, float start, float step, float length,
                  float volume, Wave wave, Envelope envelope);
  size_t SampleCount() const;
  double Seconds() const { return static_cast<double>(SampleCount()) / kSampleRate; }
  std::vector<float> Render() const;
};

Score ButtonClickScore();
Score MenuMusicScore();
Score GameplayMusicScore();
Score LevelCompleteJingleScore();
Score LevelFailJingleScore();
Score OwlHootScore();

}  // namespace SoundSynth
