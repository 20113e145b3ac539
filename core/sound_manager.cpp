/*
 * Hands clips to the audio sources and starts them on request. Start gives the click and the two
 * jingle sources their fixed clips, while the music source gets its clip anew whenever PlayMusic
 * runs. The stored sound level sets the listener's volume in Start; the stored music level is read
 * each time music starts and scales the music source alone.
 */
#include "core/sound_manager.h"

#include "core/game_constants.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/class_info.h"

void SoundManager::Awake() {
  // The first instance to wake takes the slot; one that finds it filled leaves it as it is.
  if (!soundManager) soundManager = this;
}

// The stored levels come from the settings screen; applying them here means the player's
// choice holds from the first sound of a run, not only after the settings screen opened.
void SoundManager::Start() {
  // The play methods for these three sources assign no clip themselves, so they rely on Start
  // having run.
  ButtonAudioSource->clip = ButtonSoundAudioClip;
  LevelCompleteAudioSource->clip = LevelCompleteClip;
  LevelFailAudioSource->clip = LevelFailClip;
  AudioListener::volume = GameConstants::ReturnFloatPrefsData(GameConstants::SoundPrefs, 1.0f);
}

void SoundManager::PlayButtonSound() {
  ButtonAudioSource->Play();
}

void SoundManager::PlayMainMenuMusic(float intensity) {
  PlayMusic(MenuMusicClip, intensity);
}

void SoundManager::PlayGameplayMusic(float intensity) {
  PlayMusic(GameplayMusicClip, intensity);
}

void SoundManager::PlayMusic(const AudioClipPtr& clip, float intensity) {
  GameMusicAudioSource->clip = clip;
  GameMusicAudioSource->Play();
  GameMusicAudioSource->volume =
      intensity * GameConstants::ReturnFloatPrefsData(GameConstants::MusicPrefs, 1.0f);
}

void SoundManager::StopMusic() {
  GameMusicAudioSource->Stop();
}

void SoundManager::PlayLevelCompleteMusic() {
  LevelCompleteAudioSource->Play();
}

void SoundManager::PlayLevelFailMusic() {
  LevelFailAudioSource->Play();
}

// Sets the source's volume as given, without scaling by the stored level or saving it. The next
// PlayMusic overwrites it.
void SoundManager::SetMusicVolume(float MusicVolume) {
  GameMusicAudioSource->volume = MusicVolume;
}

void SoundManager::Describe(ClassBuilder<SoundManager>& c) {
  c.Field("ButtonSoundAudioClip", &SoundManager::ButtonSoundAudioClip)
      .Field("LevelCompleteClip", &SoundManager::LevelCompleteClip)
      .Field("LevelFailClip", &SoundManager::LevelFailClip)
      .Field("MenuMusicClip", &SoundManager::MenuMusicClip)
      .Field("GameplayMusicClip", &SoundManager::GameplayMusicClip)
      .Field("ButtonAudioSource", &SoundManager::ButtonAudioSource)
      .Field("LevelCompleteAudioSource", &SoundManager::LevelCompleteAudioSource)
      .Field("LevelFailAudioSource", &SoundManager::LevelFailAudioSource)
      .Field("GameMusicAudioSource", &SoundManager::GameMusicAudioSource)
      .InstanceSlot("soundManager", &SoundManager::soundManager)
      .Method("PlayButtonSound", &SoundManager::PlayButtonSound)
      .Method("PlayMainMenuMusic", &SoundManager::PlayMainMenuMusic)
      .Method("PlayGameplayMusic", &SoundManager::PlayGameplayMusic)
      .Method("StopMusic", &SoundManager::StopMusic)
      .Method("PlayLevelCompleteMusic", &SoundManager::PlayLevelCompleteMusic)
      .Method("PlayLevelFailMusic", &SoundManager::PlayLevelFailMusic)
      .Method("SetMusicVolume", &SoundManager::SetMusicVolume);
}

REGISTER_CLASS(SoundManager);
