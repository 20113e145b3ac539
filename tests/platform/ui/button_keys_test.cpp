// Keys that press buttons: the first button a player could click now takes the press (hidden,
// covered and unusable ones are passed over), in-turn keys go round their buttons, and a key
// press presses one button once, however the press changes which buttons show.
#include "platform/ui/button_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/package_fixture.h"
#include "tests/support/ui_canvas.h"

namespace {

class ButtonKeysTest : public packagetest::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    canvas = testsupport::FullScreenCanvas("Canvas", 0);
    keys = canvas->AddComponent<ButtonKeys>();
    keys->key = KeyCode::M;
  }
  void TearDown() override {
    Input::SetKey(KeyCode::M, false);
    PackageTest::TearDown();
  }

  // A button side by side with the others, that records its presses in `pressed`.
  Button* AddButton(const std::string& name) {
    GameObject* box = GameObject::Create(name, canvas);
    auto* rect = box->AddComponent<RectTransform>();
    rect->anchoredPosition = {-400 + 200 * static_cast<float>(keys->buttons.size()), 0};
    rect->sizeDelta = {150, 80};
    box->AddComponent<Image>();
    auto* button = box->AddComponent<Button>();
    button->onClick.AddListener([this, name] { pressed.push_back(name); });
    keys->buttons.push_back(button);
    return button;
  }
  // The key goes down for one frame and up again.
  static void Press() {
    Input::SetKey(KeyCode::M, true);
    Frames(1);
    Input::SetKey(KeyCode::M, false);
    Frames(1);
  }

  GameObject* canvas = nullptr;
  ButtonKeys* keys = nullptr;
  std::vector<std::string> pressed;
};

TEST_F(ButtonKeysTest, TheFirstButtonThePlayerCouldClickTakesThePress) {
  Button* hidden = AddButton("Hidden");
  Button* unusable = AddButton("Unusable");
  Button* covered = AddButton("Covered");
  AddButton("Free");
  hidden->gameObject()->SetActive(false);
  unusable->interactable = false;
  // An image drawn later over the third button takes the pointer there.
  GameObject* cover = GameObject::Create("Cover", canvas);
  cover->AddComponent<RectTransform>()->sizeDelta = {150, 80};
  cover->GetComponent<RectTransform>()->anchoredPosition =
      covered->GetComponent<RectTransform>()->anchoredPosition;
  cover->AddComponent<Image>();
  Frames(1);
  EXPECT_TRUE(pressed.empty()) << "nothing before the key";
  Press();
  EXPECT_EQ(pressed, std::vector<std::string>{"Free"});
  Press();
  EXPECT_EQ(pressed, (std::vector<std::string>{"Free", "Free"})) << "not in turn: first again";
  hidden->gameObject()->SetActive(true);
  Press();
  EXPECT_EQ(pressed.back(), "Hidden") << "shown again, it is first";
}

TEST_F(ButtonKeysTest, AnInTurnKeyGoesRoundItsButtonsPassingOverHiddenOnes) {
  keys->inTurn = true;
  AddButton("One");
  Button* two = AddButton("Two");
  AddButton("Three");
  Frames(1);
  for (int i = 0; i < 4; ++i) Press();
  EXPECT_EQ(pressed, (std::vector<std::string>{"One", "Two", "Three", "One"}));
  two->gameObject()->SetActive(false);
  Press();
  Press();
  EXPECT_EQ(pressed, (std::vector<std::string>{"One", "Two", "Three", "One", "Three", "One"}));
}

TEST_F(ButtonKeysTest, OnePressPressesOnceEvenWhenItShowsTheNextButton) {
  // As the map's key: the open button shows the close button, listed first.
  Button* close = AddButton("Close");
  Button* open = AddButton("Open");
  close->gameObject()->SetActive(false);
  open->onClick.AddListener([close, open] {
    close->gameObject()->SetActive(true);
    open->gameObject()->SetActive(false);
  });
  close->onClick.AddListener([close, open] {
    close->gameObject()->SetActive(false);
    open->gameObject()->SetActive(true);
  });
  Frames(1);
  Press();
  EXPECT_EQ(pressed, std::vector<std::string>{"Open"});
  Input::SetKey(KeyCode::M, true);
  Frames(3);
  EXPECT_EQ(pressed, (std::vector<std::string>{"Open", "Close"})) << "a held key presses once";
}

}  // namespace
