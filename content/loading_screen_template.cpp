// The "Loading-Screen" template: a full-screen overlay with a title and four indicator boxes,
// of which the loading handler lights one at a time.
#include "frontend/enable_disable_handler.h"
#include "frontend/loading_handler.h"
#include "frontend/simple_fill_amount_handler.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

constexpr float kBoxSize = 36;
constexpr float kBoxGap = 24;

// Tops the gauge up a step each frame for as long as its object is shown.
Routine TopUp(Ref<SimpleFillAmount_Handler> gauge) {
  while (gauge && gauge->FillingImage && gauge->FillingImage->fillAmount < 1) {
    gauge->FillAmountAdder();
    co_await NextFrame{};
  }
}

// A bar under the boxes that fills while the overlay is up; once nearly full it is done and
// goes, as the fill gauge does.
void BuildGauge(GameObject& root) {
  GameObject* track = GameObject::Create("Gauge", &root);
  auto* trackRect = track->AddComponent<RectTransform>();
  trackRect->anchoredPosition = {0, -150};
  trackRect->sizeDelta = {4 * kBoxSize + 3 * kBoxGap, 10};
  track->AddComponent<Image>()->color = {0.3f, 0.3f, 0.3f, 1};
  GameObject* fill = GameObject::Create("Fill", track);
  auto* fillRect = fill->AddComponent<RectTransform>();
  fillRect->anchorMin = {0, 0};
  fillRect->anchorMax = {1, 1};
  fillRect->sizeDelta = {0, 0};
  auto* image = fill->AddComponent<Image>();
  image->color = {0.95f, 0.65f, 0.2f, 1};
  image->fillAmount = 0;
  auto* gauge = track->AddComponent<SimpleFillAmount_Handler>();
  gauge->FillingImage = image;
  track->AddComponent<EnableDisableHandler>()->enableActions.AddListener(
      [ref = Ref<SimpleFillAmount_Handler>(gauge)] {
        if (!ref) return;
        ref->FillingAmountStatus(true);
        ref->StartFilling();
        ref->StartCoroutine(TopUp(ref));
      });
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
    // The empty frame stays; the filled box inside it is what the handler switches.
    GameObject* frame = GameObject::Create("Box" + std::to_string(i), &root);
    auto* frameRect = frame->AddComponent<RectTransform>();
    frameRect->anchoredPosition = {x, -40};
    frameRect->sizeDelta = {kBoxSize, kBoxSize};
    frame->AddComponent<Image>()->color = {0.3f, 0.3f, 0.3f, 1};

    GameObject* filled = GameObject::Create("Filled", frame);
    filled->AddComponent<RectTransform>()->sizeDelta = {kBoxSize - 8, kBoxSize - 8};
    filled->AddComponent<Image>()->color = {0.95f, 0.65f, 0.2f, 1};
    // Box 0 is lit until the indicator starts walking.
    filled->SetActive(i == 0);
    handler->FilledBoxes.push_back(filled);
  }
  BuildGauge(root);
}

[[maybe_unused]] const bool registered = [] {
  Templates::Register("Loading-Screen", BuildLoadingScreen);
  return true;
}();

}  // namespace
