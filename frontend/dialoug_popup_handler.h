// The in-game modal text dialog: a heading, a message and an OK button. It grows in, shrinks
// out on OK and then destroys itself, so each dialog is used once.
#pragma once

#include <string>

#include "core/text_dialog.h"
#include "platform/object/game_object.h"

class Text;
class Button;

class DialougPopupHandler : public TextDialog {
  COMPONENT(DialougPopupHandler)
 public:
  Ref<GameObject> DialougRef;
  Ref<Text> HeadingText;
  Ref<Text> MessageText;
  Ref<Button> OkBtn;
  float ScaleSpeed = 0.35f;

  void Start() override;
  void OnDisable() override;

  void DialougPopInit(const std::string& Heading, const std::string& Message) override;
  Routine ScaleDown();

  static void Describe(ClassBuilder<DialougPopupHandler>& c);

 private:
  void OkBtnClicked();
};
