// The night-vision image effect and the minimap with its goal markers.
#include "platform/packages/minimap.h"
#include "platform/packages/night_vision.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/packages/first_person/first_person_fixture.h"

namespace fpstest {
namespace {

// Two packages are checked here through their public calls. The night-vision tests hand a colour
// straight to Apply and compare what comes back, so no frame has to run. The minimap tests place
// goals around a spawned player and read Markers, which answers for the moment of the call. Frames
// pass only where time itself matters: for fading, for destroyed items to go and for the HUD's
// child images to be made and moved. The map in the fixture has no RectTransform; the HUD test
// builds a second map that has one.
class NightVisionTest : public packagetest::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    effect = GameObject::Create("WeaponCamera")->AddComponent<NightVisionEffect>();
  }
  NightVisionEffect* effect = nullptr;
};

// Dark but not black, so a gain in brightness can be measured as a ratio. The three channels are
// equal, so any surplus of green comes from the effect.
constexpr Color kDim{0.1f, 0.1f, 0.1f, 1};

TEST_F(NightVisionTest, DisabledOrWithoutGreennessThePictureIsUnchanged) {
  effect->greenness = 1;
  effect->SetEnabled(false);
  EXPECT_EQ(effect->Apply(kDim), kDim);
  effect->SetEnabled(true);
  effect->greenness = 0;
  EXPECT_EQ(effect->Apply(kDim), kDim);
  effect->greenness = -3;  // drained below nothing by the game's per-frame step
  EXPECT_EQ(effect->Apply(kDim), kDim);
}

TEST_F(NightVisionTest, FullGreennessLiftsTheDarkAndTintsItGreen) {
  effect->greenness = 1;
  Color seen = effect->Apply(kDim);
  // Green must rise from 0.1 to above 0.2 and also be more than twice red and blue. A grey
  // brightening would fail the later checks, and a tint without gain would fail this one.
  EXPECT_GT(seen.g, kDim.g * 2) << "brighter";
  EXPECT_GT(seen.g, seen.r * 2) << "green";
  EXPECT_GT(seen.g, seen.b * 2);
  EXPECT_FLOAT_EQ(seen.a, kDim.a);
}

TEST_F(NightVisionTest, StrengthGrowsWithGreennessUpToOne) {
  // Starting from the untreated green makes the first step, 0.25, prove that even weak greenness
  // brightens the picture.
  float previous = kDim.g;
  for (float greenness : {0.25f, 0.5f, 1.0f}) {
    effect->greenness = greenness;
    float green = effect->Apply(kDim).g;
    EXPECT_GT(green, previous) << greenness;
    previous = green;
  }
  // After the loop, previous holds the green seen at greenness 1, so equality means that 1.45
  // gives the same strength as 1.
  effect->greenness = 1.45f;  // a battery pickup adds without a ceiling
  EXPECT_FLOAT_EQ(effect->Apply(kDim).g, previous);
}

TEST_F(NightVisionTest, OnFindsOnlyAnEnabledEffectOnAnActiveCamera) {
  GameObject* camera = effect->gameObject();
  EXPECT_EQ(NightVisionEffect::On(camera), effect);
  effect->SetEnabled(false);
  EXPECT_EQ(NightVisionEffect::On(camera), nullptr);
  // The effect is enabled again before the camera is switched off, so each null result has a
  // single cause.
  effect->SetEnabled(true);
  camera->SetActive(false);
  EXPECT_EQ(NightVisionEffect::On(camera), nullptr);
  EXPECT_EQ(NightVisionEffect::On(nullptr), nullptr);
}

class MiniMapTest : public FirstPersonTest {
 protected:
  void SetUp() override {
    FirstPersonTest::SetUp();
    Floor();
    player = SpawnPlayer();
    // The map is handed no reference to the player, so the tests rely on it finding the spawned
    // one by itself.
    map = GameObject::Create("MiniMap Camera")->AddComponent<MiniMap>();
  }
  static MiniMapItem* Goal(const char* name, Vector3 at) {
    GameObject* goal = GameObject::Create(name);
    goal->transform.SetLocalPosition(at);
    return goal->AddComponent<MiniMapItem>();
  }
  // Reduces the markers to their items, in the order Markers returns them, so a test can compare
  // which goals show without looking at places or colours.
  std::vector<const MiniMapItem*> Shown() const {
    std::vector<const MiniMapItem*> items;
    for (const MiniMapMarker& marker : map->Markers()) items.push_back(marker.item);
    return items;
  }
  FPSPlayer* player = nullptr;
  MiniMap* map = nullptr;
};

struct MarkerCase {
  const char* name;
  float yaw;
  // An offset from the player along the world axes, not a world position; the test adds the
  // player's place to it.
  Vector3 goal;
  // Measured in units of the map's reach: 10 m of 50 gives 0.2, and length 1 is the border.
  Vector2 position;
  bool atBorder;
};

void PrintTo(const MarkerCase& c, std::ostream* os) {
  *os << c.name;
}

class MarkerPlace : public MiniMapTest, public ::testing::WithParamInterface<MarkerCase> {};

// Facing east, a goal 25 m to the north lies on the player's left, so it is expected at x = -25 /
// 50 = -0.5. The goal at (100, 100) is about 141 m away and is shortened to length 1, which leaves
// 0.70711 on both axes: the border is a circle, not a square.
TEST_P(MarkerPlace, MarkerSitsWhereTheGoalLiesFromThePlayer) {
  const MarkerCase& c = GetParam();
  player->walker->LookTo(c.yaw, 0);
  // Standing away from the origin makes the test fail if the player's position is not subtracted.
  // No frame runs before the read, so Markers must use the pose as it is now.
  player->transform().SetPosition({5, 0, 5});
  Goal("Camp", Vector3{5, 0, 5} + c.goal);
  std::vector<MiniMapMarker> markers = map->Markers();
  ASSERT_EQ(markers.size(), 1u) << c.name;
  EXPECT_NEAR(markers[0].position.x, c.position.x, 1e-4f) << c.name;
  EXPECT_NEAR(markers[0].position.y, c.position.y, 1e-4f) << c.name;
  EXPECT_EQ(markers[0].atBorder, c.atBorder) << c.name;
}

// The map reaches 50 m; x is to the player's right, y ahead.
INSTANTIATE_TEST_SUITE_P(
    Goals, MarkerPlace,
    ::testing::Values(MarkerCase{"east facing north", 0, {10, 0, 0}, {0.2f, 0}, false},
                      MarkerCase{"north facing north", 0, {0, 0, 25}, {0, 0.5f}, false},
                      MarkerCase{"east facing east", 90, {10, 0, 0}, {0, 0.2f}, false},
                      MarkerCase{"north facing east", 90, {0, 0, 25}, {-0.5f, 0}, false},
                      MarkerCase{"height is ignored", 0, {0, 30, 10}, {0, 0.2f}, false},
                      MarkerCase{"far south pinned", 0, {0, 0, -100}, {0, -1}, true},
                      MarkerCase{
                          "far diagonal pinned", 0, {100, 0, 100}, {0.70711f, 0.70711f}, true}));

TEST_F(MiniMapTest, OnlyEnabledItemsShowAndNothingShowsWhileTheMapIsOff) {
  MiniMapItem* camp = Goal("Camp", {0, 0, 10});
  MiniMapItem* tower = Goal("Tower", {0, 0, 20});
  tower->SetEnabled(false);
  EXPECT_EQ(Shown(), std::vector<const MiniMapItem*>{camp});
  tower->SetEnabled(true);
  EXPECT_EQ(Shown().size(), 2u);
  // An inactive goal object has to hide its marker just as a disabled item does, although the item
  // itself stays enabled.
  camp->gameObject()->SetActive(false);
  EXPECT_EQ(Shown(), std::vector<const MiniMapItem*>{tower});
  // Tower would still show here, so the empty list can only come from the map being off.
  map->SetEnabled(false);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(MiniMapTest, ImmediateRemovalTakesTheMarkerOffAtOnceAndKeepsTheGoal) {
  // A Ref turns false once the component is destroyed, which a raw pointer could not tell after
  // the frame.
  Ref<MiniMapItem> camp = Goal("Camp", {0, 0, 10});
  camp->DestroyItem(MarkerRemoval::Immediate);
  EXPECT_TRUE(Shown().empty()) << "gone before the frame ends";
  // Fetched while the item still exists; after the frame it can no longer be followed to its
  // object.
  GameObject* goal = camp->gameObject();
  Frames(1);
  EXPECT_FALSE(camp);
  EXPECT_EQ(GameObject::Find("Camp"), goal);
  EXPECT_EQ(goal->GetComponent<MiniMapItem>(), nullptr);
}

TEST_F(MiniMapTest, RemovingTwiceOrADisabledItemIsHarmless) {
  Ref<MiniMapItem> camp = Goal("Camp", {0, 0, 10});
  camp->SetEnabled(false);
  // The first request meets a disabled item and the second comes before a frame has passed. The
  // item must still go within one frame, with no error logged since SetUp.
  camp->DestroyItem(MarkerRemoval::Fade);
  camp->DestroyItem(MarkerRemoval::Immediate);
  Frames(1);
  EXPECT_FALSE(camp);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(MiniMapTest, FadingMarkerDimsOverItsTimeThenGoes) {
  Ref<MiniMapItem> camp = Goal("Camp", {0, 0, 10});
  camp->fadeSeconds = 1;
  camp->DestroyItem(MarkerRemoval::Fade);
  RunFor(0.5);
  ASSERT_EQ(map->Markers().size(), 1u);
  // Half of a one-second fade leaves an alpha near 0.5. The next run brings the total to 1.1 s, a
  // little past the end, so rounding to whole frames cannot leave the marker up.
  EXPECT_NEAR(map->Markers()[0].color.a, 0.5f, 0.05f);
  RunFor(0.6);
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(camp);
}

TEST_F(MiniMapTest, OnTheHudEachMarkerIsAChildImageAtItsPlaceUntilTheGoalGoes) {
  // The map as the HUD carries it: a 300 by 300 box on the reference canvas.
  GameObject* hud = GameObject::Create("Map");
  auto* box = hud->AddComponent<RectTransform>();
  box->sizeDelta = {300, 300};
  auto* hudMap = hud->AddComponent<MiniMap>();
  // Leaves the HUD's map as the only one at work.
  map->SetEnabled(false);
  player->transform().SetPosition({0, 0, 0});
  Ref<MiniMapItem> camp = Goal("Camp", {25, 0, 0});
  camp->color = {0.2f, 0.9f, 0.3f, 1};
  // Ten times the map's reach, so this marker has to be pinned.
  Goal("Tower", {0, 0, 500});
  Frames(1);
  GameObject* campMarker = hud->FindChild("Marker Camp");
  GameObject* towerMarker = hud->FindChild("Marker Tower");
  ASSERT_NE(campMarker, nullptr);
  ASSERT_NE(towerMarker, nullptr);
  // Half the map's reach to the right; the tower far ahead pinned to the top edge, smaller.
  float reach = 150 - MiniMap::kMarkerSize;
  // Half of the 300-unit box is 150, less kMarkerSize so that a pinned marker stays inside. The
  // camp, at 25 of 50 m, belongs at half of what remains.
  EXPECT_NEAR(campMarker->GetComponent<RectTransform>()->anchoredPosition.x, reach / 2, 1e-3f);
  EXPECT_NEAR(towerMarker->GetComponent<RectTransform>()->anchoredPosition.y, reach, 1e-3f);
  EXPECT_LT(towerMarker->GetComponent<RectTransform>()->sizeDelta.x, MiniMap::kMarkerSize);
  EXPECT_EQ(campMarker->GetComponent<Image>()->color, camp->color);

  // Turning to face east puts the camp ahead.
  player->walker->LookTo(90, 0);
  Frames(1);
  // The pointer fetched before the turn is used again, so the map has to move its existing child
  // image instead of building a new one.
  EXPECT_NEAR(campMarker->GetComponent<RectTransform>()->anchoredPosition.y, reach / 2, 1e-2f);

  camp->DestroyItem(MarkerRemoval::Immediate);
  Frames(2);
  EXPECT_EQ(hud->FindChild("Marker Camp"), nullptr);
  // Removing one goal must leave the other goal's image in place.
  EXPECT_NE(hud->FindChild("Marker Tower"), nullptr);
  EXPECT_TRUE(hudMap->isActiveAndEnabled());
}

}  // namespace
}  // namespace fpstest
