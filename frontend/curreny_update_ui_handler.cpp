/*
 * Polls the store manager for the balance and writes it to a label every half second while
 * enabled, so code that changes the coins has no need to notify the label.
 */
#include "frontend/curreny_update_ui_handler.h"

#include <string>

#include "core/store_manager.h"
#include "platform/reflect/class_info.h"
#include "platform/ui/text.h"

namespace {
constexpr double kRefreshSeconds = 0.5;
}

void CurrenyUpdateUIHandler::OnEnable() {
  StartCoroutine(UpdateCurrencyUI());
}

// Disabling the component alone leaves its object active, which would keep the chain running.
void CurrenyUpdateUIHandler::OnDisable() {
  StopAllCoroutines();
}

Routine CurrenyUpdateUIHandler::UpdateCurrencyUI() {
  // Without a label the text is skipped, but the chain of runs continues.
  if (Text* label = CurrencyText.get())
    label->text = std::to_string(StoreManager::storeManager->GetTotalEarnedCoins());
  co_await Seconds{kRefreshSeconds};
  StartCoroutine(UpdateCurrencyUI());
}

void CurrenyUpdateUIHandler::Describe(ClassBuilder<CurrenyUpdateUIHandler>& c) {
  c.Field("CurrencyText", &CurrenyUpdateUIHandler::CurrencyText);
}

REGISTER_CLASS(CurrenyUpdateUIHandler);
