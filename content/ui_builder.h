// Small helpers that lay out the game's canvases: panels, buttons, images and labels placed on
// the 1280x720 reference canvas with RectTransform, so the window backend can draw them.
#pragma once

#include <string>

#include "platform/object/game_object.h"

class Button;
class RectTransform;
class Image;
class Text;

enum class Shown { Active, Hidden };

// A rect transform on `object` that fills its parent.
RectTransform* Stretch(GameObject& object);
// A canvas root filling the screen.
void MakeCanvas(GameObject& root, int sortingOrder);
// A child stretched over its parent, with a background image of `color` (alpha 0: none drawn).
GameObject* AddPanel(GameObject& parent, std::string name, Color color,
                     Shown shown = Shown::Active);
// A box of `size` whose centre sits `position` away from the centre of its parent.
GameObject* AddBox(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                   Shown shown = Shown::Active);
// The shade under a modal popup or dialog: what lies under it shows dimmed.
inline const Color kShadeColor{0, 0, 0, 0.6f};
// A modal popup over `parent`, hidden: a `shade` stretched over the parent that dims what lies
// under the popup and takes every press meant for it, holding the popup's opaque `panel` (named
// `panelName`) of `size`, whose centre sits `position` away from the parent's. Showing and hiding
// the shade shows and hides the popup.
struct ModalPopup {
  GameObject* shade = nullptr;
  GameObject* panel = nullptr;
};
ModalPopup AddModalPopup(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                         std::string panelName = "Panel");
// A button with a background and a "Label" child.
Button* AddButton(GameObject& parent, std::string name, std::string label, Vector2 position,
                  Vector2 size = {260, 72});
Image* AddImage(GameObject& parent, std::string name, Vector2 position, Vector2 size, Color color,
                Shown shown = Shown::Active);
Text* AddText(GameObject& parent, std::string name, std::string text, Vector2 position,
              Vector2 size, int fontSize);
