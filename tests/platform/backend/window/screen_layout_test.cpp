// Every screen of the game laid out at 1280x720, 800x600 and 1920x1080: every button lies whole
// on the screen, its label fits it (measured with the font the window draws with), no other
// label's glyphs run onto a widget, no two buttons shown at once overlap (on one canvas or on
// two, as the level's hints and the HUD are) unless one lies on a panel drawn over the other (a
// popup over its screen), a panel drawn over a button covers all of it or none (the open map
// over a HUD button), and, where the banner advert can be on screen, at the position the
// shipped configuration gives it, no widget the player operates runs under its strip (the
// banner takes every press there) and no panel smaller than the screen runs under it either (the
// strip would cut its edge). A pulsing button is checked at the largest its beat grows to.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "content/ads_demo_scene.h"
#include "content/levels_table.h"
#include "core/game_constants.h"
#include "core/game_manager.h"
#include "frontend/menu_handler.h"
#include "frontend/simple_button_scale_ui_handler.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/level_manager.h"
#include "gameplay/mission_steps.h"
#include "platform/app/application.h"
#include "platform/app/engine.h"
#include "platform/app/runtime.h"
#include "platform/backend/window/ui_painter.h"
#include "platform/packages/native_popup.h"
#include "platform/reflect/class_info.h"
#include "platform/reflect/config.h"
#include "platform/scene/world.h"
#include "platform/sdk/sdk_hub.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_dispatch.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_overlays.h"
#include "tests/support/frames.h"
#include "tests/support/source_files.h"
#include "tests/support/ui_canvas.h"

namespace {
namespace fs = std::filesystem;

constexpr Vector2 kScreens[] = {{1280, 720}, {800, 600}, {1920, 1080}};

bool IsAncestor(const GameObject* ancestor, const GameObject* object) {
  for (; object; object = object->parent())
    if (object == ancestor) return true;
  return false;
}

const GameObject* Root(const GameObject* object) {
  while (object->parent()) object = object->parent();
  return object;
}

std::string Describe(const ScreenRect& r) {
  return fmt::format("({:g}, {:g}) {:g}x{:g}", r.x, r.y, r.width, r.height);
}

class EveryScreen : public testing::Test {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    font_ = LoadUiFont(io);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    data_ = fs::temp_directory_path() / ("nightcamp-layout-" + std::to_string(::getpid()));
    fs::remove_all(data_);
    // The editor values the game ships with: the banner sits where they place it.
    ASSERT_EQ(Config::LoadFile(testsupport::SourceConfigFile()), Status());
  }
  void TearDown() override {
    Runtime::Quit(QuitKind::Clean);
    Screen::width = 1280;
    Screen::height = 720;
    ImGui::DestroyContext();
    fs::remove_all(data_);
    Config::Clear();
  }

  void Launch(int scene) {
    Application::identifier = "com.nb.nightcamp";
    Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    LaunchOptions options;
    options.dataDir = data_;
    options.seed = 1;
    options.startScene = scene;
    ASSERT_EQ(SdkHub::Script(AdNetwork::Admob, AdFormat::Banner, AdAnswer::Fill), Status());
    ASSERT_EQ(Runtime::Launch(options), Status());
  }
  // The menu asks for the banner as it starts, before the first load has answered; the next
  // request shows it, and nothing takes it away again: it stays over every later screen.
  void ShowBanner() {
    Frames(120);
    AdsManager::Instance->ShowAdmobBannerAd();
    ASSERT_TRUE(testsupport::BannerStrip()) << "the banner advert did not show";
    bannerShown_ = true;
  }
  static void Frames(int count) { testsupport::Frames(count); }
  // Frames until `done()` holds, for 20 s of game time at the most.
  template <class Done>
  static bool RunUntil(Done done) {
    return testsupport::FramesUntil(done, 1200);
  }
  static GameObject* Find(const std::string& path) {
    GameObject* found = GameObject::Find(path);
    if (!found) throw std::runtime_error("no object \"" + path + "\"");
    return found;
  }
  static void Show(const char* path, bool shown) {
    if (GameObject* object = Find(path)) object->SetActive(shown);
  }

  // Checks the screen as it stands now, at each screen size.
  void Check(const std::string& screen) {
    // A pulsing button at the largest its beat grows to: what it reaches then must be clear too.
    for (const UiElement& element : UiLayout::Elements())
      if (element.object->GetComponent<SimpleButtonScaleUIHandler>())
        element.object->transform.SetLocalScale(SimpleButtonScaleUIHandler::kPulseScale);
    int buttons = 0;
    for (Vector2 size : kScreens) {
      Screen::width = int(size.x);
      Screen::height = int(size.y);
      std::vector<UiElement> elements = UiLayout::Elements();
      std::vector<size_t> shown;
      for (size_t i = 0; i < elements.size(); ++i) {
        auto* button = elements[i].object->GetComponent<Button>();
        if (button && button->enabled() && !elements[i].rect.Empty()) shown.push_back(i);
      }
      buttons = int(shown.size());
      std::string where = fmt::format("{} at {:g}x{:g}", screen, size.x, size.y);
      for (size_t i : shown) CheckLabels(elements, i, where);
      for (size_t i : shown) CheckOnScreen(elements[i], where);
      for (size_t i : shown) CheckCover(elements, i, where);
      for (size_t i = 0; i < elements.size(); ++i) CheckTextOffWidgets(elements, i, where);
      for (size_t a = 0; a < shown.size(); ++a)
        for (size_t b = a + 1; b < shown.size(); ++b)
          CheckOverlap(elements, shown[a], shown[b], where);
      if (panelInPlay_) CheckClearOfPanel(elements, shown, *panelInPlay_, where);
      if (!bannerShown_) continue;
      std::optional<ScreenRect> strip = testsupport::BannerStrip();
      if (!strip) {
        ADD_FAILURE() << where << ": the banner advert is no longer on screen";
        continue;
      }
      for (const UiElement& element : elements) CheckClearOfBanner(element, *strip, where);
    }
    EXPECT_GT(buttons, 0) << screen << ": no button laid out; the screen was not reached";
  }

  // The widest word of `label` at `size` pixels: the painter breaks lines between words, and
  // shrinks a label whose widest word does not fit rather than let it spill.
  float WidestWord(const std::string& label, float size) const {
    float widest = 0;
    for (size_t start = 0; start < label.size();) {
      size_t end = std::min(label.find_first_of(" \n", start), label.size());
      widest = std::max(
          widest,
          font_->CalcTextSizeA(size, FLT_MAX, 0, label.data() + start, label.data() + end).x);
      start = end + 1;
    }
    return widest;
  }

  // Where the painter puts the glyphs of a label: its lines as the text layout lays them out.
  ScreenRect Glyphs(const UiElement& element, const Text& text) const {
    float size =
        text.fontSize * CanvasScaler::ScaleFactor(UiLayout::ScreenSize()) * element.scale.y;
    TextLayout layout;
    LayOutText(text.text, size, element.rect, UiTextWidth(font_), layout);
    return layout.Bounds();
  }

  void CheckLabels(const std::vector<UiElement>& elements, size_t index, const std::string& where) {
    const UiElement& button = elements[index];
    float pixelsPerUnit = CanvasScaler::ScaleFactor(UiLayout::ScreenSize());
    for (size_t i = index + 1; i < elements.size(); ++i) {
      if (!IsAncestor(button.object, elements[i].object)) break;
      auto* text = elements[i].object->GetComponent<Text>();
      if (!text || !text->enabled() || text->text.empty()) continue;
      // At its own size, not shrunk to fit.
      float size = text->fontSize * pixelsPerUnit * elements[i].scale.y;
      const std::string& label = text->text;
      ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, button.rect.width, label.c_str());
      EXPECT_LE(WidestWord(label, size), button.rect.width + 0.5f)
          << where << ": the label \"" << label << "\" is wider than " << button.object->Path();
      EXPECT_LE(extent.y, button.rect.height + 0.5f)
          << where << ": the label \"" << label << "\" is taller than " << button.object->Path();
    }
  }

  // Whether `a` of the element at `earlier` and `b` of the one at `later` meet where the player
  // sees both, on one canvas or on two shown together, unless the later one lies on a panel, not
  // holding the earlier one, that stops the pointer over the whole meeting (a popup over its
  // screen).
  static bool Meet(const std::vector<UiElement>& elements, size_t earlier, const ScreenRect& a,
                   size_t later, const ScreenRect& b) {
    const UiElement& e = elements[earlier];
    const UiElement& l = elements[later];
    ScreenRect overlap = a.Intersect(b);
    if (overlap.Empty()) return false;
    for (size_t i = earlier + 1; i < later; ++i) {
      const UiElement& panel = elements[i];
      if (!IsAncestor(panel.object, l.object) || IsAncestor(panel.object, e.object)) continue;
      if (StopsPointer(panel) && panel.rect.Intersect(overlap) == overlap) return false;
    }
    return true;
  }

  static void CheckOverlap(const std::vector<UiElement>& elements, size_t earlier, size_t later,
                           const std::string& where) {
    if (Meet(elements, earlier, elements[earlier].rect, later, elements[later].rect))
      ADD_FAILURE() << where << ": " << elements[earlier].object->Path() << " and "
                    << elements[later].object->Path() << " overlap";
  }

  // A label of its own (not a widget's) keeps its glyphs off every widget.
  void CheckTextOffWidgets(const std::vector<UiElement>& elements, size_t index,
                           const std::string& where) const {
    const UiElement& label = elements[index];
    auto* text = label.object->GetComponent<Text>();
    if (!text || !text->enabled() || text->text.empty()) return;
    for (const GameObject* o = label.object; o; o = o->parent())
      if (o->GetComponent<Selectable>()) return;
    ScreenRect glyphs = Glyphs(label, *text);
    for (size_t i = 0; i < elements.size(); ++i) {
      auto* widget = elements[i].object->GetComponent<Selectable>();
      if (!widget || !widget->enabled()) continue;
      bool met = i < index ? Meet(elements, i, elements[i].rect, index, glyphs)
                           : Meet(elements, index, glyphs, i, elements[i].rect);
      if (met)
        ADD_FAILURE() << where << ": the text \"" << text->text << "\" of " << label.object->Path()
                      << " " << Describe(glyphs) << " runs onto " << widget->GetClassInfo().name
                      << " \"" << elements[i].object->Path() << "\" " << Describe(elements[i].rect);
    }
  }

  static void CheckOnScreen(const UiElement& button, const std::string& where) {
    Vector2 screen = UiLayout::ScreenSize();
    ScreenRect shown = button.rect.Intersect({0, 0, screen.x, screen.y});
    if (shown != button.rect)
      ADD_FAILURE() << where << ": " << button.object->Path() << " " << Describe(button.rect)
                    << " runs off the " << screen.x << "x" << screen.y << " screen";
  }

  // A panel drawn over a button hides all of it or none of it: a button cut by a popup's edge
  // looks broken, and takes clicks only on the part left out. A panel of another canvas (the HUD
  // over the level's own) may hide it only as a screen that takes the whole screen: any other
  // leaves the player a button that shows beside it and cannot be pressed.
  static void CheckCover(const std::vector<UiElement>& elements, size_t index,
                         const std::string& where) {
    const UiElement& button = elements[index];
    // Of the part on the screen: running off it is a fault of its own.
    Vector2 screen = UiLayout::ScreenSize();
    ScreenRect shown = button.rect.Intersect({0, 0, screen.x, screen.y});
    // Under a screen that takes the whole screen, what else lies over the button is not seen.
    for (size_t i = index + 1; i < elements.size(); ++i)
      if (!IsAncestor(button.object, elements[i].object) && StopsPointer(elements[i]) &&
          shown.Intersect(elements[i].rect) == shown && OnWholeScreenPanel(elements, i))
        return;
    for (size_t i = index + 1; i < elements.size(); ++i) {
      const UiElement& over = elements[i];
      if (IsAncestor(button.object, over.object) || !StopsPointer(over)) continue;
      ScreenRect covered = shown.Intersect(over.rect);
      if (covered.Empty()) continue;
      if (covered != shown)
        ADD_FAILURE() << where << ": " << over.object->Path() << " covers " << Describe(covered)
                      << " of " << button.object->Path() << " " << Describe(button.rect);
      else if (Root(over.object) != Root(button.object))
        ADD_FAILURE() << where << ": " << over.object->Path() << " " << Describe(over.rect)
                      << " hides " << button.object->Path() << " " << Describe(button.rect)
                      << " of another canvas while the rest of the screen stays in play";
      return;
    }
  }

  // Whether the element at `index` is, or lies on, a panel that stops the pointer over the whole
  // screen (a popup's shade, a screen's backdrop).
  static bool OnWholeScreenPanel(const std::vector<UiElement>& elements, size_t index) {
    Vector2 screen = UiLayout::ScreenSize();
    const ScreenRect whole{0, 0, screen.x, screen.y};
    for (size_t i = 0; i <= index; ++i)
      if (IsAncestor(elements[i].object, elements[index].object) && StopsPointer(elements[i]) &&
          elements[i].rect.Intersect(whole) == whole)
        return true;
    return false;
  }

  // A panel that opens among the widgets still in play (the map on the HUD) and not over them
  // as a screen: no widget but its own lies under it or over it, so each stays where the player
  // can see and press it, and it hides no letter of a text shown beside it.
  void CheckClearOfPanel(const std::vector<UiElement>& elements, const std::vector<size_t>& shown,
                         const GameObject& panel, const std::string& where) const {
    auto at = std::find_if(elements.begin(), elements.end(),
                           [&](const UiElement& e) { return e.object == &panel; });
    if (at == elements.end()) {
      ADD_FAILURE() << where << ": " << panel.Path() << " is not on screen";
      return;
    }
    for (size_t i : shown) {
      if (IsAncestor(&panel, elements[i].object)) continue;
      ScreenRect met = elements[i].rect.Intersect(at->rect);
      if (!met.Empty())
        ADD_FAILURE() << where << ": " << elements[i].object->Path() << " "
                      << Describe(elements[i].rect) << " and the open " << panel.Path() << " "
                      << Describe(at->rect) << " meet over " << Describe(met);
    }
    for (const UiElement& label : elements) {
      auto* text = label.object->GetComponent<Text>();
      if (!text || !text->enabled() || text->text.empty() || IsAncestor(&panel, label.object))
        continue;
      ScreenRect glyphs = Glyphs(label, *text);
      ScreenRect met = glyphs.Intersect(at->rect);
      if (!met.Empty())
        ADD_FAILURE() << where << ": the open " << panel.Path() << " " << Describe(at->rect)
                      << " hides " << Describe(met) << " of the text \"" << text->text << "\" of "
                      << label.object->Path() << " " << Describe(glyphs);
    }
  }

  // What the player operates stays out of the banner's strip, which takes every press there;
  // and so does every panel drawn smaller than the screen, whose edge the strip would cut.
  static void CheckClearOfBanner(const UiElement& element, const ScreenRect& strip,
                                 const std::string& where) {
    ScreenRect under = element.rect.Intersect(strip);
    if (under.Empty()) return;
    if (auto* widget = element.object->GetComponent<Selectable>(); widget && widget->enabled()) {
      ADD_FAILURE() << where << ": " << widget->GetClassInfo().name << " \""
                    << element.object->Path() << "\" " << Describe(element.rect)
                    << " runs under the banner advert's strip " << Describe(strip) << " by "
                    << Describe(under);
      return;
    }
    auto* image = element.object->GetComponent<Image>();
    if (!image || !image->enabled() || !(image->color.a * element.groupAlpha > 0)) return;
    Vector2 screen = UiLayout::ScreenSize();
    const ScreenRect whole{0, 0, screen.x, screen.y};
    if (element.rect.Intersect(whole) == whole) return;
    ADD_FAILURE() << where << ": the panel \"" << element.object->Path() << "\" "
                  << Describe(element.rect) << " runs under the banner advert's strip "
                  << Describe(strip) << " by " << Describe(under);
  }

  ImFont* font_ = nullptr;
  fs::path data_;
  bool bannerShown_ = false;
  const GameObject* panelInPlay_ = nullptr;
};

TEST_F(EveryScreen, MenusFitAndKeepTheirButtonsApartAndClearOfTheBanner) {
  Launch(0);
  ASSERT_TRUE(RunUntil([] { return NativePopup::Count() > 0; }));
  ASSERT_EQ(NativePopup::Press("Ok"), Status());
  ASSERT_TRUE(RunUntil(
      [] { return GameObject::Find("Main Menu Canvas") && !GameObject::Find("Loading-Screen"); }));
  ASSERT_NO_FATAL_FAILURE(ShowBanner());
  // The menu with the thank-you popup over it and the fold-out open.
  Find("Main Menu Canvas/Main Menu/RateUsBtn")->transform.SetLocalScale(Vector3::one());
  Find("Main Menu Canvas/Main Menu/MoreAppsBtn")->transform.SetLocalScale(Vector3::one());
  Check("the main menu with the thank-you popup");
  Show("Main Menu Canvas/Main Menu/ThankuPopUp", false);
  Check("the main menu");
  for (const char* panel : {"Main Menu Canvas/Mode Selection", "Main Menu Canvas/GameSelection",
                            "Main Menu Canvas/Character Selection", "Main Menu Canvas/Shop",
                            "Main Menu Canvas/Settings"}) {
    Show("Main Menu Canvas/Main Menu", false);
    Show(panel, true);
    Frames(1);  // the screen's start shows what it shows
    Check(panel);
    Show(panel, false);
  }
  Show("Main Menu Canvas/Mode Selection", true);
  Show("Main Menu Canvas/Mode Selection/Reward Panel", true);
  Frames(1);
  Check("the dark-night offer over the mode selection");
  GameManager::gameManager->CreateDialoug("Not Enough Coins", "Watch a video for more coins.");
  Find("Dialoug Popup/DialougPanel")->transform.SetLocalScale(Vector3::one());
  Check("the dialog popup");
}

TEST_F(EveryScreen, GameplayScreensFitAndKeepTheirButtonsApartAndClearOfTheBanner) {
  Launch(0);
  ASSERT_TRUE(RunUntil([] { return NativePopup::Count() > 0; }));
  ASSERT_EQ(NativePopup::Press("Ok"), Status());
  ASSERT_TRUE(RunUntil([] { return MenuHandler::menuHandler.get() != nullptr; }));
  ASSERT_NO_FATAL_FAILURE(ShowBanner());
  // The level with the most hints, so that every hint button is laid out beside the HUD.
  const std::vector<LevelDesign>& levels = LevelDesigns();
  auto most = std::max_element(levels.begin(), levels.end(), [](const auto& a, const auto& b) {
    return a.secondaryObjectives.size() < b.secondaryObjectives.size();
  });
  ASSERT_NE(most, levels.end());
  GameConstants::CurrentLevel = int(most - levels.begin());
  MenuHandler::menuHandler->StartGameplay();
  ASSERT_TRUE(RunUntil([] { return !GameObject::Find("Loading-Screen"); }));
  Check("the level's opening with its skip button");
  // The HUD shows once play begins.
  MenuHandler::menuHandler->gameplayHandler->CurrentSpawnedLevel()->skipButton();
  Frames(1);
  Check("the HUD as play begins");
  // Night vision as the camp hands it over, so that its button shows beside the hints.
  MissionSteps::MakeNightVisionAvailable();
  Show("Gameplay Canvas/HUD/GunSwapBtn", true);
  // The map's advert button takes the free one's place while that one rests.
  Show("Gameplay Canvas/HUD/MiniMapBtn", false);
  Show("Gameplay Canvas/HUD/MiniMapRewardedBtn", true);
  Show("Gameplay Canvas/HUD/FuelBar", true);
  Check("the HUD with every button");
  Show("Gameplay Canvas/HUD/NightVision/OFF", false);
  Show("Gameplay Canvas/HUD/NightVision/ON", true);
  Check("the HUD with night vision on");
  // The map slid in over the HUD, with the advert's map button still shown, as the advert's
  // reward opens it: night vision and every hint stay where the player can press them.
  MenuHandler::menuHandler->MiniMapBtn();
  Frames(1);
  ASSERT_TRUE(RunUntil(
      [] { return !Find("Gameplay Canvas/HUD/MiniMap")->GetComponent<Animator>()->IsBlending(); }));
  ASSERT_TRUE(Find("Gameplay Canvas/HUD/NightVision")->activeInHierarchy());
  ASSERT_TRUE(Find("Level UI/Hints/HintBtn " + std::to_string(most->secondaryObjectives.size()))
                  ->activeInHierarchy());
  panelInPlay_ = Find("Gameplay Canvas/HUD/MiniMap");
  Check("the HUD with the map open");
  // Beside the open map, an objective and a notice as long as any level's, each in its place.
  LevelManager* level = MenuHandler::menuHandler->gameplayHandler->CurrentSpawnedLevel();
  auto showLongest = [&](const std::vector<Ref<GameObject>>& lines, auto texts) {
    std::string longest;
    for (const LevelDesign& design : levels)
      for (const std::string& text : design.*texts)
        if (text.size() > longest.size()) longest = text;
    GameObject* line = lines.front().get();
    line->GetComponent<Text>()->text = longest;
    line->SetActive(true);
    Check("the map open beside the text \"" + longest + "\"");
  };
  showLongest(level->MissionsObjective, &LevelDesign::objectives);
  showLongest(level->MissionsCompletedObjective, &LevelDesign::completedNotices);
  panelInPlay_ = nullptr;
  for (const char* screen : {"PauseMenu", "LevelCompleteMenu", "LevelFailMenu"}) {
    std::string path = std::string("Gameplay Canvas/") + screen;
    Show(path.c_str(), true);
    Frames(1);
    Find(path + "/Dialog")->transform.SetLocalScale(Vector3::one());
    Check(screen);
    Show(path.c_str(), false);
  }
}

TEST_F(EveryScreen, TheAdsDemoFitsAndKeepsItsButtonsApart) {
  Launch(kAdsDemoScene);
  Frames(2);
  Check("the ads demo");
}

}  // namespace
