// The catalogue of playable characters (name, description, price, display object on the
// character stage) and the camera that looks at the stage while the character screen is shown.
#pragma once

#include <string>
#include <vector>

#include "platform/object/game_object.h"

struct CharacterAttributes {
  RECORD(CharacterAttributes);

  std::string CharacterName;
  std::string CharacterInfo;
  int CharacterPrice = 0;
  Ref<GameObject> CharacterObjectReference;

  static void Describe(ClassBuilder<CharacterAttributes>& c);
};

class SelectedCharacterTraits : public Component {
  COMPONENT(SelectedCharacterTraits)
 public:
  static inline Ref<SelectedCharacterTraits> CharacterTraits;

  // The game's own name for the field, leading underscore and all.
  // NOLINTNEXTLINE(bugprone-reserved-identifier)
  std::vector<CharacterAttributes> _CharacterAttributes = {
      {"Ranger", "A park ranger who knows every trail of the forest by heart.", 0, {}},
      {"Scout", "Light on her feet; the first to reach the camp every night.", 500, {}},
      {"Hunter", "Steady hands and a sharp eye for tracks in the mud.", 1000, {}},
      {"Medic", "Keeps calm when the lights go out and the woods grow loud.", 1500, {}},
      {"Veteran", "Has survived more nights out here than anyone will say.", 2500, {}},
  };
  Ref<GameObject> SelectionCamera;

  void Awake() override;
  void OnEnable() override;

  void CharacterDisplayStatus(int CharacterIndex, bool DisplayStatus);
  std::string ReturnCharacterInfo(int CharacterIndex) const;
  std::string ReturnCharacterName(int CharacterIndex) const;
  int ReturnCharacterPrice(int CharacterIndex) const;

  static void Describe(ClassBuilder<SelectedCharacterTraits>& c);
};
