// The ads demo scene: the ad manager and one screen of buttons that exercise its placements,
// rewarded video, dialogs and links, with the reward total and the press counter.
#include "content/ads_demo_scene.h"

#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/demo_script.h"
#include "content/scene_bindings.h"
#include "content/ui_builder.h"
#include "platform/app/at_startup.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace {
const Color kSwitchColor{0.16f, 0.2f, 0.24f, 0.92f};

// One row of the button table. The name identifies both the created object and its click binding,
// and the operation is the DemoScript method named in that binding, called with the arguments.
struct DemoButton {
  const char* name;
  const char* label;
  const char* operation;
  std::vector<Json> arguments;
};

// Built once on the first call and shared by reference afterwards. The order of the rows decides
// where each button lands on the screen.
const std::vector<DemoButton>& DemoButtons() {
  static const std::vector<DemoButton> buttons = {
      {"GameOverAdBtn", "GAME OVER AD", "showAd", {0}},
      {"LevelPauseAdBtn", "LEVEL PAUSE AD", "showAd", {1}},
      {"BackToMenuAdBtn", "BACK TO MENU AD", "showAd", {2}},
      {"OtherAreasAdBtn", "OTHER AREAS AD", "showAd", {3}},
      {"RewardedVideoBtn", "REWARDED VIDEO", "showRewardedVideoAd", {}},
      {"PrivacyPolicyBtn", "PRIVACY POLICY", "showBannerAd", {}},
      {"RateUsBtn", "RATE US", "rateUs", {}},
      {"MoreAppsBtn", "MORE APPS", "moreApps", {}},
      {"CrossPromotionBtn", "CROSS PROMOTION", "crosspromotionButton", {}},
      {"RecordLogsBtn", "RECORD LOGS", "recordLogs", {}},
  };
  return buttons;
}

void BuildDemoScreen(GameObject& root) {
  MakeCanvas(root, 0);
  AddPanel(root, "Bg", {0.04f, 0.06f, 0.1f, 1});
  AddText(root, "Title", "ADS DEMO", {0, 300}, {900, 80}, 52);
  auto* demo = root.AddComponent<DemoScript>();
  demo->demoReward = AddText(root, "DemoReward", "Rewarded = 0", {-250, 220}, {420, 60}, 32);
  // The count comes from a static, so a screen built again shows the running number instead of
  // starting at zero as the reward label does.
  demo->text =
      AddText(root, "RecordedLogs", "Recorded Logs: " + std::to_string(DemoScript::recordedLogs),
              {250, 220}, {420, 60}, 32);

  // Bindings are gathered while the buttons are made and applied after the loop, when every name
  // they refer to exists under the root.
  std::vector<SceneBinding> bindings;
  const auto& buttons = DemoButtons();
  for (size_t i = 0; i < buttons.size(); ++i) {
    const DemoButton& button = buttons[i];
    const size_t row = i / 2;  // two buttons a row
    // Even indexes go left and odd ones right, each row 90 lower. Index 5 gives row 2, so x is 220
    // and y is 120 - 180 = -60; the tenth button ends at y -240.
    Vector2 position{i % 2 == 0 ? -220.0f : 220.0f, 120.0f - 90.0f * static_cast<float>(row)};
    AddButton(root, button.name, button.label, position, {400, 72});
    bindings.push_back(
        {BindingEvent::Click, button.name, "", "DemoScript", button.operation, button.arguments});
  }
  ApplyBindings(root, bindings);
}

// A switch outside the screen hides and shows it, to try the screen's disable and re-enable.
void BuildScreenSwitch(GameObject& screen) {
  // A root of its own, since a toggle under the screen would be deactivated along with it and
  // could not bring it back.
  GameObject* root = GameObject::Create("Ads Demo Switch");
  MakeCanvas(*root, 1);
  AddText(*root, "Label", "SCREEN", {460, -300}, {160, 50}, 24);
  GameObject* box = AddBox(*root, "ScreenToggle", {570, -300}, {70, 50});
  box->AddComponent<Image>()->color = kSwitchColor;
  auto* toggle = box->AddComponent<Toggle>();
  // Starts on to match the screen, which is active when built.
  toggle->SetIsOnWithoutNotify(true);
  // Holds a Ref and tests it on each change, so the toggle does nothing once the screen is gone.
  toggle->onValueChanged.AddListener([target = Ref<GameObject>(&screen)](bool on) {
    if (target) target->SetActive(on);
  });
}

void BuildAdsDemoScene() {
  GameObject::Create("AdsManager")->AddComponent<AdsManager>();
  GameObject* screen = GameObject::Create("Ads Demo");
  BuildDemoScreen(*screen);
  BuildScreenSwitch(*screen);
}

AT_STARTUP {
  SceneManager::RegisterScene(kAdsDemoScene, "AdsDemo", BuildAdsDemoScene);
}
}  // namespace
