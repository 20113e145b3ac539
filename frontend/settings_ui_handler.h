// The "Settings" panel: graphics quality, the post-processing switch, and the sound and music
// volumes, which are stored and applied to the listener and the music at once.
#pragma once

#include "platform/object/game_object.h"

class Button;
class Dropdown;
class Slider;
class Toggle;

class SettingsUIHandler : public Component {
  COMPONENT(SettingsUIHandler)
 public:
  Ref<Dropdown> GraphicsSettingsDropDown;
  Ref<Toggle> PostProcessingToggle;
  Ref<Slider> SoundSlider;
  Ref<Slider> MusicSlider;
  Ref<Button> BackBtn;
  Ref<GameObject> MainMenu;

  void Awake() override;
  void Start() override;

  // The quality level index of each drop-down entry; other entries change nothing.
  static int QualityLevelOfEntry(int entry);

  static void Describe(ClassBuilder<SettingsUIHandler>& c);

 private:
  void ChangeGraphicsState();
  void ChangePostProcessingStatus();
  void SoundSliderValue();
  void MusicSliderValue();
  void BackToMainMenu();
};
