// The UI model drawn with Dear ImGui, without a window: what the painter draws lands where the
// layout puts it on screens of any size, and drawing never operates the model.
#include "platform/backend/window/ui_painter.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/app/application.h"
#include "platform/app/engine.h"
#include "platform/packages/native_popup.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_dispatch.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_layout.h"

namespace {

class UiPainterTest : public testing::Test {
 protected:
  void SetUp() override {
    Engine::ResetWorld();
    NativePopup::Clear();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    font_ = LoadUiFont(io);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    painter_ = std::make_unique<UiPainter>(font_);
    canvas_ = GameObject::Create("Canvas");
    canvas_->AddComponent<Canvas>();
  }
  void TearDown() override {
    ImGui::DestroyContext();
    NativePopup::Clear();
    Screen::width = 1280;
    Screen::height = 720;
    Engine::ResetWorld();
  }

  // One drawn frame on a screen of `size`; returns where every vertex drawn lies.
  std::vector<ImVec2> DrawnVertices(Vector2 size) {
    Screen::width = int(size.x);
    Screen::height = int(size.y);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {size.x, size.y};
    io.DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    painter_->Draw(size);
    ImGui::Render();
    std::vector<ImVec2> vertices;
    ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; i < data->CmdListsCount; ++i)
      for (const ImDrawVert& vertex : data->CmdLists[i]->VtxBuffer) vertices.push_back(vertex.pos);
    return vertices;
  }
  // The bounds of the vertices whose height lies from `top` down to `bottom`.
  static ScreenRect Bounds(const std::vector<ImVec2>& vertices, float top = -1e9f,
                           float bottom = 1e9f) {
    ImVec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    for (ImVec2 v : vertices) {
      if (v.y < top || v.y > bottom) continue;
      low = {std::min(low.x, v.x), std::min(low.y, v.y)};
      high = {std::max(high.x, v.x), std::max(high.y, v.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
  }
  ScreenRect DrawnBounds(Vector2 size) { return Bounds(DrawnVertices(size)); }

  ImFont* font_ = nullptr;
  std::unique_ptr<UiPainter> painter_;
  GameObject* canvas_ = nullptr;
};

TEST_F(UiPainterTest, DrawsAnImageExactlyWhereTheLayoutPutsItOnEveryScreen) {
  GameObject* box = GameObject::Create("Box", canvas_);
  auto* rect = box->AddComponent<RectTransform>();
  rect->anchoredPosition = {100, -50};
  rect->sizeDelta = {200, 100};
  box->AddComponent<Image>();
  for (Vector2 size : {Vector2{1280, 720}, Vector2{800, 600}, Vector2{1920, 1080}}) {
    Screen::width = int(size.x);
    Screen::height = int(size.y);
    ScreenRect laidOut = UiLayout::Find(*box)->rect;
    ScreenRect drawn = DrawnBounds(size);
    EXPECT_NEAR(drawn.x, laidOut.x, 1) << size.x;
    EXPECT_NEAR(drawn.y, laidOut.y, 1) << size.x;
    EXPECT_NEAR(drawn.width, laidOut.width, 1) << size.x;
    EXPECT_NEAR(drawn.height, laidOut.height, 1) << size.x;
  }
}

TEST_F(UiPainterTest, DrawingAFrameWithThePointerOverAButtonDoesNotClickIt) {
  GameObject* object = GameObject::Create("Play", canvas_);
  object->AddComponent<RectTransform>()->sizeDelta = {200, 80};
  object->AddComponent<Image>();
  int clicks = 0;
  object->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  PointerDispatch::Down({640, 360});
  DrawnBounds({1280, 720});
  DrawnBounds({1280, 720});
  EXPECT_EQ(clicks, 0);
  PointerDispatch::Up();
  EXPECT_EQ(clicks, 1);
}

// A centred label that wraps: each line is drawn in the middle of the label, where the text
// layout puts it, not every line from the left edge of the widest.
TEST_F(UiPainterTest, DrawsEachLineOfAWrappedLabelCentredWhereTheTextLayoutPutsIt) {
  GameObject* object = GameObject::Create("Notice", canvas_);
  object->AddComponent<RectTransform>()->sizeDelta = {420, 200};
  auto* text = object->AddComponent<Text>();
  text->text = "Follow the river to the old wooden bridge";
  text->fontSize = 30;
  Vector2 screen{1280, 720};
  ScreenRect rect = UiLayout::Find(*object)->rect;
  TextLayout layout;
  LayOutText(text->text, 30, rect, UiTextWidth(font_), layout);
  ASSERT_GE(layout.lines.size(), 2u);
  float shortest = 1e9f, longest = 0;
  for (const TextLine& line : layout.lines) {
    shortest = std::min(shortest, line.width);
    longest = std::max(longest, line.width);
  }
  // Lines this unequal would show a ragged left edge far beyond the tolerance below.
  ASSERT_GT(longest - shortest, 40) << "the label's lines are too alike to tell";

  std::vector<ImVec2> drawn = DrawnVertices(screen);
  for (const TextLine& line : layout.lines) {
    SCOPED_TRACE(std::string(line.text));
    ScreenRect glyphs = Bounds(drawn, line.y, line.y + layout.size);
    EXPECT_NEAR(glyphs.x, line.x, 4);
    EXPECT_NEAR(glyphs.x + glyphs.width, line.x + line.width, 4);
    EXPECT_NEAR(glyphs.Centre().x, rect.Centre().x, 4);
  }
}

TEST_F(UiPainterTest, DrawsTheNativePopupOverTheWholeScreen) {
  NativePopup::Show("Terms", "Accept?", {{"Ok", [] {}}});
  ScreenRect drawn = DrawnBounds({1280, 720});
  EXPECT_EQ(drawn, (ScreenRect{0, 0, 1280, 720}));
}

}  // namespace
