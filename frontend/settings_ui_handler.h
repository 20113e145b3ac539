// The "Settings" panel: graphics quality, the post-processing switch, the sound and music
// volumes, which are stored and applied to the listener and the music at once, and how far the
// mouse turns the view in play, stored for the first-person player to read.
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
  Ref<Slider> LookSensitivitySlider;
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
  void LookSensitivitySliderValue();
  void BackToMainMenu();
};
