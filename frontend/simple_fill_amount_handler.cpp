/*
 * Polls a gauge image with a coroutine that restarts itself as long as the flag is set and the
 * fill is below the threshold. The flag has to be true before StartFilling, or the first check
 * ends the watch.
 */
#include "frontend/simple_fill_amount_handler.h"

#include "platform/reflect/class_info.h"
#include "platform/ui/image.h"

namespace {
constexpr float kStep = 0.01f;
constexpr float kNearlyFull = 0.95f;
constexpr double kCheckEvery = 0.1;
}  // namespace

// From empty it takes about 96 calls to get above kNearlyFull.
void SimpleFillAmount_Handler::FillAmountAdder() {
  FillingImage->fillAmount += kStep;
}

// True means keep watching, whatever the field's name suggests; false makes the next check the
// last.
void SimpleFillAmount_Handler::FillingAmountStatus(bool temp) {
  disableFillAmount = temp;
}

void SimpleFillAmount_Handler::StartFilling() {
  StartCoroutine(FillingStatus());
}

Routine SimpleFillAmount_Handler::FillingStatus() {
  if (FillingImage->fillAmount > kNearlyFull && disableFillAmount) {
    // The fill drops to 0 further down, so a flag still set would pass the second test and start
    // the watch again.
    disableFillAmount = false;
    FillingImage->gameObject()->SetActive(false);
    // Fired before the gauge is emptied and this object is switched off, so listeners still find
    // the full value.
    FillingComplete.Invoke(this, "FillingComplete");
    FillingImage->fillAmount = 0.0f;
    gameObject()->SetActive(false);
  }
  if (FillingImage->fillAmount < kNearlyFull && disableFillAmount) {
    co_await Seconds{kCheckEvery};
    StartCoroutine(FillingStatus());
  }
}

void SimpleFillAmount_Handler::Describe(ClassBuilder<SimpleFillAmount_Handler>& c) {
  c.Field("FillingImage", &SimpleFillAmount_Handler::FillingImage)
      .Field("disableFillAmount", &SimpleFillAmount_Handler::disableFillAmount)
      .Method("FillAmountAdder", &SimpleFillAmount_Handler::FillAmountAdder)
      .Method("FillingAmountStatus", &SimpleFillAmount_Handler::FillingAmountStatus)
      .Method("StartFilling", &SimpleFillAmount_Handler::StartFilling);
}

REGISTER_CLASS(SimpleFillAmount_Handler);
