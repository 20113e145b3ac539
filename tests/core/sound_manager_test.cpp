// SoundManager and AudioScript: clip set-up, which source plays what, the volumes the stored
// sound and music levels give, and the once-a-minute ambient repeat.
#include "core/sound_manager.h"

#include <gtest/gtest.h>

#include "core/audio_script.h"
#include "core/game_clips.h"
#include "game_fixture.h"
#include "platform/audio/audio_system.h"

namespace gametest {
namespace {

// Builds a sound manager with its four sources, or a lone source with an AudioScript, and checks
// what plays by stepping engine frames. Creating the manager registers it, but the clips and the
// listener volume are applied only when it starts, so the tests run one frame before using it.
// Music volume combines the caller's intensity with the stored music level at the moment a track
// is started. The ambient tests count the moments when the source goes from silent to playing.
class SoundManagerTest : public GameTest {};

TEST_F(SoundManagerTest, StartGivesTheThreeEffectSourcesTheirClipsAndLeavesTheMusicSourceEmpty) {
  SoundManager* sound = MakeSoundManager();
  EXPECT_EQ(SoundManager::soundManager.get(), sound);
  // The manager's start runs in this frame; before it the effect sources cannot be relied on to
  // have clips.
  Frames(1);
  EXPECT_EQ(sound->ButtonAudioSource->clip->name, GameClips::ButtonClick);
  EXPECT_EQ(sound->LevelCompleteAudioSource->clip->name, GameClips::LevelComplete);
  EXPECT_EQ(sound->LevelFailAudioSource->clip->name, GameClips::LevelFail);
  // The music source gets its clip from the Play call that picks menu or gameplay music.
  EXPECT_EQ(sound->GameMusicAudioSource->clip, nullptr);
  EXPECT_FALSE(AudioSystem::IsPlaying(GameClips::ButtonClick));
}

TEST_F(SoundManagerTest, EveryDefaultClipIsASynthesisedClipOfTheLibrary) {
  SoundManager* sound = MakeSoundManager();
  for (const AudioClipPtr& clip :
       {sound->ButtonSoundAudioClip, sound->LevelCompleteClip, sound->LevelFailClip,
        sound->MenuMusicClip, sound->GameplayMusicClip}) {
    ASSERT_NE(clip, nullptr);
    // Compares pointers, so the manager must hold the library's own clip and not another one with
    // the same name.
    EXPECT_EQ(AudioClips::Find(clip->name), clip);
    EXPECT_FALSE(clip->Samples().empty()) << clip->name;
  }
}

struct VolumeCase {
  const char* name;
  bool menu;  // PlayMainMenuMusic, else PlayGameplayMusic
  float intensity;
  // Empty means the key is never written, which reads as full level; that differs from a stored 0,
  // which mutes.
  std::optional<float> storedMusicLevel;
  float expectedVolume;
};

void PrintTo(const VolumeCase& c, std::ostream* os) {
  *os << c.name;
}

class MusicVolume : public GameTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(MusicVolume, IsTheIntensityScaledByTheStoredMusicLevel) {
  const VolumeCase& c = GetParam();
  // Written before the manager exists, so the level is already in place whenever the manager reads
  // it.
  if (c.storedMusicLevel) PlayerPrefs::SetFloat("MusicLevel", *c.storedMusicLevel);
  SoundManager* sound = MakeSoundManager();
  Frames(1);
  if (c.menu) {
    sound->PlayMainMenuMusic(c.intensity);
  } else {
    sound->PlayGameplayMusic(c.intensity);
  }
  AudioSource* music = sound->GameMusicAudioSource.get();
  EXPECT_NEAR(music->volume, c.expectedVolume, 1e-6);
  // Holds for the muted case too: a level of 0 gives volume 0, but the track keeps running
  // silently.
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->clip->name, c.menu ? GameClips::MenuMusic : GameClips::GameplayMusic);
}

// The expected volume is intensity times level: gameplay at 0.25 with 0.3 stored gives 0.075, and
// with nothing stored the level counts as 1, giving 0.25.
INSTANTIATE_TEST_SUITE_P(
    Levels, MusicVolume,
    ::testing::Values(VolumeCase{"MenuAtFullWithNothingStored", true, 1.0f, std::nullopt, 1.0f},
                      VolumeCase{"GameplayQuarterWithNothingStored", false, 0.25f, std::nullopt,
                                 0.25f},
                      VolumeCase{"MenuAfterTheSliderSetPointThree", true, 1.0f, 0.3f, 0.3f},
                      VolumeCase{"GameplayAfterTheSliderSetPointThree", false, 0.25f, 0.3f, 0.075f},
                      VolumeCase{"MenuWithMusicMuted", true, 1.0f, 0.0f, 0.0f},
                      VolumeCase{"GameplayWithMusicFull", false, 0.25f, 1.0f, 0.25f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManagerTest, StartAppliesTheStoredSoundLevelToTheListener) {
  const std::pair<std::optional<float>, float> cases[] = {
      {std::nullopt, 1.0f}, {0.4f, 0.4f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
  for (const auto& [stored, expected] : cases) {
    // Each pass needs its own empty world, since a live manager from the pass before would keep
    // the registration, and an empty store, so the old level is gone.
    Engine::ResetWorld();
    PlayerPrefs::DeleteAll();
    // A marker that equals none of the expected volumes, so an unchanged listener cannot pass for
    // an applied one.
    AudioListener::volume = 0.77f;
    if (stored) PlayerPrefs::SetFloat("SoundLevel", *stored);
    MakeSoundManager();
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.77f) << "applied at start, not at creation";
    Frames(1);
    EXPECT_FLOAT_EQ(AudioListener::volume, expected);
  }
}

TEST_F(SoundManagerTest, SwitchingMusicRestartsTheSourceWithTheOtherClip) {
  SoundManager* sound = MakeSoundManager();
  Frames(1);
  sound->PlayMainMenuMusic(1.0f);
  RunFor(2.0);
  // Two seconds have been played; the lower bound leaves room for when within a frame playback
  // began.
  EXPECT_GT(sound->GameMusicAudioSource->time(), 1.5);
  sound->PlayMainMenuMusic(1.0f);
  EXPECT_DOUBLE_EQ(sound->GameMusicAudioSource->time(), 0.0) << "the same clip starts over";
  sound->PlayGameplayMusic(0.25f);
  Frames(1);
  EXPECT_TRUE(AudioSystem::IsPlaying(GameClips::GameplayMusic));
  EXPECT_FALSE(AudioSystem::IsPlaying(GameClips::MenuMusic));
}

TEST_F(SoundManagerTest, LevelCompleteStopsTheMusicAndLevelFailPlaysOverIt) {
  SoundManager* sound = MakeSoundManager();
  Frames(1);
  sound->PlayGameplayMusic(0.25f);
  // The music is stopped by a call of its own before the jingle. The fail jingle below has no such
  // call, so both clips are heard together.
  sound->StopMusic();
  sound->PlayLevelCompleteMusic();
  Frames(1);
  EXPECT_FALSE(AudioSystem::IsPlaying(GameClips::GameplayMusic));
  EXPECT_TRUE(AudioSystem::IsPlaying(GameClips::LevelComplete));

  sound->PlayGameplayMusic(0.25f);
  sound->PlayLevelFailMusic();
  Frames(1);
  EXPECT_TRUE(AudioSystem::IsPlaying(GameClips::GameplayMusic));
  EXPECT_TRUE(AudioSystem::IsPlaying(GameClips::LevelFail));
  // The jingle has its own source, so the music volume is not lowered while it plays.
  EXPECT_NEAR(sound->GameMusicAudioSource->volume, 0.25f, 1e-6);
}

TEST_F(SoundManagerTest, AClickDuringAClickRestartsItOnTheSameSource) {
  SoundManager* sound = MakeSoundManager();
  Frames(1);
  sound->PlayButtonSound();
  Frames(2);
  const double into = sound->ButtonAudioSource->time();
  EXPECT_GT(into, 0.0);
  sound->PlayButtonSound();
  // The position falls back below where the first click had got to, which shows a restart rather
  // than an ignored call.
  EXPECT_LT(sound->ButtonAudioSource->time(), into);
  int clicking = 0;
  for (AudioSource* source : AudioSystem::Playing())
    if (source->clip && source->clip->name == GameClips::ButtonClick) ++clicking;
  // Counts playing sources that hold the click clip; overlapping clicks on extra sources would
  // give 2.
  EXPECT_EQ(clicking, 1);
}

TEST_F(SoundManagerTest, SetMusicVolumeSetsTheSourceVolumeAsGiven) {
  PlayerPrefs::SetFloat("MusicLevel", 0.5f);
  SoundManager* sound = MakeSoundManager();
  Frames(1);
  sound->SetMusicVolume(0.6f);
  // With 0.5 stored, scaling would give 0.3; the source gets the plain 0.6, unlike in the Play
  // calls.
  EXPECT_FLOAT_EQ(sound->GameMusicAudioSource->volume, 0.6f);
}

TEST_F(SoundManagerTest, AFirstLiveManagerStaysRegisteredAndIsNotPersistent) {
  SoundManager* first = MakeSoundManager();
  SoundManager* second = MakeSoundManager();
  Ref<SoundManager> secondRef = second;
  Frames(1);
  EXPECT_EQ(SoundManager::soundManager.get(), first);
  // Unlike a second GameManager, a second sound manager is not destroyed; it lives on without
  // taking the slot.
  EXPECT_TRUE(secondRef);
  EXPECT_FALSE(first->gameObject()->IsPersistent());
}

class AudioScriptTest : public GameTest {
 protected:
  AudioSource* MakeAmbient() {
    BuildScope build;
    GameObject* object = GameObject::Create("Owl");
    auto* source = object->AddComponent<AudioSource>();
    source->clip = AudioClips::Find(GameClips::OwlHoot);
    // Keeps the source silent at creation, so the starts that are counted come from the script.
    source->playOnAwake = false;
    object->AddComponent<AudioScript>();
    return source;
  }
  // How many times the owl started between now and `seconds` later, sampled every frame.
  int StartsWithin(AudioSource* source, double seconds) {
    int starts = 0;
    // Taken from the source's present state, so a hoot already sounding at the start of the window
    // is not counted again.
    bool wasPlaying = source->isPlaying();
    for (int frame = testsupport::FramesCovering(seconds); frame > 0; --frame) {
      Engine::Frame(kFrame);
      // Counts only the change from silent to playing. A restart during playback would be missed,
      // but a hoot lasts a few seconds at most and the repeats are sixty apart.
      if (source->isPlaying() && !wasPlaying) ++starts;
      wasPlaying = source->isPlaying();
    }
    return starts;
  }
};

TEST_F(AudioScriptTest, PlaysSixtySecondsAfterStartAndEverySixtySecondsAfter) {
  AudioSource* owl = MakeAmbient();
  // The windows add up: none by 59.9 s, one by 60.1, none by 119.7, one by 120.1. The last window
  // runs to about 300.1 s and takes in the plays at 180, 240 and 300.
  EXPECT_EQ(StartsWithin(owl, 59.9), 0);
  EXPECT_EQ(StartsWithin(owl, 0.2), 1);
  EXPECT_EQ(StartsWithin(owl, 59.6), 0);
  EXPECT_EQ(StartsWithin(owl, 0.4), 1);
  EXPECT_EQ(StartsWithin(owl, 180.0), 3);
}

TEST_F(AudioScriptTest, CountsScaledTime) {
  AudioSource* owl = MakeAmbient();
  Time::timeScale = 0.5f;
  int starts = 0;
  bool wasPlaying = false;
  // Steps real time; at half scale each frame advances the script's clock by only half a frame.
  for (double t = 0; t < 100.0; t += kFrame) {
    Engine::Frame(kFrame);
    if (owl->isPlaying() && !wasPlaying) ++starts;
    wasPlaying = owl->isPlaying();
  }
  EXPECT_EQ(starts, 0) << "100 s of real time are 50 s of game time";
  Time::timeScale = 1;
  // The 50 s already counted plus 10.5 s at full speed pass the 60 s mark, so the wait carries on
  // across the change of scale.
  EXPECT_EQ(StartsWithin(owl, 10.5), 1);
}

}  // namespace
}  // namespace gametest
