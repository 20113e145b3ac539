/*
 * Drives the panel from one index, CurrentSelectedCharacter. Start wires the buttons and draws the
 * first state; an arrow click moves the index, swaps the displayed character and refreshes the
 * arrows, texts and lock state. Unlocking checks and charges the balance through the store manager
 * and records the purchase in the preference store. OnSelect and OnBack both return to the main
 * menu, but OnSelect alone publishes the index to the rest of the game.
 */
#include "frontend/character_selection_ui_handler.h"

#include <string>

#include "core/game_constants.h"
#include "core/game_manager.h"
#include "core/pref_catalogue.h"
#include "core/sound_manager.h"
#include "core/store_manager.h"
#include "frontend/menu_handler.h"
#include "frontend/selected_character_traits.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/class_info.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace {
// The traits slot must be filled before the panel is enabled, since OnEnable already goes through
// here.
SelectedCharacterTraits& Traits() {
  return *SelectedCharacterTraits::CharacterTraits;
}

template <class Widget>
void SetShown(const Ref<Widget>& widget, bool shown) {
  // An empty reference is skipped, so a panel without some of its widgets still works. The whole
  // object is switched, not just the widget component.
  if (Widget* target = widget.get()) target->gameObject()->SetActive(shown);
}

void SetText(const Ref<Text>& label, std::string text) {
  if (Text* target = label.get()) target->text = std::move(text);
}

void SetSelectionStage(bool active) {
  // The stage belongs to the menu handler; without one there is nothing to switch.
  if (MenuHandler* menu = MenuHandler::menuHandler.get())
    SetActive(menu->CharacterSelection, active);
}
}  // namespace

void CharacterSelectionUIHandler::Awake() {
  if (GameObject* parent = gameObject()->parent()) {
    // The two objects are found by name among the parent's children, so renaming them in the scene
    // breaks the lookup. With a parent present, the results replace whatever the scene assigned to
    // these fields.
    MainMenu = parent->FindChild("Main Menu");
    Bg = parent->FindChild("Bg");
  }
}

// OnDisable undoes only the stage. The camera and background are put back by OnSelect and OnBack,
// so code that hides the panel in another way has to restore them itself.
void CharacterSelectionUIHandler::OnEnable() {
  SetSelectionStage(true);
  SetActive(Traits().SelectionCamera, true);
  SetActive(Bg, false);
}

// The display objects keep the states the scene gave them: the scene shows character 0.
void CharacterSelectionUIHandler::Start() {
  CurrentSelectedCharacter = 0;
  AddClickListener(LeftBtn, [this] {
    SoundManager::soundManager->PlayButtonSound();
    SelectionStateHandler(false);
  });
  AddClickListener(RightBtn, [this] {
    SoundManager::soundManager->PlayButtonSound();
    SelectionStateHandler(true);
  });
  AddClickListener(BackBtn, [this] { OnBack(); });
  AddClickListener(UnlockCharacterBtn, [this] {
    SoundManager::soundManager->PlayButtonSound();
    UnlockCharacter(CurrentSelectedCharacter);
  });
  AddClickListener(SelectBtn, [this] { OnSelect(); });
  ShowCharacterTexts();
  ScrollState();
  CheckCharacterUnlockState();
}

void CharacterSelectionUIHandler::OnDisable() {
  SetSelectionStage(false);
}

void CharacterSelectionUIHandler::SelectionStateHandler(bool temp) {
  // The old character must be hidden before the index moves, because afterwards nothing remembers
  // which one was showing. The calls below all read the new index: from 2, true leads to 3 and
  // false to 1.
  Traits().CharacterDisplayStatus(CurrentSelectedCharacter, false);
  CurrentSelectedCharacter += temp ? 1 : -1;
  ScrollState();
  Traits().CharacterDisplayStatus(CurrentSelectedCharacter, true);
  ShowCharacterTexts();
  CheckCharacterUnlockState();
}

int CharacterSelectionUIHandler::GetCurrentSelectedCharacter() const {
  return CurrentSelectedCharacter;
}

void CharacterSelectionUIHandler::RewardedVideoCompleteAction() {
  StoreManager& store = *StoreManager::storeManager;
  // Just the balance changes. The panel needs no refresh, because whether the coins suffice is
  // checked when the unlock button is clicked.
  store.SetTotalEarnedCoins(store.GetTotalEarnedCoins() + store.VideoReward);
}

void CharacterSelectionUIHandler::ShowCharacterTexts() {
  SetText(CharacterInfo, Traits().ReturnCharacterInfo(CurrentSelectedCharacter));
  SetText(CharacterName, Traits().ReturnCharacterName(CurrentSelectedCharacter));
}

// The arrows alone keep the index inside the catalogue.
void CharacterSelectionUIHandler::ScrollState() {
  // Converting to int before subtracting lets an empty catalogue give -1, which hides both arrows.
  // With five characters `last` is 4, and the right arrow disappears there.
  const int last = static_cast<int>(Traits()._CharacterAttributes.size()) - 1;
  SetShown(LeftBtn, CurrentSelectedCharacter > 0);
  SetShown(RightBtn, CurrentSelectedCharacter < last);
}

// Switches the cost label's parent, so the label and whatever surrounds it go together. A missing
// label or parent leaves everything as it is.
void CharacterSelectionUIHandler::SetPricePanel(bool shown) {
  if (Text* cost = CharacterCost.get())
    if (GameObject* panel = cost->gameObject()->parent()) panel->SetActive(shown);
}

void CharacterSelectionUIHandler::CheckCharacterUnlockState() {
  const std::string key = PrefKeys::UnlockedCharacterKey(CurrentSelectedCharacter);
  // A key never written reads as 0 and means locked; no value but 1 unlocks. A price of 0 makes no
  // exception here: that character shows the unlock button too until its key holds 1.
  if (PlayerPrefs::GetInt(key, 0) == 1) {
    SetShown(SelectBtn, true);
    SetPricePanel(false);
    SetShown(UnlockCharacterBtn, false);
    return;
  }
  SetShown(SelectBtn, false);
  SetShown(UnlockCharacterBtn, true);
  SetPricePanel(true);
  // The price is filled in for locked characters only, as the panel is hidden for the others.
  SetText(CharacterCost, std::to_string(Traits().ReturnCharacterPrice(CurrentSelectedCharacter)));
}

void CharacterSelectionUIHandler::UnlockCharacter(int CharacterIndex) {
  StoreManager& store = *StoreManager::storeManager;
  // The character index doubles as the product index, so the store's price table needs an entry
  // for every character that can be unlocked. On refusal neither the balance nor the buttons
  // change.
  if (!store.BuyCurrentProduct(CharacterIndex)) {
    GameManager::gameManager->CreateDialoug("Not Enough Coins",
                                            "You do not have enough coins to buy this product.");
    return;
  }
  const int balance = store.GetTotalEarnedCoins();
  // The check above guarantees the result isn't negative: 1200 coins and a price of 500 leave 700.
  store.SetTotalEarnedCoins(balance - store.ReturnCostOfProduct(CharacterIndex));
  // Not flushed: the next flushed write or the engine's autosave makes it durable.
  PlayerPrefs::SetInt(PrefKeys::UnlockedCharacterKey(CharacterIndex), 1);
  // Sets the same widget states CheckCharacterUnlockState picks for a stored 1, without reading
  // the key back.
  SetPricePanel(false);
  SetShown(SelectBtn, true);
  SetShown(UnlockCharacterBtn, false);
}

void CharacterSelectionUIHandler::OnSelect() {
  SoundManager::soundManager->PlayButtonSound();
  // The choice takes effect here. Browsing changes only the panel's own index, and OnBack skips
  // this line, so leaving that way keeps the earlier choice.
  GameConstants::CurrentSelectedCharacter = CurrentSelectedCharacter;
  SetActive(Traits().SelectionCamera, false);
  SetActive(Bg, true);
  SetActive(MainMenu, true);
  GameManager::gameManager->ChangeGameState(GameState::MainMenu);
  // Switching off the panel's own object brings on OnDisable, which closes the selection stage.
  gameObject()->SetActive(false);
}

void CharacterSelectionUIHandler::OnBack() {
  SoundManager::soundManager->PlayButtonSound();
  SetActive(Bg, true);
  SetActive(MainMenu, true);
  SetActive(Traits().SelectionCamera, false);
  GameManager::gameManager->ChangeGameState(GameState::MainMenu);
  // As in OnSelect, the stage is closed by OnDisable, not here.
  gameObject()->SetActive(false);
}

void CharacterSelectionUIHandler::Describe(ClassBuilder<CharacterSelectionUIHandler>& c) {
  c.Field("LeftBtn", &CharacterSelectionUIHandler::LeftBtn)
      .Field("RightBtn", &CharacterSelectionUIHandler::RightBtn)
      .Field("SelectBtn", &CharacterSelectionUIHandler::SelectBtn)
      .Field("BackBtn", &CharacterSelectionUIHandler::BackBtn)
      .Field("UnlockCharacterBtn", &CharacterSelectionUIHandler::UnlockCharacterBtn)
      .Field("CharacterInfo", &CharacterSelectionUIHandler::CharacterInfo)
      .Field("CharacterName", &CharacterSelectionUIHandler::CharacterName)
      .Field("CharacterCost", &CharacterSelectionUIHandler::CharacterCost)
      .Field("CurrentSelectedCharacter", &CharacterSelectionUIHandler::CurrentSelectedCharacter)
      .Field("MainMenu", &CharacterSelectionUIHandler::MainMenu)
      .Field("Bg", &CharacterSelectionUIHandler::Bg);
  c.Method("SelectionStateHandler", &CharacterSelectionUIHandler::SelectionStateHandler)
      .Method("GetCurrentSelectedCharacter",
              &CharacterSelectionUIHandler::GetCurrentSelectedCharacter)
      .Method("RewardedVideoCompleteAction",
              &CharacterSelectionUIHandler::RewardedVideoCompleteAction);
}

REGISTER_CLASS(CharacterSelectionUIHandler);
