// The "Dialoug Popup" template: a modal panel with a heading, a message and an OK button,
// drawn over every other canvas.
#include "content/ui_builder.h"
#include "frontend/dialoug_popup_handler.h"
#include "platform/app/at_startup.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {
const Color kOkLabelColor{0.08f, 0.06f, 0.04f, 1};

RectTransform* Layout(GameObject* object, Vector2 position, Vector2 size) {
  auto* rect = object->AddComponent<RectTransform>();
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return rect;
}

Text* Label(GameObject* parent, const char* name, Vector2 position, Vector2 size, int fontSize) {
  GameObject* object = GameObject::Create(name, parent);
  Layout(object, position, size);
  auto* text = object->AddComponent<Text>();
  text->fontSize = fontSize;
  return text;
}

void BuildDialougPopup(GameObject& root) {
  root.AddComponent<Canvas>()->sortingOrder = 100;
  auto* screen = root.AddComponent<RectTransform>();
  screen->anchorMin = {0, 0};
  screen->anchorMax = {1, 1};
  screen->sizeDelta = {0, 0};
  // Dims the game behind the dialog and takes the touches meant for it.
  root.AddComponent<Image>()->color = kShadeColor;

  GameObject* panel = GameObject::Create("DialougPanel", &root);
  Layout(panel, {0, 0}, {640, 380});
  // Opaque, so nothing of the screen under it shows through the message.
  panel->AddComponent<Image>()->color = {0.12f, 0.14f, 0.12f, 1};
  // Grows in from nothing.
  panel->transform.SetLocalScale(Vector3::zero());

  auto* popup = root.AddComponent<DialougPopupHandler>();
  popup->DialougRef = panel;
  popup->HeadingText = Label(panel, "Heading", {0, 130}, {580, 70}, 36);
  popup->MessageText = Label(panel, "Message", {0, 10}, {580, 160}, 24);

  GameObject* ok = GameObject::Create("OkBtn", panel);
  Layout(ok, {0, -130}, {220, 72});
  ok->AddComponent<Image>()->color = {0.85f, 0.55f, 0.15f, 1};
  popup->OkBtn = ok->AddComponent<Button>();
  Text* okLabel = Label(ok, "Label", {0, 0}, {220, 72}, 28);
  okLabel->text = "OK";
  // Dark on the bright orange button.
  okLabel->color = kOkLabelColor;
}

AT_STARTUP {
  Templates::Register("Dialoug Popup", BuildDialougPopup);
}

}  // namespace
