// The UI model drawn with Dear ImGui and operated with a simulated mouse, without a window: the
// player's clicks and drags turn into the model's own calls, and modal layers block the rest.
#include "platform/backend/window/ui_painter.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/app/engine.h"
#include "platform/packages/native_popup.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace {

constexpr Vector2 kWindow{1280, 720};

class UiPainterTest : public testing::Test {
 protected:
  void SetUp() override {
    Engine::ResetWorld();
    NativePopup::Clear();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = {kWindow.x, kWindow.y};
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    painter_ = std::make_unique<UiPainter>(io.Fonts->Fonts[0]);
    canvas_ = GameObject::Create("Canvas");
    canvas_->AddComponent<Canvas>();
  }
  void TearDown() override {
    ImGui::DestroyContext();
    NativePopup::Clear();
    Engine::ResetWorld();
  }

  // A widget of `size` whose centre is at `centre` on the reference canvas.
  template <class T>
  T* Widget(const char* name, Vector2 centre, Vector2 size) {
    GameObject* object = GameObject::Create(name, canvas_);
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = centre;
    rect->sizeDelta = size;
    return object->AddComponent<T>();
  }

  // One drawn frame with the mouse at `mouse` (window pixels) and the button as given; runs
  // the actions the frame queued, as the window does at the start of the next frame.
  void Frame(Vector2 mouse, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f / 60;
    io.MousePos = {mouse.x, mouse.y};
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    UiActions actions;
    painter_->Draw(kWindow, actions);
    ImGui::Render();
    for (auto& action : actions) action();
  }

  void ClickAt(Vector2 mouse) {
    Frame(mouse, false);
    Frame(mouse, true);
    Frame(mouse, false);
  }

  std::unique_ptr<UiPainter> painter_;
  GameObject* canvas_ = nullptr;
};

TEST_F(UiPainterTest, ClickOnAButtonRunsItsListenersOnce) {
  auto* button = Widget<Button>("Play", {640, 360}, {200, 80});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  ClickAt({640, 360});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPainterTest, ClickFindsTheButtonWhereTheCanvasPutsIt) {
  // Near the bottom of the canvas, so near the bottom of the window.
  auto* low = Widget<Button>("Low", {640, 60}, {200, 80});
  auto* high = Widget<Button>("High", {640, 660}, {200, 80});
  int lowClicks = 0, highClicks = 0;
  low->onClick.AddListener([&] { ++lowClicks; });
  high->onClick.AddListener([&] { ++highClicks; });
  ClickAt({640, 720 - 60});
  EXPECT_EQ(lowClicks, 1);
  EXPECT_EQ(highClicks, 0);
}

TEST_F(UiPainterTest, ClicksMissNonInteractableInactiveAndFarButtons) {
  auto* locked = Widget<Button>("Locked", {300, 360}, {200, 80});
  locked->interactable = false;
  auto* hidden = Widget<Button>("Hidden", {640, 360}, {200, 80});
  hidden->gameObject()->SetActive(false);
  int clicks = 0;
  locked->onClick.AddListener([&] { ++clicks; });
  hidden->onClick.AddListener([&] { ++clicks; });
  ClickAt({300, 360});
  ClickAt({640, 360});
  ClickAt({1000, 100});
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiPainterTest, AnOpenNativePopupTakesTheClickInsteadOfTheCanvas) {
  auto* button = Widget<Button>("Play", {640, 100}, {1280, 200});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  bool pressed = false;
  NativePopup::Show("Terms", "Accept?", {{"Ok", [&] { pressed = true; }}});
  ClickAt({640, 720 - 100});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(NativePopup::Count(), 1u);
  EXPECT_FALSE(pressed);
}

TEST_F(UiPainterTest, DraggingASliderSlidesItToThePointer) {
  auto* slider = Widget<Slider>("Volume", {640, 360}, {400, 40});
  slider->minValue = 0;
  slider->maxValue = 10;
  float heard = -1;
  slider->onValueChanged.AddListener([&](float value) { heard = value; });
  Frame({540, 360}, false);
  Frame({540, 360}, true);  // a quarter of the way along
  Frame({540, 360}, true);
  EXPECT_NEAR(slider->value, 2.5f, 0.05f);
  EXPECT_NEAR(heard, 2.5f, 0.05f);
}

TEST_F(UiPainterTest, TappingASwitchFlipsIt) {
  auto* toggle = Widget<Toggle>("PostFx", {640, 360}, {200, 60});
  ClickAt({640, 360});
  EXPECT_TRUE(toggle->isOn);
  ClickAt({640, 360});
  EXPECT_FALSE(toggle->isOn);
}

}  // namespace
