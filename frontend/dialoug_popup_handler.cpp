/*
 * Closing runs as a chain: the OK click starts the shrink tween together with a coroutine of the
 * same length, the coroutine disables the object, and OnDisable destroys it. Anything else that
 * disables the object therefore destroys it too.
 */
#include "frontend/dialoug_popup_handler.h"

#include "core/sound_manager.h"
#include "platform/reflect/class_info.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

void DialougPopupHandler::DialougPopInit(const std::string& Heading, const std::string& Message) {
  Tween::ScaleTo(DialougRef.get(), {.scale = Vector3::one(),
                                    .time = ScaleSpeed,
                                    .easeType = EaseType::easeOutQuart,
                                    .onComplete = {}});
  HeadingText->text = Heading;
  MessageText->text = Message;
}

void DialougPopupHandler::Start() {
  OkBtn->onClick.AddListener([this] { OkBtnClicked(); });
}

void DialougPopupHandler::OkBtnClicked() {
  SoundManager::soundManager->PlayButtonSound();
  Tween::ScaleTo(DialougRef.get(), {.scale = Vector3::zero(),
                                    .time = ScaleSpeed,
                                    .easeType = EaseType::easeOutQuart,
                                    .onComplete = {}});
  StartCoroutine(ScaleDown());
}

Routine DialougPopupHandler::ScaleDown() {
  // Waits out the shrink tween, so the dialog is switched off only once it has had time to reach
  // zero size: with ScaleSpeed at 0.35, that is 0.35 s after the click.
  co_await Seconds{ScaleSpeed};
  gameObject()->SetActive(false);
}

void DialougPopupHandler::OnDisable() {
  Destroy(gameObject());
}

void DialougPopupHandler::Describe(ClassBuilder<DialougPopupHandler>& c) {
  // The Above(0) bound belongs to ScaleSpeed, which times both tweens and the wait in ScaleDown.
  c.Field("DialougRef", &DialougPopupHandler::DialougRef)
      .Field("HeadingText", &DialougPopupHandler::HeadingText)
      .Field("MessageText", &DialougPopupHandler::MessageText)
      .Field("OkBtn", &DialougPopupHandler::OkBtn)
      .Field("ScaleSpeed", &DialougPopupHandler::ScaleSpeed)
      .Above(0)
      .Method("DialougPopInit", &DialougPopupHandler::DialougPopInit);
}

REGISTER_CLASS(DialougPopupHandler);
