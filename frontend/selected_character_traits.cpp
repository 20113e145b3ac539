/*
 * Keeps the list of characters and answers questions about them by index. The index is shared with
 * the store: entry i here takes its price from entry i of StoreManager::CostOfProduct. Prices are
 * copied over on each enable, while names, descriptions and display objects stay as they were
 * configured.
 */
#include "frontend/selected_character_traits.h"

#include "core/store_manager.h"
#include "platform/log/log.h"
#include "platform/reflect/class_info.h"

void CharacterAttributes::Describe(ClassBuilder<CharacterAttributes>& c) {
  // The AtLeast(0) bound belongs to CharacterPrice: a configured price may be zero but not
  // negative.
  c.Field("CharacterName", &CharacterAttributes::CharacterName)
      .Field("CharacterInfo", &CharacterAttributes::CharacterInfo)
      .Field("CharacterPrice", &CharacterAttributes::CharacterPrice)
      .AtLeast(0)
      .Field("CharacterObjectReference", &CharacterAttributes::CharacterObjectReference);
}

void SelectedCharacterTraits::Awake() {
  if (!CharacterTraits) CharacterTraits = this;
}

// The shown price is refreshed from the coin bank so that it always equals the price charged.
void SelectedCharacterTraits::OnEnable() {
  StoreManager* store = StoreManager::storeManager.get();
  // Without a store the prices keep their present values.
  if (!store) return;
  // A short price list is reported but does not stop the refresh. With 5 characters and 3 prices,
  // entries 0 to 2 are updated, while 3 and 4 keep the price they had. Surplus prices are ignored
  // without a message.
  if (store->CostOfProduct.size() < _CharacterAttributes.size())
    Debug::LogError("StoreManager.CostOfProduct has " +
                    std::to_string(store->CostOfProduct.size()) +
                    " prices but SelectedCharacterTraits._CharacterAttributes lists " +
                    std::to_string(_CharacterAttributes.size()) +
                    " characters: the characters without a price cannot be bought");
  for (size_t i = 0; i < _CharacterAttributes.size() && i < store->CostOfProduct.size(); ++i)
    _CharacterAttributes[i].CharacterPrice = store->ReturnCostOfProduct(static_cast<int>(i));
}

void SelectedCharacterTraits::CharacterDisplayStatus(int CharacterIndex, bool DisplayStatus) {
  // A bad index throws from at(); a negative one turns into a huge unsigned value and fails the
  // same way. A character without a display object is skipped.
  if (GameObject* display = _CharacterAttributes.at(CharacterIndex).CharacterObjectReference.get())
    display->SetActive(DisplayStatus);
}

std::string SelectedCharacterTraits::ReturnCharacterInfo(int CharacterIndex) const {
  // Returned by value, so the caller's text is unaffected by later changes to the list.
  return _CharacterAttributes.at(CharacterIndex).CharacterInfo;
}

std::string SelectedCharacterTraits::ReturnCharacterName(int CharacterIndex) const {
  return _CharacterAttributes.at(CharacterIndex).CharacterName;
}

int SelectedCharacterTraits::ReturnCharacterPrice(int CharacterIndex) const {
  // As fresh as the last OnEnable: a price changed in the store since then is not seen until the
  // object is enabled again.
  return _CharacterAttributes.at(CharacterIndex).CharacterPrice;
}

void SelectedCharacterTraits::Describe(ClassBuilder<SelectedCharacterTraits>& c) {
  c.InstanceSlot("CharacterTraits", &CharacterTraits);
  // MinEntries(1) requires at least one character in the list.
  c.Field("_CharacterAttributes", &SelectedCharacterTraits::_CharacterAttributes)
      .MinEntries(1)
      .Field("SelectionCamera", &SelectedCharacterTraits::SelectionCamera);
  // Ties each method's first argument to the list, so the valid range follows its length: with 4
  // characters, 0 to 3.
  c.Method("CharacterDisplayStatus", &SelectedCharacterTraits::CharacterDisplayStatus)
      .ArgumentIndexOf(0, "_CharacterAttributes")
      .Method("ReturnCharacterInfo", &SelectedCharacterTraits::ReturnCharacterInfo)
      .ArgumentIndexOf(0, "_CharacterAttributes")
      .Method("ReturnCharacterName", &SelectedCharacterTraits::ReturnCharacterName)
      .ArgumentIndexOf(0, "_CharacterAttributes")
      .Method("ReturnCharacterPrice", &SelectedCharacterTraits::ReturnCharacterPrice)
      .ArgumentIndexOf(0, "_CharacterAttributes");
}

REGISTER_CLASS(SelectedCharacterTraits);
