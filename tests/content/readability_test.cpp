// Every text of every screen is readable: its colour against what is drawn behind it reaches a
// contrast ratio of at least 4.5:1. What is behind is worked out from the UI model as the window
// draws it (the UI layout's elements in drawing order): the images under the text, over a world
// picture that may be anything from black to white. The panel of each modal screen is opaque,
// so nothing under it shows through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "gameplay/gameplay_handler.h"
#include "gameplay/level_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"
#include "tests/frontend/main_scene_fixture.h"

namespace {

constexpr double kMinimumContrast = 4.5;

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(Color c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double ContrastRatio(Color a, Color b) {
  double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` with its alpha laid over an opaque `bottom`.
Color Over(Color top, Color bottom) {
  float a = std::clamp(top.a, 0.0f, 1.0f);
  return {top.r * a + bottom.r * (1 - a), top.g * a + bottom.g * (1 - a),
          top.b * a + bottom.b * (1 - a), 1};
}

// What the window draws, in its order (the UI layout's), with every alpha that fades it.
struct Drawn {
  ScreenRect rect;
  Color color;
  const Text* text = nullptr;  // a text, else an image
  float fontPixels = 0;
};

std::vector<Drawn> DrawnNow() {
  std::vector<Drawn> drawn;
  float pixels = CanvasScaler::ScaleFactor(UiLayout::ScreenSize());
  for (const UiElement& element : UiLayout::Elements()) {
    if (element.rect.Empty()) continue;
    const GameObject& object = *element.object;
    if (auto* image = object.GetComponent<Image>(); image && image->enabled()) {
      ScreenRect filled = element.rect;
      filled.width *= image->fillAmount;
      Color c = image->color;
      c.a *= image->alpha() * element.groupAlpha;
      if (c.a > 0 && !filled.Empty()) drawn.push_back({filled, c});
    }
    if (auto* text = object.GetComponent<Text>(); text && text->enabled() && !text->text.empty()) {
      Color c = text->color;
      c.a *= element.groupAlpha;
      drawn.push_back({element.rect, c, text, text->fontSize * pixels * element.scale.y});
    }
  }
  return drawn;
}

// Points the words cover: the middle and the ends of the line the text takes, an estimate from
// its size (a glyph is about 0.6 of the font size wide) kept inside its rectangle.
std::vector<Vector2> TextPoints(const Drawn& label) {
  const ScreenRect& r = label.rect;
  float width = std::min(r.width, 0.6f * label.fontPixels * label.text->text.size());
  float height = std::min(r.height, label.fontPixels);
  Vector2 middle = r.Centre();
  return {middle,
          {middle.x - width * 0.45f, middle.y},
          {middle.x + width * 0.45f, middle.y},
          {middle.x, middle.y - height * 0.35f},
          {middle.x, middle.y + height * 0.35f}};
}

// The lowest contrast of each text drawn now, against the worst world behind the canvases.
std::vector<std::string> UnreadableTexts(int& checked) {
  std::vector<Drawn> drawn = DrawnNow();
  std::vector<std::string> faults;
  checked = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (!drawn[i].text) continue;
    ++checked;
    double worst = 1e9;
    for (Vector2 point : TextPoints(drawn[i]))
      for (Color world : {Color{0, 0, 0, 1}, Color{1, 1, 1, 1}}) {
        Color behind = world;
        for (size_t j = 0; j < i; ++j)
          if (!drawn[j].text && drawn[j].rect.Contains(point))
            behind = Over(drawn[j].color, behind);
        worst = std::min(worst, ContrastRatio(Over(drawn[i].color, behind), behind));
      }
    if (worst < kMinimumContrast) {
      std::ostringstream fault;
      fault << drawn[i].text->gameObject()->Path() << " \"" << drawn[i].text->text
            << "\": " << worst << ":1";
      faults.push_back(fault.str());
    }
  }
  return faults;
}

class Readability : public MainSceneFixture {
 protected:
  // The panel of a modal screen, grown in, hides all that lies under it: a label or a button
  // behind it must not show through as a ghost.
  void ExpectOpaque(const std::string& panelPath) {
    GameObject* panel = GameObject::Find(panelPath);
    ASSERT_NE(panel, nullptr) << panelPath;
    auto element = UiLayout::Find(*panel);
    ASSERT_TRUE(element) << panelPath << " is not laid out";
    auto* image = panel->GetComponent<Image>();
    ASSERT_NE(image, nullptr) << panelPath;
    EXPECT_FLOAT_EQ(image->color.a * image->alpha() * element->groupAlpha, 1) << panelPath;
  }

  // Every text on screen now is readable; `screen` names the screen in the failure.
  void ExpectReadable(const std::string& screen) {
    int checked = 0;
    std::vector<std::string> faults = UnreadableTexts(checked);
    EXPECT_GT(checked, 0) << screen << ": no text on screen to check";
    std::string all;
    for (const std::string& fault : faults) all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << screen << ": texts under " << kMinimumContrast << ":1" << all;
  }
};

TEST(ContrastRatio, FollowsTheRelativeLuminanceOfTheColours) {
  EXPECT_NEAR(ContrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21, 1e-9);
  EXPECT_NEAR(ContrastRatio({1, 1, 1, 1}, {1, 1, 1, 1}), 1, 1e-9);
  // The grey labels once had on the dark menu: far below what reads.
  EXPECT_LT(ContrastRatio({0.2f, 0.2f, 0.2f, 1}, {0.03f, 0.05f, 0.09f, 1}), 1.6);
  // A half-transparent black plate over white leaves a mid grey behind.
  Color plate = Over({0, 0, 0, 0.5f}, {1, 1, 1, 1});
  EXPECT_NEAR(plate.r, 0.5f, 1e-6);
  EXPECT_NEAR(ContrastRatio({1, 1, 1, 1}, plate), 1.05 / (RelativeLuminance(plate) + 0.05), 1e-9);
}

// A label built without a colour of its own still reads on the dark fills the screens use
// (the loading overlay, the dialog's panel, a button).
TEST(ContrastRatio, ALabelThatSetsNoColourReadsOnTheDarkScreens) {
  const Color defaultColour = Text{}.color;
  for (Color behind :
       {Color{0.02f, 0.03f, 0.05f, 1}, Color{0.12f, 0.14f, 0.12f, 1}, Color{0.16f, 0.2f, 0.24f, 1}})
    EXPECT_GE(ContrastRatio(defaultColour, behind), kMinimumContrast)
        << behind.r << "," << behind.g << "," << behind.b;
}

TEST_F(Readability, EveryMenuScreenIsReadable) {
  Launch();
  ASSERT_NE(GameObject::Find("Loading-Screen"), nullptr);
  ExpectReadable("loading overlay");
  WaitForOverlay();
  ASSERT_TRUE(Active("Main Menu/ThankuPopUp"));
  ExpectReadable("thank-you popup");
  ExpectOpaque("Main Menu/ThankuPopUp/Panel");
  Click("Main Menu/ThankuPopUp/Panel/OKBtn");
  ExpectReadable("main menu");
  Click("Main Menu/MenuBtn");
  RunFor(1.2);
  ExpectReadable("main menu, fold-out open");

  Click("Main Menu/PlayBtn");
  Frames(1);
  ASSERT_TRUE(Active("Mode Selection"));
  ExpectReadable("mode selection");
  Click("Mode Selection/DarkNightAdBtn");
  Frames(1);
  ASSERT_TRUE(Active("Mode Selection/Reward Panel"));
  ExpectReadable("dark-night offer");
  ExpectOpaque("Mode Selection/Reward Panel/Panel");
  Click("Mode Selection/Reward Panel/Panel/CloseBtn");
  Click("Mode Selection/Levels/Level1");
  Frames(1);
  ASSERT_TRUE(Active("GameSelection"));
  ExpectReadable("game selection");
  Click("GameSelection/BackBtn");
  Frames(1);

  Click("Main Menu/CharacterSelectionBtn");
  Frames(2);
  ASSERT_TRUE(Active("Character Selection"));
  ExpectReadable("character selection");
  Click("Character Selection/RightBtn");
  Click("Character Selection/UnlockCharacterBtn");
  RunFor(1);
  ASSERT_NE(GameObject::Find("Dialoug Popup"), nullptr) << "no Not Enough Coins dialog";
  ExpectReadable("Not Enough Coins dialog");
  ExpectOpaque("Dialoug Popup/DialougPanel");
  Click("Dialoug Popup/DialougPanel/OkBtn");
  RunFor(1);
  Click("Character Selection/BackBtn");
  Frames(1);

  Click("Main Menu/ShopBtn");
  Frames(1);
  ASSERT_TRUE(Active("Shop"));
  ExpectReadable("shop");
  Click("Shop/BackBtn");
  Click("Main Menu/SettingsBtn");
  Frames(1);
  ASSERT_TRUE(Active("Settings"));
  ExpectReadable("settings");
}

TEST_F(Readability, EveryGameplayScreenIsReadable) {
  LaunchToMenu();
  MenuHandler::menuHandler->StartGameplay();
  Frames(2);
  GameplayHandler* gameplay = MenuHandler::menuHandler->gameplayHandler.get();
  ASSERT_NE(gameplay, nullptr);
  WaitForOverlay();
  LevelManager* level = gameplay->CurrentSpawnedLevel();
  ASSERT_NE(level, nullptr);
  // The opening cut-scene's cards, one after another.
  for (const auto& card : level->CutSceneTexts) {
    if (!card) continue;
    for (const auto& other : level->CutSceneTexts)
      if (other) other->SetActive(other == card);
    ExpectReadable("cut-scene card " + card->name);
  }
  level->skipButton();
  RunFor(4);
  ASSERT_TRUE(gameplay->PauseBtn->gameObject()->activeInHierarchy());
  ExpectReadable("play, first objective");
  Click("HUD/MiniMapBtn");
  RunFor(1);
  ExpectReadable("play, minimap open");
  // Each objective, each completed notice and the save panel as the triggers show them.
  for (auto* group : {&level->MissionsObjective, &level->MissionsCompletedObjective}) {
    for (const auto& label : *group) {
      for (const auto& other : *group)
        if (other) other->SetActive(other == label);
      ExpectReadable("play, " + label->name);
    }
  }
  level->SaveMissionPanel->SetActive(true);
  ExpectReadable("saving progress");
  level->SaveMissionPanel->SetActive(false);

  Click("HUD/PauseBtn");
  RunFor(1);
  ASSERT_TRUE(Active("PauseMenu"));
  ExpectReadable("pause");
  ExpectOpaque("PauseMenu/Dialog");
  Click("PauseMenu/Dialog/ResumeBtn");
  RunFor(1);

  gameplay->isLevelFailed = true;
  RunFor(2);
  ASSERT_TRUE(Active("LevelFailMenu"));
  ExpectReadable("level failed");
  ExpectOpaque("LevelFailMenu/Dialog");
  GameObject::Find("LevelFailMenu")->SetActive(false);
  // A failed level cannot be completed any more: the complete screen is opened by hand.
  GameObject::Find("LevelCompleteMenu")->SetActive(true);
  RunFor(4);
  ASSERT_TRUE(Active("LevelCompleteMenu"));
  ExpectReadable("level complete");
  ExpectOpaque("LevelCompleteMenu/Dialog");
}

}  // namespace
