// The "Character Selection" panel: browse the catalogue one character at a time, buy a locked
// one with coins, choose an unlocked one, and pay the coins of its rewarded video.
#pragma once

#include "platform/object/game_object.h"

class Button;
class Text;

class CharacterSelectionUIHandler : public Component {
  COMPONENT(CharacterSelectionUIHandler)
 public:
  Ref<Button> LeftBtn;
  Ref<Button> RightBtn;
  Ref<Button> SelectBtn;
  Ref<Button> BackBtn;
  Ref<Button> UnlockCharacterBtn;
  Ref<Text> CharacterInfo;
  Ref<Text> CharacterName;
  // Its parent object is the price panel, shown or hidden as a whole.
  Ref<Text> CharacterCost;
  int CurrentSelectedCharacter = 0;
  Ref<GameObject> MainMenu;
  Ref<GameObject> Bg;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void SelectionStateHandler(bool temp);
  int GetCurrentSelectedCharacter() const;
  void RewardedVideoCompleteAction();

  static void Describe(ClassBuilder<CharacterSelectionUIHandler>& c);

 private:
  void ScrollState();
  void CheckCharacterUnlockState();
  void UnlockCharacter(int CharacterIndex);
  void ShowCharacterTexts();
  void SetPricePanel(bool shown);
  void OnSelect();
  void OnBack();
};
