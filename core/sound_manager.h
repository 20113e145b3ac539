// Plays the music and the interface sounds through four sources on its object: the click,
// the level-complete and level-fail jingles, and the music, switched between menu and gameplay.
#pragma once

#include <string_view>

#include "core/game_clips.h"
#include "platform/audio/audio_clip.h"
#include "platform/object/game_object.h"

class AudioSource;

class SoundManager : public Component {
  COMPONENT(SoundManager)
 public:
  AudioClipPtr ButtonSoundAudioClip = AudioClips::Find(GameClips::ButtonClick);
  AudioClipPtr LevelCompleteClip = AudioClips::Find(GameClips::LevelComplete);
  AudioClipPtr LevelFailClip = AudioClips::Find(GameClips::LevelFail);
  AudioClipPtr MenuMusicClip = AudioClips::Find(GameClips::MenuMusic);
  AudioClipPtr GameplayMusicClip = AudioClips::Find(GameClips::GameplayMusic);
  Ref<AudioSource> ButtonAudioSource;
  Ref<AudioSource> LevelCompleteAudioSource;
  Ref<AudioSource> LevelFailAudioSource;
  Ref<AudioSource> GameMusicAudioSource;

  static inline Ref<SoundManager> soundManager;

  void Awake() override;
  void Start() override;

  void PlayButtonSound();
  // The music volume is `intensity` scaled by the player's stored music level.
  void PlayMainMenuMusic(float intensity);
  void PlayGameplayMusic(float intensity);
  void StopMusic();
  void PlayLevelCompleteMusic();
  void PlayLevelFailMusic();
  void SetMusicVolume(float MusicVolume);

  static void Describe(ClassBuilder<SoundManager>& c);

 private:
  void PlayMusic(const AudioClipPtr& clip, float intensity);
};
