// The "Loading-Screen" template: a full-screen overlay with a title and four indicator boxes,
// of which the loading handler lights one at a time; a lit box fills up as its gauge.
#include "content/ui_builder.h"
#include "frontend/enable_disable_handler.h"
#include "frontend/loading_handler.h"
#include "frontend/simple_fill_amount_handler.h"
#include "platform/app/at_startup.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

constexpr float kBoxSize = 36;
constexpr float kBoxGap = 24;
const Color kFrameColor{0.3f, 0.3f, 0.3f, 1};
const Color kLitColor{0.4f, 0.27f, 0.08f, 1};
const Color kFillColor{0.95f, 0.65f, 0.2f, 1};
// A lit box fills in a little less than the half second it stays lit, so each one is seen full
// and done before the next lights.
constexpr double kFillSeconds = 0.4;

// Tops the gauge up, a step of the gauge at a time, as fast as it takes to fill in kFillSeconds.
Routine TopUp(Ref<SimpleFillAmount_Handler> gauge) {
  double elapsed = 0;
  while (gauge && gauge->FillingImage && gauge->FillingImage->fillAmount < 1) {
    co_await NextFrame{};
    elapsed += Time::deltaTime;
    while (gauge && gauge->FillingImage && gauge->FillingImage->fillAmount < 1 &&
           gauge->FillingImage->fillAmount < elapsed / kFillSeconds)
      gauge->FillAmountAdder();
  }
}

// The lit part of a box: a fill gauge that fills from empty each time the box lights and, nearly
// full, is done and goes, leaving the box dim until the indicator moves on.
GameObject* BuildLitBox(GameObject& frame) {
  GameObject* lit = GameObject::Create("Filled", &frame);
  lit->AddComponent<RectTransform>()->sizeDelta = {kBoxSize - 8, kBoxSize - 8};
  lit->AddComponent<Image>()->color = kLitColor;
  GameObject* holder = GameObject::Create("Gauge", lit);
  Stretch(*holder);
  GameObject* fill = GameObject::Create("Fill", holder);
  Stretch(*fill);
  auto* image = fill->AddComponent<Image>();
  image->color = kFillColor;
  image->fillAmount = 0;
  auto* gauge = holder->AddComponent<SimpleFillAmount_Handler>();
  gauge->FillingImage = image;

  Ref<SimpleFillAmount_Handler> ref = gauge;
  holder->AddComponent<EnableDisableHandler>()->enableActions.AddListener([ref] {
    if (!ref || !ref->FillingImage) return;
    ref->FillingImage->fillAmount = 0;
    ref->FillingImage->gameObject()->SetActive(true);
    ref->FillingAmountStatus(true);
    ref->StartFilling();
    ref->StartCoroutine(TopUp(ref));
  });
  // A finished gauge has hidden itself; it is put back while its box is dark, so that it shows
  // and fills again the next time the box lights.
  lit->AddComponent<EnableDisableHandler>()->disableActions.AddListener([ref] {
    if (ref) ref->gameObject()->SetActive(true);
  });
  return lit;
}

void BuildLoadingScreen(GameObject& root) {
  root.AddComponent<Canvas>()->sortingOrder = 90;
  auto* screen = root.AddComponent<RectTransform>();
  screen->anchorMin = {0, 0};
  screen->anchorMax = {1, 1};
  screen->sizeDelta = {0, 0};
  root.AddComponent<Image>()->color = {0.02f, 0.03f, 0.05f, 1};

  GameObject* title = GameObject::Create("Title", &root);
  auto* titleRect = title->AddComponent<RectTransform>();
  titleRect->anchoredPosition = {0, 60};
  titleRect->sizeDelta = {600, 80};
  auto* titleText = title->AddComponent<Text>();
  titleText->text = "Loading...";
  titleText->fontSize = 40;
  titleText->color = {0.9f, 0.9f, 0.85f, 1};

  auto* handler = root.AddComponent<LoadingHandler>();
  for (int i = 0; i < 4; ++i) {
    const float x = (static_cast<float>(i) - 1.5f) * (kBoxSize + kBoxGap);
    // The empty frame stays; the lit box inside it is what the handler switches.
    GameObject* frame = GameObject::Create("Box" + std::to_string(i), &root);
    auto* frameRect = frame->AddComponent<RectTransform>();
    frameRect->anchoredPosition = {x, -40};
    frameRect->sizeDelta = {kBoxSize, kBoxSize};
    frame->AddComponent<Image>()->color = kFrameColor;
    GameObject* lit = BuildLitBox(*frame);
    // Box 0 is lit until the indicator starts walking.
    lit->SetActive(i == 0);
    handler->FilledBoxes.push_back(lit);
  }
}

AT_STARTUP {
  Templates::Register("Loading-Screen", BuildLoadingScreen);
}

}  // namespace
