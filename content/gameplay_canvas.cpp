// The gameplay canvas template: the HUD objects the menu handler keeps for gameplay code
// (buttons, minimap, night vision, battery gauge), their bindings, and the place of the level.
#include <string>
#include <vector>

#include "ads/simple_rewarded_video_handler.h"
#include "content/gameplay_screens.h"
#include "content/scene_bindings.h"
#include "content/scene_pieces.h"
#include "content/ui_builder.h"
#include "frontend/enable_disable_handler.h"
#include "frontend/menu_handler.h"
#include "frontend/simple_button_scale_ui_handler.h"
#include "gameplay/fuel_bar_handler.h"
#include "gameplay/health_bar.h"
#include "gameplay/level_manager.h"
#include "gameplay/mission_steps.h"
#include "platform/app/at_startup.h"
#include "platform/packages/first_person/first_person_view.h"
#include "platform/packages/minimap.h"
#include "platform/scene/world.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/button_keys.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace {
const Color kHudColor{0.1f, 0.1f, 0.1f, 0.6f};
const Color kCellColor{0.4f, 0.95f, 0.45f, 1};
const Color kMapFrameColor{0.08f, 0.1f, 0.12f, 0.95f};
const Color kMapGroundColor{0.06f, 0.12f, 0.07f, 1};
// Below the level's canvas (9) and this one (10).
constexpr int kViewSortingOrder = 8;
const Color kHealthColor{0.85f, 0.15f, 0.12f, 1};

const std::vector<SceneBinding>& GameplayBindings() {
  static const std::vector<SceneBinding> table = {
      {BindingEvent::Click, "HUD/MiniMapBtn", "", "MenuHandler", "MiniMapBtn", {}},
      {BindingEvent::Click, "HUD/MiniMap/MapCrossBtn", "", "MenuHandler", "MapCrossBtn", {}},
      {BindingEvent::Click,
       "HUD/MiniMapRewardedBtn",
       "HUD/MiniMapRewardedBtn",
       "SimpleRewardedVideoHandler",
       "ShowRewardedVideo",
       {"MiniMap"}},
      {BindingEvent::Reward, "HUD/MiniMapRewardedBtn", "", "MenuHandler", "RewardedMiniMap", {}},
      {BindingEvent::Click, "HUD/NightVision/ON", "", "MenuHandler", "NightVisionON", {}},
      {BindingEvent::Click, "HUD/NightVision/OFF", "", "MenuHandler", "NightVisionOFF", {}},
  };
  return table;
}

// The map panel slides in from the left edge on "PopUp" and out again; it starts out, hidden.
// Open, it lies between the map buttons (at their largest beat) and the night-vision button and
// the level's hints below it, so that each stays clear to press.
GameObject* BuildMiniMap(GameObject& hud) {
  const Vector2 shown{-480, 100};
  const Vector2 away{-1000, 100};
  GameObject* panel = AddBox(hud, "MiniMap", away, {300, 300}, Shown::Hidden);
  panel->AddComponent<Image>()->color = kMapFrameColor;
  auto* animator = panel->AddComponent<Animator>();
  animator->parameters = {"PopUp"};
  animator->duration = 0.4f;
  animator->states = {
      {"PopUp",
       true,
       {{AnimatedProperty::Position, {shown.x, shown.y, 0}},
        {AnimatedProperty::Alpha, {1, 0, 0}},
        {AnimatedProperty::Active, {1, 0, 0}}}},
      {"PopUp",
       false,
       {{AnimatedProperty::Position, {away.x, away.y, 0}},
        {AnimatedProperty::Alpha, {0.3f, 0, 0}},
        {AnimatedProperty::Active, {0, 0, 0}}}},
  };
  GameObject* map = AddBox(*panel, "Map", {0, 0}, {284, 284});
  map->AddComponent<Image>()->color = kMapGroundColor;
  map->AddComponent<MiniMap>();
  AddButton(*panel, "MapCrossBtn", "X", {128, 128}, {48, 48});
  return panel;
}

Ref<GameObject> ObjectOf(Button* button) {
  return button->gameObject();
}

// The spawned level's hint buttons hide and show with the HUD, once play has shown them.
void ShowLevelHints(bool shown) {
  LevelManager* level = MissionSteps::Level();
  if (!level || (shown && !level->playing())) return;
  if (GameObject* hints = level->gameObject()->FindChild(kLevelHintsPath)) hints->SetActive(shown);
}

// M works the map: it closes the open map, or presses the map button shown (the free one, or the
// one that plays an advert for it), since a player looking around cannot point at them.
void AddMapKey(GameObject& hud, Button& cross, Button& free, Button& rewarded) {
  auto* mapKey = hud.AddComponent<ButtonKeys>();
  mapKey->key = KeyCode::M;
  mapKey->buttons = {&cross, &free, &rewarded};
}

void BuildGameplayCanvas(GameObject& root) {
  MakeCanvas(root, 10);
  // The view that takes the cursor for looking around: a layer under the level's own canvas,
  // so its cut-scene cards and buttons (and everything of this canvas) lie over it.
  GameObject* view = AddPanel(root, "View", {0, 0, 0, 0});
  auto* viewLayer = view->AddComponent<Canvas>();
  viewLayer->overrideSorting = true;
  viewLayer->sortingOrder = kViewSortingOrder;
  view->AddComponent<FirstPersonView>();
  GameObject* hud = AddPanel(root, "HUD", {0, 0, 0, 0});
  Button* fire = AddButton(*hud, "FireBtn", "FIRE", {520, -180}, {150, 150});
  Button* zoom = AddButton(*hud, "ZoomBtn", "ZOOM", {540, 0}, {110, 110});
  // In the corner beside the banner advert's strip along the bottom edge.
  AddButton(*hud, "JumpBtn", "JUMP", {540, -300}, {120, 80});
  AddButton(*hud, "UseBtn", "USE", {360, -130}, {120, 100});
  Button* swap = AddButton(*hud, "GunSwapBtn", "SWAP", {540, 140}, {110, 90});
  swap->gameObject()->SetActive(false);

  // The whole HUD is what hides while the player watches (a cut-scene, the save interlude) and
  // comes back for play: the menu handler's buttons to hide are the HUD itself, so that each
  // part keeps its own state meanwhile (which map button shows, night vision, the gauges).
  auto* follow = hud->AddComponent<EnableDisableHandler>();
  follow->enableActions.AddListener([] { ShowLevelHints(true); });
  follow->disableActions.AddListener([] { ShowLevelHints(false); });
  GameObject* miniMap = BuildMiniMap(*hud);
  Button* miniMapBtn = AddButton(*hud, "MiniMapBtn", "MAP", {-580, 305}, {100, 80});
  // Far enough in from the edge that its beat stays on the screen.
  Button* rewardedMap = AddButton(*hud, "MiniMapRewardedBtn", "MAP (AD)", {-550, 305}, {140, 80});
  rewardedMap->gameObject()->SetActive(false);
  rewardedMap->gameObject()
      ->AddComponent<SimpleRewardedVideoHandler>()
      ->CurrentRewardedVideoAction = "MiniMap";
  rewardedMap->gameObject()->AddComponent<SimpleButtonScaleUIHandler>();
  AddMapKey(*hud, *miniMap->FindChild("MapCrossBtn")->GetComponent<Button>(), *miniMapBtn,
            *rewardedMap);

  GameObject* nightVision = AddBox(*hud, "NightVision", {-560, -150}, {110, 90});
  Button* on = AddButton(*nightVision, "ON", "NV ON", {0, 0}, {110, 90});
  Button* off = AddButton(*nightVision, "OFF", "NV OFF", {0, 0}, {110, 90});
  on->gameObject()->SetActive(false);
  // N works night vision: it presses whichever of the two is shown, as M does for the map.
  auto* nightVisionKey = hud->AddComponent<ButtonKeys>();
  nightVisionKey->key = KeyCode::N;
  nightVisionKey->buttons = {off, on};

  GameObject* cellBar = AddBox(*hud, "CellBar", {-520, -300}, {220, 40});
  cellBar->AddComponent<Image>()->color = kHudColor;
  Image* cellFill = AddImage(*cellBar, "CellFill", {0, 0}, {210, 30}, kCellColor);
  cellFill->fillAmount = 1;

  // Health sits above the battery gauge; the bar keeps itself hidden until play begins.
  GameObject* healthBar = AddBox(*hud, "HealthBar", {-520, -250}, {220, 30});
  healthBar->AddComponent<Image>()->color = kHudColor;
  auto* health = root.AddComponent<HealthBar>();
  health->Bar = healthBar;
  health->Fill = AddImage(*healthBar, "HealthFill", {0, 0}, {210, 22}, kHealthColor);

  BuildGameplayScreens(root, *hud);
  // On the canvas root, which stays active while the fuel bar it shows is hidden.
  root.AddComponent<FuelBarHandler>();
  ApplyBindings(root, GameplayBindings());

  MenuHandler* handler = MenuHandler::menuHandler.get();
  if (!handler) return;
  handler->FireButton = ObjectOf(fire);
  handler->ZoomButton = ObjectOf(zoom);
  handler->gpButtons = {hud};
  handler->GunSwaperButton = ObjectOf(swap);
  handler->MiniMapBG = miniMap;
  handler->MiniMapButton = ObjectOf(miniMapBtn);
  handler->MiniMapRewardedButton = ObjectOf(rewardedMap);
  handler->NightVisionButtons = nightVision;
  handler->ON = ObjectOf(on);
  handler->OFF = ObjectOf(off);
  handler->CellBar = cellBar;
  handler->CellFillImage = cellFill;
}

AT_STARTUP {
  Templates::Register("Gameplay Canvas", BuildGameplayCanvas);
}
}  // namespace
