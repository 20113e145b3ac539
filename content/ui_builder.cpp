/*
 * Builds canvas objects in layers. AddBox makes a child with a fixed-size rect, and AddImage,
 * AddText and AddButton put their components on such a box; AddPanel makes a child that follows
 * its parent's size through Stretch. AddModalPopup joins the two, a stretched shade holding a
 * fixed box. Objects belong to the parent they are created under, and the returned pointers serve
 * for further setup.
 */
#include "content/ui_builder.h"

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {
const Color kButtonColor{0.16f, 0.2f, 0.24f, 0.92f};
// Opaque: no button or label of the screen under a popup shows through it.
const Color kPopupColor{0.1f, 0.12f, 0.16f, 1};
}  // namespace

// The anchors span the parent from corner to corner and sizeDelta is the difference from that
// span, so zero means an exact fit that follows the parent's size.
RectTransform* Stretch(GameObject& object) {
  auto* rect = object.AddComponent<RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
  return rect;
}

void MakeCanvas(GameObject& root, int sortingOrder) {
  root.AddComponent<Canvas>()->sortingOrder = sortingOrder;
  Stretch(root);
}

GameObject* AddPanel(GameObject& parent, std::string name, Color color, Shown shown) {
  GameObject* panel = GameObject::Create(std::move(name), &parent);
  Stretch(*panel);
  if (color.a > 0) panel->AddComponent<Image>()->color = color;
  panel->SetActive(shown == Shown::Active);
  return panel;
}

GameObject* AddBox(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                   Shown shown) {
  GameObject* box = GameObject::Create(std::move(name), &parent);
  auto* rect = box->AddComponent<RectTransform>();
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  box->SetActive(shown == Shown::Active);
  return box;
}

// Only the shade starts hidden; the panel inside stays active, so activating the shade alone
// reveals both. Because the shade fills the parent, a position measured from its centre is also
// measured from the parent's.
ModalPopup AddModalPopup(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                         std::string panelName) {
  GameObject* shade = AddPanel(parent, std::move(name), kShadeColor, Shown::Hidden);
  GameObject* panel = AddBox(*shade, std::move(panelName), position, size);
  panel->AddComponent<Image>()->color = kPopupColor;
  return {shade, panel};
}

Button* AddButton(GameObject& parent, std::string name, std::string label, Vector2 position,
                  Vector2 size) {
  GameObject* object = AddBox(parent, std::move(name), position, size);
  object->AddComponent<Image>()->color = kButtonColor;
  auto* button = object->AddComponent<Button>();
  // The label's box has the button's own size and centre, so its text is laid out over the whole
  // button.
  AddText(*object, "Label", std::move(label), {0, 0}, size, 28);
  return button;
}

Image* AddImage(GameObject& parent, std::string name, Vector2 position, Vector2 size, Color color,
                Shown shown) {
  auto* image = AddBox(parent, std::move(name), position, size, shown)->AddComponent<Image>();
  image->color = color;
  return image;
}

Text* AddText(GameObject& parent, std::string name, std::string text, Vector2 position,
              Vector2 size, int fontSize) {
  auto* label = AddBox(parent, std::move(name), position, size)->AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  return label;
}
